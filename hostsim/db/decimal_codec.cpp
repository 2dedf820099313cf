/*
 * Converts decimal fields between host bytes, text and a scaled 128-bit integer. The decoders
 * build the value from the left and take the sign from the last byte, while the encoders peel
 * digits off from the right into a field prefilled with zeros. Only parseDecimal deals with the
 * number of decimals, so callers of the other functions must keep the scale themselves.
 */
#include "decimal_codec.h"

namespace halixsim::db {

namespace {

// A nibble from 0 to 9 is a digit and no sign; the decoders then reject the whole field.
std::optional<bool> negativeSign(std::uint8_t nibble) {
    if (nibble == 0xB || nibble == 0xD) return true;
    if (nibble >= 0xA) return false;
    return std::nullopt;
}

Scaled power10(int exponent) {
    Scaled value = 1;
    for (int i = 0; i < exponent; ++i) value *= 10;
    return value;
}

}  // namespace

std::optional<Scaled> decodePacked(const std::uint8_t* data, std::size_t bytes) {
    // 16 bytes hold 31 digits and a sign, which fits in 128 bits without overflow.
    if (bytes == 0 || bytes > 16) return std::nullopt;
    Scaled value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        std::uint8_t high = data[i] >> 4;
        std::uint8_t low = data[i] & 0x0F;
        if (high > 9) return std::nullopt;
        value = value * 10 + high;
        if (i + 1 < bytes) {
            if (low > 9) return std::nullopt;
            value = value * 10 + low;
        } else {
            // The low nibble of the last byte is the sign: 01 25 0D reads as the digits 01250 and
            // D, giving -1250.
            auto negative = negativeSign(low);
            if (!negative) return std::nullopt;
            if (*negative) value = -value;
        }
    }
    return value;
}

std::optional<Scaled> decodeZoned(const std::uint8_t* data, std::size_t bytes) {
    if (bytes == 0 || bytes > 31) return std::nullopt;
    Scaled value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        std::uint8_t zone = data[i] >> 4;
        std::uint8_t digit = data[i] & 0x0F;
        if (digit > 9) return std::nullopt;
        value = value * 10 + digit;
        if (i + 1 < bytes) {
            // Only the last byte may carry a sign in its zone, so F1 F2 D5 is -125 and any other
            // zone before the end is invalid.
            if (zone != 0xF) return std::nullopt;
        } else {
            auto negative = negativeSign(zone);
            if (!negative) return std::nullopt;
            if (*negative) value = -value;
        }
    }
    return value;
}

Bytes encodePacked(Scaled value, std::size_t digits) {
    bool negative = value < 0;
    if (negative) value = -value;
    std::size_t bytes = packedLength(digits);
    Bytes out(bytes, 0);
    // Nibbles from the right: the sign, then the digits.
    out[bytes - 1] = negative ? 0x0D : 0x0F;
    std::size_t nibble = 1;  // 0 is the sign
    while (value > 0 && nibble < bytes * 2) {
        auto digit = static_cast<std::uint8_t>(value % 10);
        value /= 10;
        // Odd nibbles are high halves, even ones low halves. For -1250 in 4 digits, nibble 1 puts
        // 0 beside the sign in byte 2, nibbles 2 and 3 put 5 and 2 in byte 1, and nibble 4 puts 1
        // in byte 0: 01 25 0D.
        std::size_t index = bytes - 1 - nibble / 2;
        out[index] |= (nibble % 2 == 1) ? static_cast<std::uint8_t>(digit << 4) : digit;
        ++nibble;
    }
    return out;
}

Bytes encodeZoned(Scaled value, std::size_t digits) {
    bool negative = value < 0;
    if (negative) value = -value;
    Bytes out(digits, 0xF0);
    for (std::size_t i = digits; i-- > 0 && value > 0;) {
        out[i] = static_cast<std::uint8_t>(0xF0 | static_cast<std::uint8_t>(value % 10));
        value /= 10;
    }
    // The sign replaces the zone of the last digit and keeps the digit; a field of no digits has
    // no byte to hold it.
    if (digits > 0 && negative) out[digits - 1] = static_cast<std::uint8_t>(0xD0 | (out[digits - 1] & 0x0F));
    return out;
}

std::optional<Scaled> parseDecimal(const std::string& text, int digits, int decimals) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    Scaled value = 0;
    int integerDigits = 0;
    int fractionDigits = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        seenDigit = true;
        if (seenPoint) {
            // With 2 decimals, "1.500" drops its third fraction digit and the count steps back to
            // 2, while "1.505" gives nothing.
            if (++fractionDigits > decimals) {
                if (c != '0') return std::nullopt;  // only trailing zeros may go
                --fractionDigits;
                continue;
            }
        } else if (integerDigits > 0 || c != '0') {
            // Leading zeros do not count against the field's size, so "007" needs one digit.
            ++integerDigits;
        }
        if (integerDigits > digits - decimals) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Catches empty text, a lone sign and a lone point.
    if (!seenDigit) return std::nullopt;
    // Fills up missing decimals: "12.5" with 2 decimals arrives as 125 with one fraction digit and
    // becomes 1250. The loop keeps fractionDigits at or below decimals, so the exponent is not
    // negative.
    value *= power10(decimals - fractionDigits);
    return negative ? -value : value;
}

}  // namespace halixsim::db
