#include "field_values.h"

#include <cstring>
#include <vector>

#include "hlx4cpxl.h"
#include "hlx4wvc9.h"
#include "terminal_text.h"

namespace hlx::cli {
namespace {

constexpr std::uint32_t kUtf8 = 1208;
constexpr int kBinaryCcsid = 65535;

// The X'...' form is also what putFieldText accepts for fields of kind kOther.
std::string hexShown(const unsigned char* bytes, std::size_t length) {
    return "X'" + hexOf(std::string(reinterpret_cast<const char*>(bytes), length)) + "'";
}

// `digits` (as many as the field has) with the decimal point placed and
// leading zeros dropped: "000125075", 2 -> "1250.75".
std::string numberText(const std::string& digits, int decimals, bool negative) {
    // Needs at least `decimals` digits, otherwise the subtraction wraps. "0005" with 2 decimals
    // splits into "00" and "05"; the empty whole part becomes "0" and the result is "0.05".
    const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
    std::string whole = digits.substr(0, point);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty()) whole = "0";
    std::string text = whole;
    if (decimals > 0) text += "." + digits.substr(point);
    // A negative zero is shown without its sign.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return negative && !zero ? "-" + text : text;
}

// "-42.1" for 9 digits with 2 decimals -> digits "000004210", negative.
// Returns why not, or "".
std::string digitsOf(const std::string& given, int length, int decimals, std::string& digits, bool& negative) {
    std::string text = given;
    const auto first = text.find_first_not_of(' ');
    text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
    negative = false;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    std::string whole, fraction;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !point) point = true;
        else if (c >= '0' && c <= '9') (point ? fraction : whole) += c;
        else return "not a number: " + quoted(given);
    }
    if (whole.empty() && fraction.empty()) return "not a number: " + quoted(given);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    while (fraction.size() > static_cast<std::size_t>(decimals) && fraction.back() == '0') fraction.pop_back();
    if (fraction.size() > static_cast<std::size_t>(decimals))
        return quoted(given) + " has more than " + std::to_string(decimals) + " decimal positions";
    if (whole.size() > static_cast<std::size_t>(length - decimals))
        return quoted(given) + " does not fit " + std::to_string(length) + " digits with " + std::to_string(decimals) +
               " decimal positions";
    fraction.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    digits = std::string(static_cast<std::size_t>(length - decimals) - whole.size(), '0') + whole + fraction;
    return "";
}

std::string zonedText(const FieldDescription& field, const unsigned char* bytes) {
    // The conversion works in place, so it gets a copy; the record stays intact and the original
    // bytes remain for the hex fallback.
    std::string work(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(field.bytes));
    if (work.empty() || WVCR_To_Zoned_Ascii(work.data(), static_cast<int>(work.size())) != HLX4WVC9_OK)
        return hexShown(bytes, static_cast<std::size_t>(field.bytes));
    // Workstation zoned: digits "0".."9", the last one's zone 0x7 when negative.
    const auto last = static_cast<unsigned char>(work.back());
    const bool negative = (last & 0xF0) == 0x70;
    // The last byte carries the sign in its upper half and the digit in its lower half: 0x75 is a
    // negative 5. A lower half above 9 becomes a character past '9' and is caught by the check
    // below.
    work.back() = static_cast<char>('0' + (last & 0x0F));
    for (char c : work)
        if (c < '0' || c > '9') return hexShown(bytes, static_cast<std::size_t>(field.bytes));
    return numberText(work, field.decimals, negative);
}

std::string packedText(const FieldDescription& field, const unsigned char* bytes) {
    std::string work(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(field.bytes));
    if (work.empty() || WVCR_To_Packed_Ascii(work.data(), static_cast<int>(work.size())) != HLX4WVC9_OK)
        return hexShown(bytes, static_cast<std::size_t>(field.bytes));
    // Workstation packed: digit nibbles, the last nibble 0xC or 0xD.
    std::string digits;
    // Each byte holds two digits except the last, whose lower half is the sign: 0x12 0x3D gives
    // "123" and negative, shown as "-12.3" with 1 decimal.
    for (std::size_t i = 0; i < work.size(); ++i) {
        const auto b = static_cast<unsigned char>(work[i]);
        digits += static_cast<char>('0' + (b >> 4));
        if (i + 1 < work.size()) digits += static_cast<char>('0' + (b & 0x0F));
    }
    for (char c : digits)
        if (c < '0' || c > '9') return hexShown(bytes, static_cast<std::size_t>(field.bytes));
    const bool negative = (static_cast<unsigned char>(work.back()) & 0x0F) == 0x0D;
    // Packed bytes hold an odd number of digits, so a field of even length has a spare one in
    // front: 4 digits in 3 bytes read as 5, and the first is dropped.
    if (digits.size() > static_cast<std::size_t>(field.length)) digits.erase(0, digits.size() - static_cast<std::size_t>(field.length));
    return numberText(digits, field.decimals, negative);
}

