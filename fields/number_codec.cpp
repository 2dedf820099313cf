/*
 * Converts numeric fields between host bytes and decimal text. Both directions pass through a
 * plain row of digits without a point: the reading functions extract the digits and sign and let
 * appendDigits place the point, while the writing functions get theirs from digitsOf, which checks
 * the text against the field's length and decimals. Reading reports unusable bytes with false, so
 * that the caller can show them another way; writing reports a code and reason through fail(), and
 * does so before the first byte of the field is changed.
 */
#include "number_codec.h"

#include <algorithm>
#include <cstring>

#include "codec_error.h"

namespace hlx::fields {

namespace {

// Sizes the digit buffers on the stack, so each length is checked against it before use. It admits
// 63 zoned bytes or 32 packed bytes, as 2 * 32 - 1 = 63.
constexpr std::size_t kMostDigits = 63;

// Digits (as many as the field holds) with the point placed and leading
// zeros dropped: "000125075", 2 -> "1250.75".
void appendDigits(std::string& out, const char* digits, std::size_t count, int decimals, bool negative) {
    const std::size_t fraction = std::min(static_cast<std::size_t>(std::max(decimals, 0)), count);
    const std::size_t point = count - fraction;
    std::size_t first = 0;
    while (first < point && digits[first] == '0') ++first;
    // A zero with a negative sign is shown without the minus.
    const bool zero = std::all_of(digits, digits + count, [](char c) { return c == '0'; });
    if (negative && !zero) out += '-';
    // At least one digit stands before the point: "005" with 2 decimals gives "0.05".
    if (first == point) out += '0';
    else out.append(digits + first, point - first);
    if (fraction > 0) {
        out += '.';
        out.append(digits + point, fraction);
    }
}

bool appendZoned(std::string& out, const HlxfField& field, const unsigned char* bytes) {
    const auto n = static_cast<std::size_t>(field.byteLength);
    if (n == 0 || n > kMostDigits) return false;
    char digits[kMostDigits];
    for (std::size_t i = 0; i < n; ++i) {
        // The low nibble is the digit. The zones of the bytes before the last are not examined.
        const unsigned digit = bytes[i] & 0x0F;
        if (digit > 9) return false;
        digits[i] = static_cast<char>('0' + digit);
    }
    // The last byte's zone is the sign: F1 F2 D3 with 1 decimal reads as "-12.3". A zone of 0 to 9
    // is no sign, so a field of EBCDIC blanks (40) is refused here.
    const unsigned zone = bytes[n - 1] >> 4;
    const bool negative = zone == 0xB || zone == 0xD;
    if (!negative && zone != 0xA && zone != 0xC && zone != 0xE && zone != 0xF) return false;
    appendDigits(out, digits, n, field.decimals, negative);
    return true;
}

bool appendPacked(std::string& out, const HlxfField& field, const unsigned char* bytes) {
    const auto n = static_cast<std::size_t>(field.byteLength);
    if (n == 0 || 2 * n - 1 > kMostDigits) return false;
    char digits[kMostDigits];
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned high = bytes[i] >> 4, low = bytes[i] & 0x0F;
        // Each nibble is a digit except the last byte's low one, which is the sign, so n bytes
        // hold 2 * n - 1 digits.
        if (high > 9 || (i + 1 < n && low > 9)) return false;
        digits[count++] = static_cast<char>('0' + high);
        if (i + 1 < n) digits[count++] = static_cast<char>('0' + low);
    }
    const unsigned sign = bytes[n - 1] & 0x0F;
    const bool negative = sign == 0xB || sign == 0xD;
    if (!negative && sign != 0xA && sign != 0xC && sign != 0xE && sign != 0xF) return false;
    // An even number of digits: the nibble before them is not one of the field's.
    const std::size_t skip = field.length > 0 && count > static_cast<std::size_t>(field.length)
                                 ? count - static_cast<std::size_t>(field.length) : 0;
    // With length 4 in 3 bytes, 01 23 4F yields 5 digits, skip is 1 and the result is "1234".
    appendDigits(out, digits + skip, count - skip, field.decimals, negative);
    return true;
}

bool appendBinary(std::string& out, const HlxfField& field, const unsigned char* bytes) {
    const auto n = static_cast<std::size_t>(field.byteLength);
    if (n != 2 && n != 4 && n != 8) return false;
    unsigned long long bits = 0;
    for (std::size_t i = 0; i < n; ++i) bits = (bits << 8) | bytes[i];
    const bool negative = (bytes[0] & 0x80) != 0;
    // Extends the sign to 64 bits, so FF 85 becomes -123. Eight bytes need no extension, and a
    // shift by 64 would be undefined.
    if (negative && n < 8) bits |= ~0ULL << (8 * n);
    // Negating in unsigned arithmetic also works for the lowest value, whose magnitude of 2^63 has
    // no signed counterpart.
    unsigned long long magnitude = negative ? ~bits + 1 : bits;
    char reversed[24];
    std::size_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    // Pads with zeros so that a digit remains before the point: 5 with 2 decimals has count 1 and
    // width 3, giving "005" and then "0.05". The clamp to 20 keeps width within the 24 characters
    // of digits.
    const std::size_t width = std::max(count, static_cast<std::size_t>(std::clamp(field.decimals, 0, 20)) + 1);
    char digits[24];
    for (std::size_t i = 0; i < width; ++i) digits[i] = i < width - count ? '0' : reversed[width - 1 - i];
    appendDigits(out, digits, width, field.decimals, negative);
    return true;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "-42.1" for 9 digits with 2 decimals -> digits "000004210", negative.
int digitsOf(std::string_view given, int length, int decimals, char* digits, bool& negative) {
    // The caller must ensure 0 <= decimals <= length and room for length characters in digits,
    // because the differences below are cast to unsigned.
    const std::string_view text = trimmed(given);
    negative = false;
    std::size_t at = 0;
    // One sign is accepted, directly before the number; a blank after it is an error.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    std::string_view whole, fraction;
    const std::size_t start = at;
    std::size_t point = std::string_view::npos;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && point == std::string_view::npos) point = at;
        else if (c < '0' || c > '9') return fail(HLXF_NOT_A_NUMBER, "not a number: " + quoted(given));
    }
    whole = text.substr(start, (point == std::string_view::npos ? text.size() : point) - start);
    if (point != std::string_view::npos) fraction = text.substr(point + 1);
    // ".5" and "5." pass, but an empty or blank text, a lone sign or a lone point has no digits
    // and is refused.
    if (whole.empty() && fraction.empty()) return fail(HLXF_NOT_A_NUMBER, "not a number: " + quoted(given));
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (fraction.size() > static_cast<std::size_t>(decimals) && fraction.back() == '0') fraction.remove_suffix(1);
    // Nothing is rounded. For 2 decimals "1.500" has already lost a trailing zero and passes,
    // while "1.505" is refused.
    if (fraction.size() > static_cast<std::size_t>(decimals))
        return fail(HLXF_TOO_MANY_DECIMALS,
                    quoted(given) + " has more than " + std::to_string(decimals) + " decimal positions");
    if (whole.size() > static_cast<std::size_t>(length - decimals))
        return fail(HLXF_TOO_MANY_DIGITS, quoted(given) + " does not fit " + std::to_string(length) + " digits with " +
                                              std::to_string(decimals) + " decimal positions");
    // For "-42.1" with length 9 and 2 decimals, lead is 7 - 2 = 5; the zeros set beforehand fill
    // both the front and the missing second decimal.
    const std::size_t lead = static_cast<std::size_t>(length - decimals) - whole.size();
    std::memset(digits, '0', static_cast<std::size_t>(length));
    if (!whole.empty()) std::memcpy(digits + lead, whole.data(), whole.size());
    if (!fraction.empty()) std::memcpy(digits + lead + whole.size(), fraction.data(), fraction.size());
    return HLXF_OK;
}

