/*
 * Prepares workstation texts and integers as bytes for host requests, leaving the character
 * conversion to the shared converter.
 */
#include "hostconn/host_fields.h"

#include <algorithm>

#include "convert/ccsid_converter.h"

namespace hlx::hostconn {

namespace {
constexpr char kEbcdicBlank = '\x40';
}  // namespace

std::string hostField(const std::string& text, std::size_t width, std::uint16_t ccsid, bool upperCase) {
    std::string field = text;
    field.resize(width, ' ');
    if (upperCase)
        std::transform(field.begin(), field.end(), field.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    ccsidConverter().convertToCcsid(field, ccsid);
    // The conversion may change the byte count, so the width is enforced a second time, now
    // padding with the EBCDIC blank.
    field.resize(width, kEbcdicBlank);
    return field;
}

std::string hostText(const std::string& text, std::uint16_t ccsid) {
    std::string converted = text;
    // An empty text skips the converter and comes back empty.
    if (!converted.empty()) ccsidConverter().convertToCcsid(converted, ccsid);
    return converted;
}

std::string bigEndian32(std::uint32_t value) {
    std::string bytes(4, '\0');
    // Fills from the last byte backwards: 0x1234 becomes 00 00 12 34.
    for (int i = 3; i >= 0; --i, value >>= 8) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    return bytes;
}

}  // namespace hlx::hostconn
