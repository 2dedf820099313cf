/*
 * Converts customer records between C++ values and the host's bytes. customerRecord joins the
 * encoded fields, customerSlot adds the null map needed for writing, and customerFrom decodes a
 * slot read back.
 */
#include "demo_files.h"

namespace hlx::test::demo {

using ddm::join;

namespace {

// Digits are filled from the right and excess high ones are dropped. The sign replaces the last
// byte's high half: -42 in four digits is F0 F0 F4 D2.
Bytes zoned(long value, std::size_t digits) {
    bool negative = value < 0;
    if (negative) value = -value;
    Bytes out(digits, 0xF0);
    for (std::size_t i = digits; i-- > 0;) {
        out[i] = static_cast<std::uint8_t>(0xF0 | (value % 10));
        value /= 10;
    }
    if (negative) out[digits - 1] = static_cast<std::uint8_t>(0xD0 | (out[digits - 1] & 0x0F));
    return out;
}

Bytes packed(long value, std::size_t digits) {
    bool negative = value < 0;
    if (negative) value = -value;
    std::string text(digits, '0');
    for (std::size_t i = digits; i-- > 0;) {
        text[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    text += negative ? 'D' : 'F';
    // Digits and sign must fill whole bytes, so an even digit count gets a leading zero. -12345 in
    // nine digits becomes 00 00 12 34 5D.
    if (text.size() % 2) text.insert(text.begin(), '0');
    Bytes out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        auto nibble = [](char c) { return static_cast<std::uint8_t>(c >= 'A' ? c - 'A' + 10 : c - '0'); };
        out.push_back(static_cast<std::uint8_t>((nibble(text[i]) << 4) | nibble(text[i + 1])));
    }
    return out;
}

}  // namespace

Bytes customerRecord(const Customer& c) {
    Bytes r = join({zoned(c.number, 6), ebcdic(c.name, 30), ebcdic(c.city, 20), packed(c.balanceCents, 9),
                    ebcdic(c.email.value_or(""), 40)});
    return r;
}

// The increment must be at least 106, or the resize cuts into the record. With 110, zeros fill 101
// to 104 and the map takes 105 to 109, its last byte F1 for a null email.
Bytes customerSlot(const Customer& c, std::size_t increment) {
    Bytes slot = customerRecord(c);
    slot.resize(increment - kCustFields, 0x00);
    for (int i = 0; i < 4; ++i) slot.push_back(0xF0);
    slot.push_back(c.email ? 0xF0 : 0xF1);
    return slot;
}

int zonedValue(const Bytes& bytes, std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (bytes.at(at + i) & 0x0F);
    return (bytes.at(at + digits - 1) >> 4) == 0xD ? -value : value;
}

Bytes customerKey(int number) { return zoned(number, 6); }

Customer customerFrom(const Bytes& slot, std::size_t at) {
    auto text = [&](std::size_t offset, std::size_t length) {
        std::string s = fromEbcdic(slot, at + offset, length);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    Customer c;
    c.number = zonedValue(slot, at, 6);
    c.name = text(6, 30);
    c.city = text(36, 20);
    long cents = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        std::uint8_t b = slot.at(at + 56 + i);
        cents = cents * 10 + (b >> 4);
        if (i < 4) cents = cents * 10 + (b & 0x0F);
        else if ((b & 0x0F) == 0xD) cents = -cents;
    }
    c.balanceCents = cents;
    // The null map is not read, so a null email comes back as text, not as nothing.
    c.email = text(61, 40);
    return c;
}

}  // namespace hlx::test::demo
