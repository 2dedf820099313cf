#include "base/password_values.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace hlx {

namespace {

constexpr std::array<std::string_view, 5> kKeywords = {"PASSWORD", "CURPWD", "NEWPWD", "PWD", "PW"};

// The character a byte stands for as far as the rule cares: upper-case
// letters, digits, "(", ")", "'"; 0 for anything else.
char ruleCharacter(unsigned char byte, CommandEncoding encoding) {
    if (encoding == CommandEncoding::kAscii) {
        if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 'a' + 'A');
        if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '(' || byte == ')' ||
            byte == '\'')
            return static_cast<char>(byte);
        return 0;
    }
    // EBCDIC: A-I C1-C9, J-R D1-D9, S-Z E2-E9 (lower case 0x40 below), digits F0-F9.
    const unsigned char upper = byte >= 0x81 && byte <= 0xA9 ? static_cast<unsigned char>(byte + 0x40) : byte;
    if (upper >= 0xC1 && upper <= 0xC9) return static_cast<char>('A' + (upper - 0xC1));
    if (upper >= 0xD1 && upper <= 0xD9) return static_cast<char>('J' + (upper - 0xD1));
    if (upper >= 0xE2 && upper <= 0xE9) return static_cast<char>('S' + (upper - 0xE2));
    if (byte >= 0xF0 && byte <= 0xF9) return static_cast<char>('0' + (byte - 0xF0));
    if (byte == 0x4D) return '(';
    if (byte == 0x5D) return ')';
    if (byte == 0x7D) return '\'';
    return 0;
}

bool isAlphanumeric(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The end of the value that starts at `at`: its closing ")", or `length`.
std::size_t valueEnd(const unsigned char* bytes, std::size_t at, std::size_t length, CommandEncoding encoding) {
    bool quoted = false;
    int depth = 0;
    for (; at < length; ++at) {
        const char c = ruleCharacter(bytes[at], encoding);
        if (c == '\'') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') ++depth;
        if (c == ')' && depth-- == 0) return at;
    }
    return length;
}

// The length of the keyword and its "(" at `at`, or 0.
std::size_t keywordAt(const unsigned char* bytes, std::size_t at, std::size_t length, CommandEncoding encoding) {
    if (at > 0 && isAlphanumeric(ruleCharacter(bytes[at - 1], encoding))) return 0;
    for (std::string_view keyword : kKeywords) {
        if (at + keyword.size() + 1 > length) continue;
        std::size_t i = 0;
        while (i < keyword.size() && ruleCharacter(bytes[at + i], encoding) == keyword[i]) ++i;
        if (i == keyword.size() && ruleCharacter(bytes[at + i], encoding) == '(') return keyword.size() + 1;
    }
    return 0;
}

}  // namespace

std::vector<PasswordValue> passwordValues(const unsigned char* bytes, std::size_t length, CommandEncoding encoding) {
    std::vector<PasswordValue> values;
    for (std::size_t at = 0; at < length; ++at) {
        const std::size_t keyword = keywordAt(bytes, at, length, encoding);
        if (keyword == 0) continue;
        const std::size_t begin = at + keyword;
        const std::size_t end = valueEnd(bytes, begin, length, encoding);
        if (end == begin) continue;
        if (!values.empty() && begin <= values.back().end)
            values.back().end = std::max(values.back().end, end);
        else
            values.push_back({begin, end});
    }
    return values;
}

}  // namespace hlx
