#pragma once
// Packed and zoned decimal fields of the host, to and from scaled integers
// (the value times 10^decimals). Positive values are written with the sign
// nibble F, negative ones with D; B and D read as negative, A, C, E and F as
// positive. Invalid digits or signs read as nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "byte_codec.h"

namespace halixsim::db {

using Scaled = __int128;

// Bytes of a packed field of `digits` digits: digits / 2 + 1.
constexpr std::size_t packedLength(std::size_t digits) { return digits / 2 + 1; }

std::optional<Scaled> decodePacked(const std::uint8_t* data, std::size_t bytes);
std::optional<Scaled> decodeZoned(const std::uint8_t* data, std::size_t bytes);
// REQUIRES: |value| < 10^digits, digits <= 31.
Bytes encodePacked(Scaled value, std::size_t digits);
Bytes encodeZoned(Scaled value, std::size_t digits);

// "-12.5" with 2 decimals -> -1250; nothing for text that is not a decimal
// number, has more decimals than `decimals`, or needs more than `digits` digits.
std::optional<Scaled> parseDecimal(const std::string& text, int digits, int decimals);

}  // namespace halixsim::db
