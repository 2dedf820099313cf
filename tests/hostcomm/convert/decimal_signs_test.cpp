/*
 * Checks the in-place conversion of zoned and packed decimal fields between host and workstation
 * form, where the last byte carries the sign. A helper runs one conversion on a two-byte field and
 * reports the last byte or a refusal, and the loops feed it every zone, sign nibble or byte value.
 * A refused sign raises an exception and logs message 102, by which time the bytes before it may
 * already be converted. The last test covers longer, one-byte and empty fields.
 */
#include "convert/decimal_signs.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/exceptions.h"
#include "base/message_text.h"
#include "support/log_file.h"

namespace hlx {
namespace {

using Bytes = std::vector<unsigned char>;
using Conversion = void (*)(unsigned char*, std::size_t);

// Runs the conversion on a two-byte field whose last byte is `sign`; returns
// the last byte afterwards, or -1 when the sign was refused (byte unchanged,
// message 102 logged).
int lastByteAfter(Conversion conversion, unsigned char first, unsigned char last, unsigned char* firstAfter) {
    Bytes field = {first, last};
    try {
        conversion(field.data(), field.size());
    } catch (const DdmInvalidSignZone& e) {
        EXPECT_EQ(e.errorId(), 102);
        EXPECT_EQ(field[1], last);
        char rendered[8];
        // The message shows the byte as two hex digits, such as X'43', which takes six characters
        // with the closing null.
        std::snprintf(rendered, sizeof rendered, "X'%02X'", last);
        EXPECT_EQ(test::logText(test::errorLogLines().back()), diag::messageText(102, {rendered}));
        *firstAfter = field[0];
        return -1;
    }
    *firstAfter = field[0];
    // The result is an int so that -1 cannot be mistaken for a byte value.
    return field[1];
}

TEST(DecimalSigns, ZonedHostToWorkstationEveryZone) {
    for (int zone = 0; zone < 16; ++zone) {
        // The zone sits in the high nibble above a fixed digit 3: 0xD3 is negative and becomes
        // 0x73, 0xF3 becomes 0x33, and 0x43 is refused.
        const unsigned char last = static_cast<unsigned char>(zone << 4 | 0x3);
        unsigned char first = 0;
        const int result = lastByteAfter(zonedToWorkstation, 0xF1, last, &first);
        EXPECT_EQ(first, 0x31);  // converted even when the sign is refused
        switch (zone) {
            case 0xA: case 0xC: case 0xE: case 0xF: EXPECT_EQ(result, 0x33) << zone; break;
            case 0xB: case 0xD: EXPECT_EQ(result, 0x73) << zone; break;
            default: EXPECT_EQ(result, -1) << zone;
        }
    }
}

TEST(DecimalSigns, ZonedWorkstationToHostNeverFails) {
    for (int value = 0; value < 256; ++value) {
        unsigned char first = 0;
        const int result = lastByteAfter(zonedToHost, 0x32, static_cast<unsigned char>(value), &first);
        EXPECT_EQ(first, 0xF2);
        // Bit 0x40 alone decides the sign and the low nibble is kept, so 0x73 gives 0xD3 and 0x33
        // gives 0xF3. No byte value is refused in this direction.
        const int expected = ((value & 0x40) ? 0xD0 : 0xF0) | (value & 0x0F);
        EXPECT_EQ(result, expected) << value;
    }
}

TEST(DecimalSigns, PackedEverySignNibble) {
    for (int sign = 0; sign < 16; ++sign) {
        const unsigned char last = static_cast<unsigned char>(0x30 | sign);
        unsigned char first = 0;
        const int toWorkstation = lastByteAfter(packedToWorkstation, 0x12, last, &first);
        EXPECT_EQ(first, 0x12);
        // Starts again from the original byte, not from the workstation result.
        const int toHost = lastByteAfter(packedToHost, 0x12, last, &first);
        // Plus is C on the workstation and F on the host, and each direction refuses the sign it
        // produces itself. Converting 0x3F to the workstation gives 0x3C, and a second pass the
        // same way raises. D stays D both ways.
        switch (sign) {
            case 0xA: case 0xE: EXPECT_EQ(toWorkstation, 0x3C); EXPECT_EQ(toHost, 0x3F); break;
            case 0xB: case 0xD: EXPECT_EQ(toWorkstation, 0x3D); EXPECT_EQ(toHost, 0x3D); break;
            case 0xF: EXPECT_EQ(toWorkstation, 0x3C); EXPECT_EQ(toHost, -1); break;
            case 0xC: EXPECT_EQ(toWorkstation, -1); EXPECT_EQ(toHost, 0x3F); break;
            default: EXPECT_EQ(toWorkstation, -1) << sign; EXPECT_EQ(toHost, -1) << sign;
        }
    }
}

TEST(DecimalSigns, WholeFieldsAndEmptyFields) {
    Bytes zoned = {0xF1, 0xF2, 0xD3};
    zonedToWorkstation(zoned.data(), zoned.size());
    EXPECT_EQ(zoned, (Bytes{0x31, 0x32, 0x73}));
    zonedToHost(zoned.data(), zoned.size());
    EXPECT_EQ(zoned, (Bytes{0xF1, 0xF2, 0xD3}));
    // In a one-byte field the only byte is the sign byte. C and F both become zone 3, so
    // converting this 0x35 back would give 0xF5, not 0xC5.
    Bytes single = {0xC5};
    zonedToWorkstation(single.data(), 1);
    EXPECT_EQ(single, (Bytes{0x35}));
    // Length 0 touches nothing, not even through a null field.
    zonedToWorkstation(nullptr, 0);
    zonedToHost(nullptr, 0);
    packedToWorkstation(nullptr, 0);
    packedToHost(nullptr, 0);
}

}  // namespace
}  // namespace hlx
