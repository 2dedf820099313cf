/*
 * Converts between UTF-8 and 16-bit units stored high byte first, without a table. decode and
 * encode are the two directions; sourceOffsetOfUnit repeats decode's walk to lead a unit number
 * back to its source byte, so the two must count units alike. Malformed input does not stop a
 * conversion: it becomes U+FFFD and is tallied when the caller passes a tally.
 */
#include "utf8_text.h"

namespace hlx::xlate::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void putUnit(std::uint8_t*& out, char32_t unit) {
    *out++ = static_cast<std::uint8_t>(unit >> 8);
    *out++ = static_cast<std::uint8_t>(unit);
}

}  // namespace

// Requires i < n. A malformed result covers the bytes before the offending one, at least one, so
// callers always advance and read that byte again as a lead: E2 82 41 gives a malformed step of 2,
// then "A".
Character decodeOne(const std::uint8_t* s, std::size_t n, std::size_t i) {
    const std::uint8_t lead = s[i];
    if (lead < 0x80) return {lead, 1};
    std::size_t length;
    char32_t value;
    std::uint8_t low = 0x80;  // range of the second byte
    std::uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return {kMalformed, 1};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= n) return {kMalformed, k};
        const std::uint8_t b = s[i + k];
        const bool valid = k == 1 ? b >= low && b <= high : (b & 0xC0) == 0x80;
        if (!valid) return {kMalformed, k};
        value = (value << 6) | (b & 0x3F);
    }
    return {value, length};
}

void decode(const std::uint8_t* source, std::size_t n, bool surrogatePairs, std::vector<std::uint8_t>& units,
            ErrorTally* malformed) {
    // At most one unit (two bytes) per source byte.
    if (units.size() < 2 * n) units.resize(2 * n);
    // A raw pointer into units, so the vector must not be resized until the loop ends.
    std::uint8_t* out = units.data();
    std::size_t i = 0;
    while (i < n) {
        if (source[i] < 0x80) {
            putUnit(out, source[i++]);
            continue;
        }
        const Character step = decodeOne(source, n, i);
        if (step.value == kMalformed) {
            if (malformed) malformed->add(i);
            putUnit(out, kReplacement);
        } else if (step.value > 0xFFFF) {
            if (surrogatePairs) {
                // U+1F600 leaves v = 0xF600, written as D83D DE00.
                const char32_t v = step.value - 0x10000;
                putUnit(out, 0xD800 + (v >> 10));
                putUnit(out, 0xDC00 + (v & 0x3FF));
            } else {
                // Not tallied: the sequence is well formed but does not fit in one unit.
                putUnit(out, kReplacement);
            }
        } else {
            putUnit(out, step.value);
        }
        i += step.length;
    }
    units.resize(static_cast<std::size_t>(out - units.data()));
}

// Units count from 0, and both halves of a pair lead to the same character: for "A" followed by
// U+1F600, units 1 and 2 both give offset 1. A unit past the end gives n.
std::size_t sourceOffsetOfUnit(const std::uint8_t* source, std::size_t n, bool surrogatePairs, std::size_t unit) {
    std::size_t i = 0;
    std::size_t units = 0;
    while (i < n) {
        const Character step = decodeOne(source, n, i);
        units += surrogatePairs && step.value != kMalformed && step.value > 0xFFFF ? 2 : 1;
        if (units > unit) return i;
        i += step.length;
    }
    return n;
}

// `written` is what the target holds, `needed` what the text takes. Without countAll it returns at
// the first character that does not fit, with that character included in `needed`. An odd last
// byte is ignored.
Encoding encode(const std::uint8_t* units, std::size_t n, std::uint8_t* target, std::size_t targetSize,
                bool countAll, ErrorTally* unpaired) {
    Encoding result;
    for (std::size_t i = 0; i + 2 <= n; i += 2) {
        // ASCII, most of most text, goes straight through.
        if (units[i] == 0 && units[i + 1] < 0x80 && !result.overflow && result.written < targetSize) {
            target[result.written++] = units[i + 1];
            ++result.needed;
            continue;
        }
        char32_t value = static_cast<char32_t>((units[i] << 8) | units[i + 1]);
        std::size_t consumed = 2;
        if (value >= 0xD800 && value <= 0xDFFF) {
            const bool high = value <= 0xDBFF;
            // With no unit left, low is 0, which fails the range test below, so a high surrogate
            // at the end counts as unpaired.
            const char32_t low = i + 4 <= n ? static_cast<char32_t>((units[i + 2] << 8) | units[i + 3]) : 0;
            if (high && low >= 0xDC00 && low <= 0xDFFF) {
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                consumed = 4;
            } else {
                // The position is a byte offset into units. Just this unit is consumed; the next
                // is examined on its own.
                if (unpaired) unpaired->add(i);
                value = kReplacement;
            }
        }
        std::uint8_t bytes[4];
        std::size_t length;
        if (value < 0x80) {
            bytes[0] = static_cast<std::uint8_t>(value);
            length = 1;
        } else if (value < 0x800) {
            bytes[0] = static_cast<std::uint8_t>(0xC0 | (value >> 6));
            bytes[1] = static_cast<std::uint8_t>(0x80 | (value & 0x3F));
            length = 2;
        } else if (value < 0x10000) {
            bytes[0] = static_cast<std::uint8_t>(0xE0 | (value >> 12));
            bytes[1] = static_cast<std::uint8_t>(0x80 | ((value >> 6) & 0x3F));
            bytes[2] = static_cast<std::uint8_t>(0x80 | (value & 0x3F));
            length = 3;
        } else {
            bytes[0] = static_cast<std::uint8_t>(0xF0 | (value >> 18));
            bytes[1] = static_cast<std::uint8_t>(0x80 | ((value >> 12) & 0x3F));
            bytes[2] = static_cast<std::uint8_t>(0x80 | ((value >> 6) & 0x3F));
            bytes[3] = static_cast<std::uint8_t>(0x80 | (value & 0x3F));
            length = 4;
        }
        // A character is written whole or not at all, and nothing follows the first that did not
        // fit, so the target holds an unbroken beginning of the text. The subtraction cannot wrap,
        // as written never exceeds targetSize.
        if (!result.overflow && targetSize - result.written >= length) {
            for (std::size_t k = 0; k < length; ++k) target[result.written + k] = bytes[k];
            result.written += length;
        } else {
            result.overflow = true;
            if (!countAll) {
                result.needed += length;
                return result;
            }
        }
        result.needed += length;
        // The loop header adds the other 2, so a surrogate pair moves on by 4 bytes.
        i += consumed - 2;
    }
    return result;
}

}  // namespace hlx::xlate::utf8
