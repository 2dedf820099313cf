#pragma once
// UTF-8 for workstations that work in it, against the big-endian UTF-16 code
// units the UCS-2 tables read and write.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "routine_result.h"

namespace hlx::xlate::utf8 {

// One character of UTF-8: its value, or kMalformed for a malformed sequence
// (which takes its longest valid beginning, at least one byte), and the
// bytes it takes.
inline constexpr char32_t kMalformed = 0xFFFFFFFF;
struct Character {
    char32_t value;
    std::size_t length;
};
// REQUIRES: i < n.
Character decodeOne(const std::uint8_t* source, std::size_t n, std::size_t i);

// Decodes `n` bytes of UTF-8 into big-endian code units (`units` is resized
// to hold them). A malformed sequence (a stray or missing continuation byte,
// an overlong form, a surrogate, a value beyond U+10FFFF) becomes one U+FFFD,
// tallied at its source offset when `malformed` is given. A character beyond
// the BMP becomes a surrogate pair with `surrogatePairs`, else U+FFFD (not
// tallied: no table holds a character for it, so the next step counts it).
void decode(const std::uint8_t* source, std::size_t n, bool surrogatePairs, std::vector<std::uint8_t>& units,
            ErrorTally* malformed);

// The source offset of the character that became code unit `unit` (a byte
// offset into decode()'s output, halved) of the same call of decode.
std::size_t sourceOffsetOfUnit(const std::uint8_t* source, std::size_t n, bool surrogatePairs,
                               std::size_t unit);

struct Encoding {
    std::size_t written = 0;  // bytes written into the target
    std::size_t needed = 0;   // bytes the whole text takes
    bool overflow = false;
};

// Encodes big-endian UTF-16 units (`n` bytes; an odd last byte is left) as
// UTF-8 into `target` while whole characters fit; after the first that does
// not, writing stops, and counting goes on when `countAll`. An unpaired
// surrogate becomes U+FFFD, tallied at its source offset when `unpaired` is
// given.
Encoding encode(const std::uint8_t* units, std::size_t n, std::uint8_t* target, std::size_t targetSize,
                bool countAll, ErrorTally* unpaired);

}  // namespace hlx::xlate::utf8