int putZoned(const HlxfField& field, std::string_view text, unsigned char* at) {
    if (field.length <= 0 || field.length > static_cast<int>(kMostDigits) || field.byteLength != field.length)
        return fail(HLXF_UNSUPPORTED, "a zoned field of unexpected length");
    char digits[kMostDigits];
    bool negative;
    if (const int rc = digitsOf(text, field.length, field.decimals, digits, negative); rc != HLXF_OK) return rc;
    const auto n = static_cast<std::size_t>(field.length);
    for (std::size_t i = 0; i < n; ++i) at[i] = static_cast<unsigned char>(0xF0 | (digits[i] - '0'));
    // The sign replaces the last byte's F zone: "-125" in 3 digits is stored as F1 F2 D5.
    if (negative) at[n - 1] = static_cast<unsigned char>(0xD0 | (digits[n - 1] - '0'));
    return HLXF_OK;
}

int putPacked(const HlxfField& field, std::string_view text, unsigned char* at) {
    // For a byte length of 0 this wraps to a huge value, which is why the next condition tests
    // byteLength first.
    const std::size_t nibbles = static_cast<std::size_t>(std::max(field.byteLength, 0)) * 2 - 1;
    if (field.byteLength <= 0 || field.length <= 0 || static_cast<std::size_t>(field.length) > nibbles ||
        nibbles > kMostDigits)
        return fail(HLXF_UNSUPPORTED, "a packed field of unexpected length");
    char digits[kMostDigits], all[kMostDigits];
    bool negative;
    if (const int rc = digitsOf(text, field.length, field.decimals, digits, negative); rc != HLXF_OK) return rc;
    std::memset(all, '0', nibbles);
    // Digits are aligned to the right, so 4 digits in 3 bytes get a leading zero nibble: 1234
    // becomes 01 23 4F.
    std::memcpy(all + nibbles - static_cast<std::size_t>(field.length), digits, static_cast<std::size_t>(field.length));
    std::memset(at, 0, static_cast<std::size_t>(field.byteLength));
    for (std::size_t i = 0; i < nibbles; ++i)
        at[i / 2] = static_cast<unsigned char>(at[i / 2] | ((all[i] - '0') << (i % 2 ? 0 : 4)));
    // The loop ends on a high nibble, leaving the last low nibble zero for the sign.
    at[field.byteLength - 1] = static_cast<unsigned char>(at[field.byteLength - 1] | (negative ? 0x0D : 0x0F));
    return HLXF_OK;
}

