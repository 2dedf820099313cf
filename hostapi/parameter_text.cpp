// C strings to blank-padded host fields and back, in workstation form.
#include <cstring>
#include <string>

#include "hlx4hapi.h"

namespace {
// A length of 0 means the common 10-character host name.
constexpr int kDefaultFieldLength = 10;
}  // namespace

extern "C" {

// The buffer must hold length + 1 bytes, as it is rewritten to the full width plus terminator.
// With length 5, "AB" becomes "AB   " and 6 is returned; longer text is cut.
HLX4HAPI_API int PCParmToHalixParm(char* text, const char* defaultText, int length) {
    if (!text || length < 0) return 0;
    try {
        const auto n = static_cast<std::size_t>(length == 0 ? kDefaultFieldLength : length);
        std::string field(n, ' ');
        const std::size_t used = strnlen(text, n);
        field.replace(0, used, text, used);
        if (defaultText && field.find_first_not_of(' ') == std::string::npos) {
            const std::size_t fallback = strnlen(defaultText, n);
            field.replace(0, fallback, defaultText, fallback);
        }
        std::memcpy(text, field.c_str(), n + 1);
        return static_cast<int>(std::strlen(text)) + 1;
    } catch (...) {
        return 0;
    }
}

// Cuts at the first blank, so an embedded blank ends the name too: "QSYS      " returns 5. A field
// without blanks gets its terminator at field[n], so one byte more than the length must be
// writable.
HLX4HAPI_API int HalixParmToPCParm(char* field, int length) {
    if (!field || length < 0) return 0;
    const auto n = static_cast<std::size_t>(length == 0 ? kDefaultFieldLength : length);
    std::size_t end = 0;
    while (end < n && field[end] != ' ' && field[end] != '\0') ++end;
    field[end] = '\0';
    return static_cast<int>(end) + 1;
}

}  // extern "C"
