#pragma once
// Bytes as hex digits and back.
#include <cstddef>
#include <string>
#include <string_view>

namespace hlx::fields {

// Appends two upper-case hex digits per byte.
void appendHex(std::string& out, const unsigned char* bytes, std::size_t length);

// The bytes of hex digits, blanks, tabs and line ends between them
// ignored; false for anything else or an odd number of digits.
bool bytesOfHex(std::string_view hex, std::string& bytes);

}  // namespace hlx::fields
