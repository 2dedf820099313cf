/*
 * Builds the password key once per process from built-in defaults and the profile. loadKey first
 * fills the key with the defaults, then lets each profile setting that parses replace its part.
 * parseHex and parseSubstitution return nothing for bad text, so a setting is taken whole or not
 * at all, and noteMalformed logs its name. setSubstitution keeps both directions of the table in
 * step. passwordKey holds the result for later calls.
 */
#include "password_key.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "common_directory.h"
#include "platform/local_time.h"
#include "platform/profile.h"
#include "platform/text_file.h"

namespace hlx::quilexit {

namespace {

constexpr const char* kSection = "Norvex\\Tessel Client Server for Halix\\Logon";

// The same values as the run-time's defaults: files written by either are
// read by the other.
constexpr std::array<std::int32_t, 95> kDefaultSubstitution = {
    60, 62, 92, 50, 88, 74, 51, 7,  5,  80, 32, 2,  94, 36, 58, 59, 78, 72, 55, 82, 87, 3,  45, 44,
    30, 34, 46, 83, 23, 38, 27, 61, 21, 68, 90, 75, 0,  63, 10, 54, 57, 73, 89, 39, 13, 14, 43, 65,
    22, 69, 16, 85, 18, 76, 56, 20, 93, 8,  9,  81, 4,  53, 64, 31, 6,  28, 33, 47, 37, 35, 77, 19,
    67, 12, 79, 25, 66, 40, 24, 84, 29, 15, 17, 11, 41, 71, 49, 52, 48, 70, 26, 86, 42, 91, 1};
constexpr std::array<std::uint8_t, 8> kDefaultFixedKeyA = {0xEF, 0x19, 0xCF, 0x59, 0x92, 0x9B, 0x1D, 0x32};
constexpr std::array<std::uint8_t, 8> kDefaultFixedKeyB = {0x67, 0xC1, 0x8F, 0x2F, 0x99, 0xA9, 0x22, 0x3B};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast to unsigned char matters: toupper is undefined for a negative char, which bytes
    // above 127 can be.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<std::uint8_t>> parseHex(const std::string& text, std::size_t count) {
    // The exact length keeps both indexes below inside the text; "1F" with count 1 gives 1 * 16 +
    // 15 = 31.
    if (text.size() != 2 * count) return std::nullopt;
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int high = hexValue(text[2 * i]);
        const int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

void setSubstitution(PasswordKey& key, const std::array<std::int32_t, 95>& values) {
    for (int i = 0; i < 95; ++i) {
        key.substitution[32 + i] = values[i];
        // Both tables are indexed by character code but hold offsets from 32: with values[0] = 60,
        // substitution[32] is 60 and inverseSubstitution[92] is 0.
        key.inverseSubstitution[32 + values[i]] = i;
    }
}

std::optional<std::array<std::int32_t, 95>> parseSubstitution(const std::string& text) {
    auto bytes = parseHex(text, 95);
    if (!bytes) return std::nullopt;
    std::array<std::int32_t, 95> values{};
    std::array<bool, 95> seen{};
    for (int i = 0; i < 95; ++i) {
        const int value = (*bytes)[i];
        // 95 values, each below 95 and none repeated, must be a permutation, so setSubstitution
        // overwrites every inverse entry from 32 to 126 and leaves none of the defaults behind.
        if (value >= 95 || seen[value]) return std::nullopt;
        seen[value] = true;
        values[i] = value;
    }
    return values;
}

// The run-time's error log line: program, time stamp, text.
void noteMalformed(const std::string& name) {
    platform::appendLine(locateCommonFile("FVDCERRS.LOG"),
                         "quilexit " + platform::asctimeNow() + " The password key setting " + name +
                             " in the profile is not valid; its built-in default is used.");
}

PasswordKey loadKey() {
    PasswordKey key;
    setSubstitution(key, kDefaultSubstitution);
    key.fixedKeyA = kDefaultFixedKeyA;
    key.fixedKeyB = kDefaultFixedKeyB;
    if (auto text = platform::readProfileValue(kSection, "SubstitutionTable")) {
        if (auto values = parseSubstitution(*text)) setSubstitution(key, *values);
        else noteMalformed("SubstitutionTable");
    }
    for (auto [name, target] : {std::pair{"FixedKeyA", &key.fixedKeyA}, std::pair{"FixedKeyB", &key.fixedKeyB}}) {
        auto text = platform::readProfileValue(kSection, name);
        if (!text) continue;
        if (auto bytes = parseHex(*text, 8))
            for (std::size_t i = 0; i < 8; ++i) (*target)[i] = (*bytes)[i];
        else
            noteMalformed(name);
    }
    return key;
}

}  // namespace

const PasswordKey& passwordKey() {
    // A local static is initialised once even when threads race to the first call; later profile
    // changes are not seen.
    static const PasswordKey key = loadKey();
    return key;
}

}  // namespace hlx::quilexit