// Binary fields: big-endian two's complement integers of 2, 4 or 8 bytes.
std::string binaryText(const FieldDescription& field, const unsigned char* bytes) {
    const auto n = static_cast<std::size_t>(field.bytes);
    if (n != 2 && n != 4 && n != 8) return hexShown(bytes, n);
    unsigned long long bits = 0;
    for (std::size_t i = 0; i < n; ++i) bits = (bits << 8) | bytes[i];
    const bool negative = (bytes[0] & 0x80) != 0;
    // Extends the sign to 64 bits. Eight bytes are handled apart because a shift by 64 is
    // undefined.
    if (negative) bits = (n == 8 ? 0 : (~0ULL << (8 * n))) | bits;
    // Negating in unsigned arithmetic also covers the lowest value: 0x8000 gives 32768. The bytes
    // 0xFF 0x85 give 123, shown as "-1.23" with 2 decimals.
    const unsigned long long magnitude = negative ? ~bits + 1 : bits;
    std::string digits = std::to_string(magnitude);
    // numberText needs a digit before the decimal point, so 5 with 2 decimals is widened to "005".
    const std::size_t width = std::max(digits.size(), static_cast<std::size_t>(field.decimals) + 1);
    digits.insert(0, width - digits.size(), '0');
    return numberText(digits, field.decimals, negative);
}

std::string putZoned(const FieldDescription& field, const std::string& text, unsigned char* at) {
    std::string digits;
    bool negative;
    if (std::string why = digitsOf(text, field.length, field.decimals, digits, negative); !why.empty()) return why;
    if (digits.size() != static_cast<std::size_t>(field.bytes)) return "a zoned field of unexpected length";
    if (negative) digits.back() = static_cast<char>(0x70 | (digits.back() - '0'));
    if (WVCR_To_Zoned_Ebcdic(digits.data(), field.bytes) != HLX4WVC9_OK) return quoted(text) + " cannot be converted";
    std::memcpy(at, digits.data(), digits.size());
    return "";
}

std::string putPacked(const FieldDescription& field, const std::string& text, unsigned char* at) {
    std::string digits;
    bool negative;
    if (std::string why = digitsOf(text, field.length, field.decimals, digits, negative); !why.empty()) return why;
    // Nibbles: digits right-aligned before the sign nibble.
    const std::size_t nibbles = static_cast<std::size_t>(field.bytes) * 2 - 1;
    if (digits.size() > nibbles) return "a packed field of unexpected length";
    digits.insert(0, nibbles - digits.size(), '0');
    std::string packed(static_cast<std::size_t>(field.bytes), '\0');
    for (std::size_t i = 0; i < nibbles; ++i)
        packed[i / 2] = static_cast<char>(packed[i / 2] | ((digits[i] - '0') << (i % 2 ? 0 : 4)));
    packed.back() = static_cast<char>(packed.back() | (negative ? 0x0D : 0x0C));
    if (WVCR_To_Packed_Ebcdic(packed.data(), field.bytes) != HLX4WVC9_OK) return quoted(text) + " cannot be converted";
    std::memcpy(at, packed.data(), packed.size());
    return "";
}

std::string putBinary(const FieldDescription& field, const std::string& text, unsigned char* at) {
    const auto n = static_cast<std::size_t>(field.bytes);
    if (n != 2 && n != 4 && n != 8) return "a binary field of " + std::to_string(n) + " bytes is not supported";
    const int length = std::min(field.length > 0 ? field.length : 18, 18);
    std::string digits;
    bool negative;
    if (std::string why = digitsOf(text, length, field.decimals, digits, negative); !why.empty()) return why;
    const unsigned long long magnitude = std::stoull(digits);
    const unsigned long long limit = n == 8 ? (1ULL << 63) : (1ULL << (8 * n - 1));
    if (magnitude > limit || (!negative && magnitude == limit))
        return quoted(text) + " does not fit a binary field of " + std::to_string(n) + " bytes";
    const unsigned long long bits = negative ? ~magnitude + 1 : magnitude;
    for (std::size_t i = 0; i < n; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * (n - 1 - i)));
    return "";
}

