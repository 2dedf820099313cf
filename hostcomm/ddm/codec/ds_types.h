#pragma once
// Wire integer types of the datastream and big-endian access to them. Every
// multi-byte integer exchanged with the host is big-endian.
#include <cstdint>

namespace hlx::ddm {

using U1 = std::uint8_t;
using U2 = std::uint16_t;
using U4 = std::uint32_t;

// REQUIRES: p points at 2 (or 4) readable / writable bytes.
inline U2 readU2(const unsigned char* p) { return static_cast<U2>((p[0] << 8) | p[1]); }
inline U4 readU4(const unsigned char* p) {
    return (U4{p[0]} << 24) | (U4{p[1]} << 16) | (U4{p[2]} << 8) | U4{p[3]};
}
inline void writeU2(unsigned char* p, U2 v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}
inline void writeU4(unsigned char* p, U4 v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

}  // namespace hlx::ddm
