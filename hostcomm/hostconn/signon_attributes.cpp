/*
 * Reads the password level, server level and server seed out of a sign-on attributes reply by
 * walking its LL/CP parameters.
 */
#include "hostconn/signon_attributes.h"

#include <algorithm>
#include <string>

namespace hlx::hostconn {

namespace {
constexpr std::uint16_t kDatastreamLevelParameter = 0x1102;
constexpr std::uint16_t kSeedParameter = 0x1103;
constexpr std::uint16_t kPasswordLevelParameter = 0x1119;
}  // namespace

std::optional<SignonAttributes> signonAttributes(const HostServerReply& reply) {
    // The return code follows the header, and the parameters start after it at offset 24.
    if (reply.u32(20) != 0) return std::nullopt;
    SignonAttributes attributes;
    bool seedFound = false;
    for (std::uint32_t at = 24; reply.holds(at, 6);) {
        const std::uint32_t length = reply.u32(at);
        // A length below 6 cannot cover its own LL and CP, and a zero would keep the walk in place
        // forever.
        if (length < 6 || !reply.holds(at, length)) return std::nullopt;
        const std::uint16_t codePoint = reply.u16(at + 4);
        // Lengths count the 6 bytes of LL and CP, so 14 means an 8-byte seed.
        if (codePoint == kSeedParameter && length == 14) {
            const std::string seed = reply.bytes(at + 6, 8);
            std::copy(seed.begin(), seed.end(), attributes.serverSeed.begin());
            seedFound = true;
        } else if (codePoint == kPasswordLevelParameter && length == 7) {
            attributes.passwordLevel = static_cast<unsigned char>(reply.bytes(at + 6, 1)[0]);
        } else if (codePoint == kDatastreamLevelParameter && length == 8) {
            attributes.serverLevel = reply.u16(at + 6);
        }
        at += length;
    }
    if (!seedFound) return std::nullopt;
    return attributes;
}

}  // namespace hlx::hostconn
