#pragma once
// Big-endian integers of host blocks and native ones of blocks in
// workstation form, read and written at any alignment.
#include <cstdint>
#include <cstring>

namespace hlx::recl {

inline std::uint16_t readBig16(const unsigned char* at) {
    return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}
inline std::int32_t readBig32(const unsigned char* at) {
    return static_cast<std::int32_t>((std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
                                     (std::uint32_t{at[2]} << 8) | std::uint32_t{at[3]});
}
inline void writeBig16(unsigned char* at, std::uint16_t value) {
    at[0] = static_cast<unsigned char>(value >> 8);
    at[1] = static_cast<unsigned char>(value);
}
inline void writeBig32(unsigned char* at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    at[0] = static_cast<unsigned char>(v >> 24);
    at[1] = static_cast<unsigned char>(v >> 16);
    at[2] = static_cast<unsigned char>(v >> 8);
    at[3] = static_cast<unsigned char>(v);
}
inline std::uint16_t readNative16(const unsigned char* at) {
    std::uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}
inline std::int32_t readNative32(const unsigned char* at) {
    std::int32_t v;
    std::memcpy(&v, at, 4);
    return v;
}
inline void writeNative16(unsigned char* at, std::uint16_t value) { std::memcpy(at, &value, 2); }
inline void writeNative32(unsigned char* at, std::int32_t value) { std::memcpy(at, &value, 4); }

// A 16-bit value of the host turned native in place, and a 32-bit one.
inline void swapToNative16(unsigned char* at) { writeNative16(at, readBig16(at)); }
inline void swapToNative32(unsigned char* at) { writeNative32(at, readBig32(at)); }

}  // namespace hlx::recl