int putBinary(const HlxfField& field, std::string_view text, unsigned char* at) {
    const auto n = static_cast<std::size_t>(field.byteLength);
    if (n != 2 && n != 4 && n != 8)
        return fail(HLXF_UNSUPPORTED, "a binary field of " + std::to_string(n) + " bytes is not supported");
    // With 18 digits at most, the magnitude stays below 10^18, so it cannot overflow in the loop
    // below.
    const int length = std::min(field.length > 0 ? field.length : 18, 18);
    if (field.decimals < 0 || field.decimals > length) return fail(HLXF_UNSUPPORTED, "a binary field of unexpected decimals");
    char digits[kMostDigits];
    bool negative;
    if (const int rc = digitsOf(text, length, field.decimals, digits, negative); rc != HLXF_OK) return rc;
    unsigned long long magnitude = 0;
    // The point is not stored: "1.25" with 2 decimals becomes 125.
    for (int i = 0; i < length; ++i) magnitude = magnitude * 10 + static_cast<unsigned>(digits[i] - '0');
    // The negative range reaches one further than the positive: in 2 bytes -32768 fits and 32768
    // does not.
    const unsigned long long limit = n == 8 ? (1ULL << 63) : (1ULL << (8 * n - 1));
    if (magnitude > limit || (!negative && magnitude == limit))
        return fail(HLXF_TOO_MANY_DIGITS, quoted(text) + " does not fit a binary field of " + std::to_string(n) + " bytes");
    const unsigned long long bits = negative ? ~magnitude + 1 : magnitude;
    // The high byte goes first, whatever the byte order of the machine running this.
    for (std::size_t i = 0; i < n; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * (n - 1 - i)));
    return HLXF_OK;
}

}  // namespace

bool appendNumberText(std::string& out, const HlxfField& field, const unsigned char* bytes) {
    switch (field.type) {
        case HLXF_TYPE_ZONED: return appendZoned(out, field, bytes);
        case HLXF_TYPE_PACKED: return appendPacked(out, field, bytes);
        case HLXF_TYPE_BINARY: return appendBinary(out, field, bytes);
        default: return false;
    }
}

int putNumber(const HlxfField& field, std::string_view text, unsigned char* bytes) {
    // Must precede the type functions, since digitsOf relies on length - decimals not being
    // negative.
    if (field.decimals < 0 || field.decimals > field.length)
        return fail(HLXF_UNSUPPORTED, "a numeric field with more decimal positions than digits");
    switch (field.type) {
        case HLXF_TYPE_ZONED: return putZoned(field, text, bytes);
        case HLXF_TYPE_PACKED: return putPacked(field, text, bytes);
        default: return putBinary(field, text, bytes);
    }
}

}  // namespace hlx::fields
