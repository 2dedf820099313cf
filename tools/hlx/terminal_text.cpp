/*
 * Makes raw bytes fit for a terminal and moves between bytes and hex digits. Text goes through the
 * conversion engine to UTF-8 and then through a filter that replaces control characters. When the
 * engine reports neither full nor partial success, the input is shown as plain ASCII with dots
 * instead. The hex functions do not use the engine, and bytesOfHex reads back what hexOf writes.
 */
#include "terminal_text.h"

#include <cctype>
#include <vector>

#include "hlx4cpxl.h"

namespace hlx::cli {
namespace {

constexpr std::uint32_t kUtf8 = 1208;

// Control characters (C0, DEL, C1) become "."; UTF-8 sequences stay.
std::string withoutControls(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // UTF-8 encodes U+0080 to U+009F as C2 80 to C2 9F, so such a pair becomes one dot and its
        // second byte is skipped. From C2 A0 on, both bytes are copied.
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            out += '.';
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += '.';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string printableText(const std::string& bytes, std::uint32_t codePage) {
    if (bytes.empty()) return "";
    std::vector<unsigned char> target(bytes.size() * 3 + 16);
    std::uint32_t errors = 0, firstError = 0, written = 0;
    const int rc = FVDCXL_Convert(codePage, kUtf8, reinterpret_cast<const unsigned char*>(bytes.data()),
                                  target.data(), static_cast<std::uint32_t>(bytes.size()),
                                  static_cast<std::uint32_t>(target.size()), &errors, &firstError, &written);
    if (rc == FVDCXL_OK || rc == FVDCXL_SOME_NOT_CONVERTED)
        return withoutControls(std::string(reinterpret_cast<const char*>(target.data()), written));
    std::string ascii;  // no table: only what is plain ASCII in either family is safe to show
    for (unsigned char c : bytes) ascii += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
    return ascii;
}

std::string hexOf(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

bool bytesOfHex(const std::string& hex, std::string& bytes) {
    bytes.clear();
    // Holds the first digit of a pair until its partner arrives, -1 when none is pending. Blanks
    // may therefore even split a pair: "C 1" gives the byte 0xC1.
    int high = -1;
    for (unsigned char c : hex) {
        if (std::isspace(c)) continue;
        if (!std::isxdigit(c)) return false;
        const int v = std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10;
        if (high < 0) {
            high = v;
        } else {
            bytes += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    return high < 0;
}

}  // namespace hlx::cli
