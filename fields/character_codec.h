#pragma once
// Character data between a CCSID and UTF-8 through the conversion tables
// of libHLX4CPXL.so, and the bytes of CCSID 65535 as hex digits.
#include <cstddef>
#include <string>
#include <string_view>

namespace hlx::fields {

inline constexpr int kBinaryCcsid = 65535;

// Appends the bytes as UTF-8 without trailing blanks, every other
// character kept; false (nothing appended) when no table converts the
// CCSID.
bool appendCharacterText(std::string& out, const unsigned char* bytes, std::size_t length, int ccsid);

// Writes the text in the CCSID, blank-padded to `length` bytes with the
// CCSID's blank; HLXF_OK or a code with the reason (fail()).
int putCharacterText(std::string_view text, unsigned char* bytes, std::size_t length, int ccsid);

// Fills `length` bytes with the CCSID's blank; HLXF_OK or
// HLXF_CONVERSION_FAILED.
int putBlanks(unsigned char* bytes, std::size_t length, int ccsid);

}  // namespace hlx::fields
