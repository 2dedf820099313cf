#pragma once
// Character data between the simulator's UTF-8 model and the host's EBCDIC
// CCSIDs, converted through ICU (no hand-made tables).
#include <cstdint>
#include <string>

#include "byte_codec.h"

namespace halixsim {

// CCSID 65535 (binary data) is treated as 37 for texts the host must show.
constexpr std::uint16_t kFallbackTextCcsid = 37;

// The text in `ccsid`; characters without a mapping become the substitute byte.
Bytes toHost(const std::string& text, std::uint16_t ccsid);
std::string fromHost(const Bytes& bytes, std::uint16_t ccsid);
// Blank-padded (0x40) or cut to `width` bytes.
Bytes toHostField(const std::string& text, std::size_t width, std::uint16_t ccsid);
// A host field without its trailing blanks, as UTF-8.
std::string fromHostField(const Bytes& bytes, std::uint16_t ccsid);
// True when ICU knows the CCSID.
bool isKnownCcsid(std::uint16_t ccsid);

std::string upperAscii(std::string text);
std::string trimBlanks(const std::string& text);

}  // namespace halixsim
