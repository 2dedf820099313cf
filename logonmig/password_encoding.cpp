/*
 * Turns an old scrambled password into clear text, and clear text into a 137-byte record that can
 * be written as hex digits. encodePassword runs encode twice, first over the password field with
 * keys made from time and tick, then over the whole record with fixed keys.
 */
#include "password_encoding.h"

#include <algorithm>
#include <ctime>

#include "password_key.h"
#include "platform/local_time.h"

namespace hlx::quilexit {

namespace {

void putLittleEndian(std::uint32_t value, std::uint8_t* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::string rirDescramble(const std::string& scrambled) {
    const auto& table = passwordKey().inverseSubstitution;
    std::string clear = scrambled.substr(0, std::min<std::size_t>(scrambled.size(), 10));
    for (char& c : clear) {
        const auto code = static_cast<unsigned char>(c);
        // The table is indexed by the character code itself, but its entries count from the space;
        // other bytes pass unchanged.
        if (code >= 32 && code <= 126) c = static_cast<char>(table[code] + 32);
    }
    return clear;
}

unsigned encode(const std::uint8_t* keyA, const std::uint8_t* keyB, const std::uint8_t* in, std::uint8_t* out,
                unsigned length) {
    // The sum wraps at 256 before the XOR (250 + 10 gives 4), so decoding must XOR first, then
    // subtract.
    for (unsigned i = 0; i < length; ++i)
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(in[i] + keyB[i % 8]) ^ keyA[i % 7]);
    return length;
}

void encodePassword(const std::string& clear, std::uint8_t* record) {
    const auto time = static_cast<std::uint32_t>(std::time(nullptr));
    const std::uint32_t tick = platform::tickCount();
    std::uint8_t timeKeyA[8], timeKeyB[8];
    putLittleEndian(time, timeKeyA);
    putLittleEndian(tick, timeKeyA + 4);
    putLittleEndian(tick, timeKeyB);
    putLittleEndian(time, timeKeyB + 4);
    std::uint8_t* field = record + 8;
    // At most 128 of the 129 bytes are overwritten, so a zero always ends the password.
    std::fill(field, field + 129, std::uint8_t{0});
    std::copy_n(clear.begin(), std::min(clear.size(), kMaxPasswordLength), field);
    encode(timeKeyA, timeKeyB, field, field, 129);
    // Stored under the fixed keys alone, so that undoing that layer yields the values that rebuild
    // the field's keys.
    putLittleEndian(time, record);
    putLittleEndian(tick, record + 4);
    const auto& key = passwordKey();
    encode(key.fixedKeyA.data(), key.fixedKeyB.data(), record, record, kRecordLength);
}

std::string convertToStr(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        // High digit first: 137 bytes give 274 characters.
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace hlx::quilexit
