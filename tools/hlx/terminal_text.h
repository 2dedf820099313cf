#pragma once
// Bytes made fit for standard output: converted to UTF-8 through the
// conversion tables, control characters shown as ".", and hex digits.
#include <cstddef>
#include <cstdint>
#include <string>

namespace hlx::cli {

// `bytes` in code page `codePage` (0: the workstation's) as UTF-8 text;
// characters without a form, and control characters, become ".".
std::string printableText(const std::string& bytes, std::uint32_t codePage);
// The same for `length` bytes at `bytes`, appended to `out`: once `out` has
// room, nothing is allocated (a record printer calls it for every field).
void appendPrintableText(std::string& out, const unsigned char* bytes, std::size_t length, std::uint32_t codePage);

// "C1C2" for the bytes 0xC1 0xC2.
std::string hexOf(const std::string& bytes);

// The bytes of hex digits, blanks, tabs and line ends between them ignored;
// false for anything else or an odd number of digits (the record codec's
// reading of hex, fields/hex_text.h).
bool bytesOfHex(const std::string& hex, std::string& bytes);

}  // namespace hlx::cli
