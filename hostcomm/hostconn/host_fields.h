#pragma once
// Fields of host requests built from workstation texts.
#include <cstdint>
#include <string>

namespace hlx::hostconn {

// The text blank-padded to `width` characters and cut to `width`, upper-cased
// when asked (letters a-z), converted to `ccsid` through the conversion
// service: `width` bytes. Raises the conversion service's exceptions.
std::string hostField(const std::string& text, std::size_t width, std::uint16_t ccsid, bool upperCase = false);

// The text converted to `ccsid` as it is (no padding).
std::string hostText(const std::string& text, std::uint16_t ccsid);

// Four bytes, most significant first.
std::string bigEndian32(std::uint32_t value);

}  // namespace hlx::hostconn
