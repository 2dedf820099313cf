/*
 * Converts text between UTF-8 and the host's EBCDIC code pages through ICU, and adds or strips the
 * padding of fixed-width host fields. The conversions all pass through convert, which throws when
 * ICU reports a failure; the helpers at the end work on plain bytes.
 */
#include "host_text.h"

#include <unicode/ucnv.h>

#include <algorithm>

namespace halixsim {

namespace {

std::string converterName(std::uint16_t ccsid) {
    if (ccsid == 65535 || ccsid == 0) ccsid = kFallbackTextCcsid;
    return "ibm-" + std::to_string(ccsid);
}

// Empty input returns before ICU is asked, so it succeeds even with an unknown CCSID. Otherwise
// the buffer allows four bytes per input byte plus 16, and is cut to the written length.
std::string convert(const char* to, const char* from, const char* data, std::size_t size) {
    if (size == 0) return {};
    std::string out(size * 4 + 16, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t written = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()), data,
                                   static_cast<int32_t>(size), &status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace

Bytes toHost(const std::string& text, std::uint16_t ccsid) {
    std::string converted = convert(converterName(ccsid).c_str(), "UTF-8", text.data(), text.size());
    return Bytes(converted.begin(), converted.end());
}

std::string fromHost(const Bytes& bytes, std::uint16_t ccsid) {
    return convert("UTF-8", converterName(ccsid).c_str(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The width counts converted bytes: "QSYS" at width 10 becomes four bytes and six of 0x40.
Bytes toHostField(const std::string& text, std::size_t width, std::uint16_t ccsid) {
    Bytes field = toHost(text, ccsid);
    field.resize(width, 0x40);
    return field;
}

// Trailing 0x00 bytes are dropped like blanks, before conversion.
std::string fromHostField(const Bytes& bytes, std::uint16_t ccsid) {
    std::size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == 0x40 || bytes[end - 1] == 0x00)) --end;
    return fromHost(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end)), ccsid);
}

// 0 and 65535 count as known, since converterName maps both to 37.
bool isKnownCcsid(std::uint16_t ccsid) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(converterName(ccsid).c_str(), &status);
    if (converter) ucnv_close(converter);
    return U_SUCCESS(status);
}

// Changes a to z only; bytes of multi-byte UTF-8 characters stay intact.
std::string upperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c); });
    return text;
}

std::string trimBlanks(const std::string& text) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace halixsim
