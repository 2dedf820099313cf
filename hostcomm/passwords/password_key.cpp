/*
 * Builds the key that the password encodings work with. loadPasswordKey copies the built-in
 * default and lets applySetting read, parse and apply three settings one after another, so a
 * missing or malformed one leaves its default in place. The parsers check a value in full before
 * anything is applied, so no setting is taken over in part. Settings arrive through a reader
 * function, and profilePasswordKey supplies one that reads the platform profile.
 */
#include "passwords/password_key.h"

#include <cctype>
#include <vector>

#include "platform/profile.h"

namespace hlx::passwords {

namespace {

// The default substitution: the value (0 to 94) that replaces each character
// code 32 to 126, in code order. The characters the logon file's syntax gives
// a meaning to - blank, "(", ")" and "/" - stand for themselves, so that every
// old-form password of printable characters reads back as itself.
constexpr std::array<std::int32_t, 95> kDefaultSubstitution = {
    0,  62, 92, 50, 88, 74, 51, 7,  8,  9,  32, 2,  94, 36, 58, 15, 78, 72, 55, 82, 87, 3,  45, 44,
    30, 34, 46, 83, 23, 38, 27, 61, 21, 68, 90, 75, 60, 63, 10, 54, 57, 73, 89, 39, 13, 14, 43, 65,
    22, 69, 16, 85, 18, 76, 56, 20, 93, 5,  80, 81, 4,  53, 64, 31, 6,  28, 33, 47, 37, 35, 77, 19,
    67, 12, 79, 25, 66, 40, 24, 84, 29, 59, 17, 11, 41, 71, 49, 52, 48, 70, 26, 86, 42, 91, 1};
constexpr std::array<std::uint8_t, 8> kDefaultFixedKeyA = {0xEF, 0x19, 0xCF, 0x59, 0x92, 0x9B, 0x1D, 0x32};
constexpr std::array<std::uint8_t, 8> kDefaultFixedKeyB = {0x67, 0xC1, 0x8F, 0x2F, 0x99, 0xA9, 0x22, 0x3B};

// Position i in a substitution list belongs to character code kFirstCode + i, so the 95 entries
// cover codes 32 to 126.
constexpr int kFirstCode = 32;
constexpr int kCodeCount = 95;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly `count` bytes from 2 * count hexadecimal digits, else nothing.
std::optional<std::vector<std::uint8_t>> parseHex(const std::string& text, std::size_t count) {
    // The exact length test also keeps the digit indexes below within the text.
    if (text.size() != 2 * count) return std::nullopt;
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        int high = hexValue(text[2 * i]);
        int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

// Fills both directions in one pass. For i = 33 ("A") and value 68, substitution[65] becomes 68
// and inverseSubstitution[100] becomes 33. The values must be a permutation of 0 to 94: a
// duplicate would overwrite an inverse entry, and a larger value would index past the table.
void setSubstitution(PasswordKey& key, const std::array<std::int32_t, 95>& values) {
    key.substitution.fill(0);
    key.inverseSubstitution.fill(0);
    for (int i = 0; i < kCodeCount; ++i) {
        key.substitution[kFirstCode + i] = values[i];
        key.inverseSubstitution[kFirstCode + values[i]] = i;
    }
}

// Characters that must stand for themselves (see kDefaultSubstitution).
constexpr char kSyntaxCharacters[] = {' ', '(', ')', '/'};

// A permutation of 0..94 that keeps the syntax characters, or nothing.
std::optional<std::array<std::int32_t, 95>> parseSubstitution(const std::string& text) {
    auto bytes = parseHex(text, kCodeCount);
    if (!bytes) return std::nullopt;
    std::array<std::int32_t, 95> values{};
    std::array<bool, 95> seen{};
    for (int i = 0; i < kCodeCount; ++i) {
        int value = (*bytes)[i];
        // The range test must come first, since value indexes seen. 95 values that are in range
        // and distinct form a permutation, so nothing more needs checking.
        if (value >= kCodeCount || seen[value]) return std::nullopt;
        seen[value] = true;
        values[i] = value;
    }
    // For "(", code 40, this requires values[8] to be 8.
    for (const char c : kSyntaxCharacters)
        if (values[c - kFirstCode] != c - kFirstCode) return std::nullopt;
    return values;
}

// A setting that is not set returns without a note; one that fails to parse is reported by name.
// The note may be an empty function, hence the test before the call.
template <typename Parse, typename Apply>
void applySetting(const SettingReader& read, const MalformedSettingNote& note, const std::string& name,
                  Parse parse, Apply apply) {
    auto text = read(name);
    if (!text) return;
    auto value = parse(*text);
    if (value)
        apply(*value);
    else if (note)
        note(name);
}

PasswordKey makeDefaultKey() {
    PasswordKey key;
    setSubstitution(key, kDefaultSubstitution);
    key.fixedKeyA = kDefaultFixedKeyA;
    key.fixedKeyB = kDefaultFixedKeyB;
    return key;
}

// Reads 8 bytes without a length test; parseKey guarantees them through parseHex(text, 8).
std::array<std::uint8_t, 8> toKey(const std::vector<std::uint8_t>& bytes) {
    std::array<std::uint8_t, 8> key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = bytes[i];
    return key;
}

}  // namespace

// The static is built on the first call and shared afterwards; callers that want to change a key
// copy it, as loadPasswordKey does.
const PasswordKey& defaultPasswordKey() {
    static const PasswordKey key = makeDefaultKey();
    return key;
}

PasswordKey loadPasswordKey(const SettingReader& read, const MalformedSettingNote& note) {
    PasswordKey key = defaultPasswordKey();
    auto parseKey = [](const std::string& text) { return parseHex(text, 8); };
    applySetting(read, note, "SubstitutionTable", parseSubstitution,
                 [&](const std::array<std::int32_t, 95>& values) { setSubstitution(key, values); });
    applySetting(read, note, "FixedKeyA", parseKey,
                 [&](const std::vector<std::uint8_t>& bytes) { key.fixedKeyA = toKey(bytes); });
    applySetting(read, note, "FixedKeyB", parseKey,
                 [&](const std::vector<std::uint8_t>& bytes) { key.fixedKeyB = toKey(bytes); });
    return key;
}

// Reads the profile again on each call; nothing is cached here.
PasswordKey profilePasswordKey(const MalformedSettingNote& note) {
    return loadPasswordKey(
        [](const std::string& name) { return platform::readProfileValue(kPasswordKeySection, name); }, note);
}

}  // namespace hlx::passwords
