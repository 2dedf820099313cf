#pragma once
// The hosts table of the stand-ins ($HLX_HOSTS): remote location name ->
// address, port offset, SNA partner mark, TLS mark. Format: see
// appc/appc_wire.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hlx::standin {

struct HostEntry {
    std::string name;
    std::string address;
    std::uint16_t portOffset = 0;
    bool snaPartner = false;
    bool tls = false;  // *TLS: the TCP stand-in reaches the host's servers over TLS only
};

// Parses the table's text; lines that do not parse are skipped.
std::vector<HostEntry> parseHostsTable(std::string_view text);

// Reads $HLX_HOSTS (empty when unset or unreadable).
std::vector<HostEntry> loadHostsTable();

// The first entry whose name equals `name` ignoring letter case.
std::optional<HostEntry> findHost(const std::vector<HostEntry>& table, std::string_view name);

// `basePort` + `offset`, or nothing when the sum is not a port number.
std::optional<std::uint16_t> offsetPort(std::uint32_t basePort, std::uint16_t offset);

}  // namespace hlx::standin
