#include "port_offset.h"

#include <algorithm>
#include <fstream>
#include <numeric>

namespace halixsim {

std::optional<PortRange> ephemeralPorts(const std::string& path) {
    std::ifstream in(path);
    PortRange range;
    if (!(in >> range.first >> range.last)) return std::nullopt;
    if (range.first < 1 || range.first > range.last || range.last > 65535) return std::nullopt;
    return range;
}

std::vector<int> offsetCandidates(PortRange ephemeral, int lowestPort, int highestPort, unsigned start,
                                  std::size_t count, int stride) {
    if (stride < 1) return {};
    // The offsets in multiples of the stride: lowest .. highest of them.
    const int lowest = (std::max(0, kFirstUnprivilegedPort - lowestPort) + stride - 1) / stride;
    const int highestOffset = ephemeral.first - 1 - highestPort;
    if (highestOffset < 0) return {};
    const int highest = highestOffset / stride;
    if (highest < lowest) return {};
    auto span = static_cast<std::size_t>(highest - lowest + 1);
    // A step that shares no factor with the span visits every offset once.
    std::size_t step = 7919;
    while (std::gcd(step, span) != 1) ++step;
    std::vector<int> offsets;
    std::size_t at = start % span;
    for (std::size_t i = 0; i < std::min(count, span); ++i) {
        offsets.push_back((lowest + static_cast<int>(at)) * stride);
        at = (at + step) % span;
    }
    return offsets;
}

}  // namespace halixsim
