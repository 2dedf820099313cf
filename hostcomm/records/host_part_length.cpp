#include "records/host_part_length.h"

#include <cstdint>

namespace hlx::records {

namespace {

constexpr std::uint16_t kListEnd = 0x7FFF;

// The value length of a parameter list entry the host knows; 0 for another.
std::size_t valueLength(std::uint16_t identifier) {
    switch (identifier) {
        case 6:
        case 59:
        case 60: return 1;
        case 58: return 3;
        case 9: return 14;
        default: return 0;
    }
}

}  // namespace

std::optional<std::size_t> hostPartLength(const unsigned char* host, std::size_t available) {
    std::size_t at = kParameterListAt;
    while (at + 2 <= available) {
        const auto identifier = static_cast<std::uint16_t>((host[at] << 8) | host[at + 1]);
        if (identifier == kListEnd) return at + 2;
        const std::size_t value = valueLength(identifier);
        if (value == 0) {
            for (at += 2; at + 2 <= available; ++at)
                if (host[at] == 0x7F && host[at + 1] == 0xFF) return at + 2;
            return std::nullopt;
        }
        at += 2 + value;
    }
    return std::nullopt;
}

}  // namespace hlx::records
