/*
 * Turns bytes into upper-case hex digits and reads them back, tolerating white space, for field
 * values that have no other text form.
 */
#include "hex_text.h"

namespace hlx::fields {

void appendHex(std::string& out, const unsigned char* bytes, std::size_t length) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < length; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
}

bool bytesOfHex(std::string_view hex, std::string& bytes) {
    bytes.clear();
    int high = -1;
    for (const char ch : hex) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else return false;
        // The first digit of a pair waits in high, -1 meaning none: C1 gives 12 * 16 + 1 = 193.
        if (high < 0) {
            high = v;
        } else {
            bytes += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    return high < 0;
}

}  // namespace hlx::fields
