/*
 * Appends values to a caller's byte vector with the most significant byte first, whatever the byte
 * order of the machine running the tests.
 */
#pragma once
// Writing expected wire bytes by hand: big-endian words and concatenation.
#include <initializer_list>
#include <string>
#include <vector>

namespace hlx::test {

using Bytes = std::vector<unsigned char>;

inline void put16(Bytes& b, unsigned v) {
    // 0x1234 appends 0x12, then 0x34. The casts drop bits above the low 16, which put32 relies on
    // for neither half, as it passes each one already reduced.
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}

inline void put32(Bytes& b, unsigned v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

inline void putText(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) append(all, p);
    return all;
}

}  // namespace hlx::test
