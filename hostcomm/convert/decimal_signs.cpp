/*
 * Rewrites zones and sign nibbles in place and keeps the digits. The last byte alone carries the
 * sign: the packed functions touch nothing else, while the zoned ones also set the zone of each
 * byte before it.
 */
#include "convert/decimal_signs.h"

#include <cstdio>
#include <string>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"

namespace hlx {
namespace {

[[noreturn]] void raiseInvalidSign(unsigned char byte) {
    char rendered[8];
    // X'C1' takes five characters and the NUL, which fits the eight bytes.
    std::snprintf(rendered, sizeof rendered, "X'%02X'", byte);
    const std::string text = diag::messageText(msg::kInvalidSign, {rendered});
    diag::errorLog().writeLine(text);
    HLX_RAISE(DdmInvalidSignZone(text, msg::kInvalidSign));
}

}  // namespace

void zonedToWorkstation(unsigned char* field, std::size_t length) {
    if (length == 0) return;
    unsigned char& last = field[length - 1];
    // Runs before the sign is checked, so after an invalid sign these bytes are already in
    // workstation form.
    for (std::size_t i = 0; i + 1 < length; ++i) field[i] = static_cast<unsigned char>(0x30 | (field[i] & 0x0F));
    const unsigned char digit = last & 0x0F;
    // F1 F2 D3 (-123) becomes 31 32 73, and F1 F2 C3 becomes 31 32 33.
    switch (last >> 4) {
        case 0xA: case 0xC: case 0xE: case 0xF: last = static_cast<unsigned char>(0x30 | digit); break;
        case 0xB: case 0xD: last = static_cast<unsigned char>(0x70 | digit); break;
        default: raiseInvalidSign(last);
    }
}

void zonedToHost(unsigned char* field, std::size_t length) {
    if (length == 0) return;
    for (std::size_t i = 0; i + 1 < length; ++i) field[i] |= 0xF0;
    unsigned char& last = field[length - 1];
    // Bit 0x40 tells zone 7 from zone 3: 0x73 gives 0xD3, 0x33 gives 0xF3. Host zone F has the bit
    // too, so a second run would turn 0xF3 into 0xD3.
    const bool negative = (last & 0x40) != 0;
    last = static_cast<unsigned char>((negative ? 0xD0 : 0xF0) | (last & 0x0F));
}

void packedToWorkstation(unsigned char* field, std::size_t length) {
    if (length == 0) return;
    unsigned char& last = field[length - 1];
    const unsigned char high = last & 0xF0;
    switch (last & 0x0F) {
        case 0xA: case 0xE: case 0xF: last = high | 0x0C; break;
        case 0xB: case 0xD: last = high | 0x0D; break;
        default: raiseInvalidSign(last);  // digits, and 0xC already in workstation form
    }
}

void packedToHost(unsigned char* field, std::size_t length) {
    if (length == 0) return;
    unsigned char& last = field[length - 1];
    const unsigned char high = last & 0xF0;
    // 12 3C becomes 12 3F; the digit 3 in the high nibble stays.
    switch (last & 0x0F) {
        case 0xA: case 0xE: case 0xC: last = high | 0x0F; break;
        case 0xB: case 0xD: last = high | 0x0D; break;
        default: raiseInvalidSign(last);  // digits, and 0xF already in host form
    }
}

}  // namespace hlx