// UTF-8 text in `ccsid`, blank-padded to `length` bytes with the target's
// blank. Returns why not, or "".
std::string putText(const std::string& text, unsigned char* at, std::size_t length, int ccsid) {
    if (ccsid == kBinaryCcsid) {
        std::string bytes;
        if (!bytesOfHex(text, bytes)) return quoted(text) + " is not hex digits (a field of CCSID 65535)";
        if (bytes.size() > length) return quoted(text) + " is longer than the field (" + std::to_string(length) + " bytes)";
        bytes.append(length - bytes.size(), '\0');
        std::memcpy(at, bytes.data(), length);
        return "";
    }
    auto convert = [ccsid](const std::string& from, std::string& to) {
        std::vector<unsigned char> target(from.size() * 4 + 16);
        std::uint32_t errors = 0, firstError = 0, written = 0;
        const int rc = FVDCXL_Convert(kUtf8, static_cast<std::uint32_t>(ccsid),
                                      reinterpret_cast<const unsigned char*>(from.data()), target.data(),
                                      static_cast<std::uint32_t>(from.size()), static_cast<std::uint32_t>(target.size()),
                                      &errors, &firstError, &written);
        to.assign(reinterpret_cast<const char*>(target.data()), written);
        return rc;
    };
    std::string converted, blank;
    if (!text.empty()) {
        const int rc = convert(text, converted);
        if (rc == FVDCXL_SOME_NOT_CONVERTED) return quoted(text) + " holds characters CCSID " + std::to_string(ccsid) + " lacks";
        if (rc != FVDCXL_OK) return "text cannot be converted to CCSID " + std::to_string(ccsid) + " (code " + std::to_string(rc) + ")";
    }
    if (converted.size() > length)
        return quoted(text) + " is longer than the field (" + std::to_string(length) + " bytes in CCSID " +
               std::to_string(ccsid) + ")";
    if (convert(" ", blank) != FVDCXL_OK || blank.empty()) return "no blank in CCSID " + std::to_string(ccsid);
    std::memcpy(at, converted.data(), converted.size());
    for (std::size_t i = converted.size(); i < length; ++i) at[i] = static_cast<unsigned char>(blank[(i - converted.size()) % blank.size()]);
    return "";
}

}  // namespace

std::string recordText(const unsigned char* record, std::size_t length, int ccsid) {
    std::string text;
    recordTextInto(text, record, length, ccsid);
    return text;
}

void recordTextInto(std::string& out, const unsigned char* record, std::size_t length, int ccsid) {
    out.clear();
    if (ccsid == kBinaryCcsid) {
        out = hexOf(std::string(reinterpret_cast<const char*>(record), length));
        return;
    }
    appendPrintableText(out, record, length, static_cast<std::uint32_t>(ccsid));
    out.erase(out.find_last_not_of(' ') + 1);
}

std::string putRecordText(const std::string& text, unsigned char* record, std::size_t length, int ccsid) {
    return putText(text, record, length, ccsid);
}

std::string quoted(const std::string& value) {
    constexpr std::size_t kShown = 60;
    if (value.size() <= kShown) return "'" + value + "'";
    // Cut before a character, never inside one of UTF-8's sequences.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return "'" + value.substr(0, cut) + "...' (" + std::to_string(value.size()) + " bytes)";
}

std::string fieldText(const FieldDescription& field, const unsigned char* record, int jobCcsid) {
    std::string text;
    fieldTextInto(text, field, record, jobCcsid);
    return text;
}

void fieldTextInto(std::string& out, const FieldDescription& field, const unsigned char* record, int jobCcsid) {
    const unsigned char* at = record + field.offset;
    switch (field.kind) {
    case FieldKind::kZoned: out = zonedText(field, at); return;
    case FieldKind::kPacked: out = packedText(field, at); return;
    case FieldKind::kBinary: out = binaryText(field, at); return;
    case FieldKind::kCharacter:
    case FieldKind::kDateTime:
        recordTextInto(out, at, static_cast<std::size_t>(field.bytes), field.ccsid > 0 ? field.ccsid : jobCcsid);
        return;
    case FieldKind::kOther: break;
    }
    out = hexShown(at, static_cast<std::size_t>(field.bytes));
}

std::string putFieldText(const FieldDescription& field, const std::string& text, unsigned char* record, int jobCcsid) {
    unsigned char* at = record + field.offset;
    switch (field.kind) {
    case FieldKind::kZoned: return putZoned(field, text, at);
    case FieldKind::kPacked: return putPacked(field, text, at);
    case FieldKind::kBinary: return putBinary(field, text, at);
    case FieldKind::kCharacter:
    case FieldKind::kDateTime:
        return putText(text, at, static_cast<std::size_t>(field.bytes), field.ccsid > 0 ? field.ccsid : jobCcsid);
    case FieldKind::kOther: break;
    }
    // Hex digits, alone or as hlx read shows them: X'C1C2'.
    const bool shownAsHex = text.size() >= 3 && (text[0] == 'X' || text[0] == 'x') && text[1] == '\'' && text.back() == '\'';
    std::string bytes;
    // The digits must fill the field exactly; nothing is padded for this kind.
    if (!bytesOfHex(shownAsHex ? text.substr(2, text.size() - 3) : text, bytes) ||
        bytes.size() != static_cast<std::size_t>(field.bytes))
        return "a field of this type takes " + std::to_string(field.bytes) + " bytes as hex digits";
    std::memcpy(at, bytes.data(), bytes.size());
    return "";
}

}  // namespace hlx::cli
