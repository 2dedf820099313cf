/*
 * Turns passwords into two stored text forms and back. The older form maps characters through a
 * table. The current one is a record that encodePasswordAt encodes twice, its password field with
 * keys made of time and tick count, then the whole with the fixed keys. decodeRecord undoes the
 * two passes in reverse and serves both decodePassword, which takes what stands before the first
 * zero byte, and readCurrentForm, which also checks the filler. Hexadecimal conversion links
 * record and text. No state is kept between calls; the key comes in as an argument.
 */
#include "passwords/password_codec.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "platform/local_time.h"

namespace hlx::passwords {

namespace {

// Table values are 0 to 94, so adding 32 brings them back into the printable range. With the
// default table "A" (65) gives 68 + 32 = 100, "d"; the inverse table gives 33 + 32 = 65 again.
// Characters outside 32 to 126 pass unchanged, and text beyond kOldFormMaxLength is dropped.
std::string substitute(const std::string& text, const std::array<std::int32_t, 127>& table) {
    const std::size_t n = std::min(text.size(), kOldFormMaxLength);
    std::string result = text.substr(0, n);
    for (char& c : result) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 32 && code <= 126) c = static_cast<char>(table[code] + 32);
    }
    return result;
}

// Shifts make the byte order independent of the machine: 0x12345678 is stored as 78 56 34 12.
void putLittleEndian(std::uint32_t value, std::uint8_t* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getLittleEndian(const std::uint8_t* in) {
    std::uint32_t value = 0;
    // Starts with the highest byte, so that each shift makes room for the next lower one.
    for (int i = 3; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}

// Time key A is t then k; time key B is k then t.
void timeKeys(std::uint32_t time, std::uint32_t tick, std::uint8_t* keyA, std::uint8_t* keyB) {
    putLittleEndian(time, keyA);
    putLittleEndian(tick, keyA + 4);
    putLittleEndian(tick, keyB);
    putLittleEndian(time, keyB + 4);
}

}  // namespace

std::string rirScramble(const std::string& clear, const PasswordKey& key) {
    return substitute(clear, key.substitution);
}

std::string rirDescramble(const std::string& scrambled, const PasswordKey& key) {
    return substitute(scrambled, key.inverseSubstitution);
}

unsigned encodeBytes(const std::uint8_t* keyA, const std::uint8_t* keyB, const std::uint8_t* in,
                     std::uint8_t* out, unsigned length) {
    // The sum wraps at 256. With in 0x41, keyB 0x67 and keyA 0xEF: 0x41 + 0x67 = 0xA8, and 0xA8 ^
    // 0xEF = 0x47. As 7 and 8 share no factor, the pair of key positions repeats after 56 bytes.
    for (unsigned i = 0; i < length; ++i) {
        auto value = static_cast<std::uint8_t>(in[i] + keyB[i % 8]);
        out[i] = static_cast<std::uint8_t>(value ^ keyA[i % 7]);
    }
    return length;
}

unsigned decodeBytes(const std::uint8_t* keyA, const std::uint8_t* keyB, const std::uint8_t* in,
                     std::uint8_t* out, unsigned length) {
    for (unsigned i = 0; i < length; ++i) {
        // The exclusive or was applied last, so it is undone first: 0x47 ^ 0xEF = 0xA8, less 0x67
        // is 0x41.
        auto value = static_cast<std::uint8_t>(in[i] ^ keyA[i % 7]);
        out[i] = static_cast<std::uint8_t>(value - keyB[i % 8]);
    }
    return length;
}

void encodePasswordAt(const std::string& clear, std::uint32_t time, std::uint32_t tick,
                      std::uint8_t* record, const PasswordKey& key) {
    // Tested before the record is touched. The limit is one less than the field, so a zero byte
    // always follows the password.
    if (clear.size() > kMaxPasswordLength) throw PasswordTooLong();
    std::uint8_t keyA[8], keyB[8];
    timeKeys(time, tick, keyA, keyB);
    std::uint8_t* field = record + 8;
    // The zero filler is part of the format: readCurrentForm rejects a field with anything else
    // behind the password.
    std::fill(field, field + kPasswordFieldLength, std::uint8_t{0});
    std::copy(clear.begin(), clear.end(), field);
    encodeBytes(keyA, keyB, field, field, kPasswordFieldLength);
    // Time and tick count are stored after the first pass and get the fixed keys alone, because
    // decoding needs them to rebuild the time keys.
    putLittleEndian(time, record);
    putLittleEndian(tick, record + 4);
    encodeBytes(key.fixedKeyA.data(), key.fixedKeyB.data(), record, record, kRecordLength);
}

void encodePassword(const std::string& clear, std::uint8_t* record, const PasswordKey& key) {
    encodePasswordAt(clear, static_cast<std::uint32_t>(std::time(nullptr)), platform::tickCount(), record, key);
}

namespace {

// The record decoded with both key pairs: t, k, then the plain password field.
std::array<std::uint8_t, kRecordLength> decodeRecord(const std::uint8_t* record, const PasswordKey& key) {
    std::array<std::uint8_t, kRecordLength> plain{};
    decodeBytes(key.fixedKeyA.data(), key.fixedKeyB.data(), record, plain.data(), kRecordLength);
    std::uint8_t keyA[8], keyB[8];
    // The fixed-key pass must come first: it uncovers the time and tick count from which these
    // keys are made.
    timeKeys(getLittleEndian(plain.data()), getLittleEndian(plain.data() + 4), keyA, keyB);
    decodeBytes(keyA, keyB, plain.data() + 8, plain.data() + 8, kPasswordFieldLength);
    return plain;
}

}  // namespace

std::string decodePassword(const std::uint8_t* record, const PasswordKey& key) {
    auto plain = decodeRecord(record, key);
    std::uint8_t* field = plain.data() + 8;
    // Searches 128 of the 129 field bytes, which caps the result when no zero byte is found.
    std::uint8_t* end = std::find(field, field + kMaxPasswordLength, std::uint8_t{0});
    std::string clear(field, end);
    plain.fill(0);
    return clear;
}

std::string convertToStr(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

int convertToIntFromHex(const std::string& digit) {
    // Lower-case digits also give 0 here, unlike hexValue in the key settings, which accepts both
    // cases.
    if (digit.size() != 1) return 0;
    const char c = digit[0];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

void convertToHex(const std::string& digits, std::uint8_t* out, std::size_t count) {
    // Short text is padded with zero digits: "A" alone gives the byte 0xA0.
    auto digitAt = [&](std::size_t i) { return i < digits.size() ? convertToIntFromHex(digits.substr(i, 1)) : 0; };
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(16 * digitAt(2 * i) + digitAt(2 * i + 1));
}

std::string newScramble(const std::string& clear, const PasswordKey& key) {
    std::array<std::uint8_t, kRecordLength> record{};
    encodePassword(clear, record.data(), key);
    return convertToStr(record.data(), record.size());
}

std::optional<std::string> readCurrentForm(const std::string& text, const PasswordKey& key) {
    std::array<std::uint8_t, kRecordLength> record{};
    convertToHex(text, record.data(), record.size());
    auto plain = decodeRecord(record.data(), key);
    const std::uint8_t* field = plain.data() + 8;
    const std::uint8_t* fieldEnd = field + kPasswordFieldLength;
    const std::uint8_t* end = std::find(field, fieldEnd, std::uint8_t{0});
    std::optional<std::string> clear;
    // A zero byte must exist and nothing but zeros may follow it. An empty password passes and
    // gives an empty string, which differs from no value.
    if (end != fieldEnd && std::all_of(end, fieldEnd, [](std::uint8_t b) { return b == 0; }))
        clear.emplace(field, end);
    plain.fill(0);
    record.fill(0);
    return clear;
}

std::string storedValueAsRead(const std::string& value) {
    std::string result;
    // Each turn appends one word; text of blanks alone never enters the loop. "  a \t b " becomes
    // "a b".
    for (auto start = value.find_first_not_of(kEntryFileBlanks); start != std::string::npos;) {
        const auto end = value.find_first_of(kEntryFileBlanks, start);
        if (!result.empty()) result += ' ';
        // For a last word without a blank behind it, end is npos and the huge length makes substr
        // take the rest.
        result += value.substr(start, end - start);
        start = end == std::string::npos ? end : value.find_first_not_of(kEntryFileBlanks, end);
    }
    return result;
}

// Unlike readCurrentForm this does not check the filler, so damaged text still yields some string
// instead of a refusal.
std::string newDescramble(const std::string& text, const PasswordKey& key) {
    std::array<std::uint8_t, kRecordLength> record{};
    convertToHex(text, record.data(), record.size());
    return decodePassword(record.data(), key);
}

}  // namespace hlx::passwords
