#pragma once
// The automatic port offset: one at which all of the simulator's ports lie
// below the range the system hands out for outgoing connections, so that no
// client's connection can hold one of them.
#include <optional>
#include <string>
#include <vector>

namespace halixsim {

struct PortRange {
    int first = 0;
    int last = 0;
};

inline constexpr const char* kEphemeralRangeFile = "/proc/sys/net/ipv4/ip_local_port_range";
// The lowest port the simulator takes (the ports below need privileges).
inline constexpr int kFirstUnprivilegedPort = 1024;

// The range of the system's outgoing ports; nothing when the file cannot be
// read or does not hold two ports, the first not above the second.
std::optional<PortRange> ephemeralPorts(const std::string& path = kEphemeralRangeFile);

// Up to `count` different offsets, multiples of `stride`, at which every port
// from `lowestPort` to `highestPort` lies at or above 1024 and below
// `ephemeral.first`, in the order to try them: from a place `start` picks,
// spread over the whole span (so that simulators started at the same time
// try different ones). Empty when no offset fits.
std::vector<int> offsetCandidates(PortRange ephemeral, int lowestPort, int highestPort, unsigned start,
                                  std::size_t count, int stride = 1);

}  // namespace halixsim
