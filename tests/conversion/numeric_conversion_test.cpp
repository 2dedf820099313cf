/*
 * Checks the exported functions that convert the signs of zoned and packed decimal fields and
 * those that reverse byte order. The decimal functions work in place, so the tests compare both
 * the return code and the bytes left in the field. Refused signs are also checked through the
 * error log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "conversion_fixture.h"
#include "support/log_file.h"

namespace hlx::test {
namespace {

class NumericConversion : public NlsConversionTest {};

TEST_F(NumericConversion, DecimalFieldsThroughTheExportedFunctions) {
    using Fn = int (*)(char*, int);
    struct Case {
        const char* name;
        Fn fn;
        std::string field, expected;
        int rc;
    };
    // A zoned sign is the high half of the last byte (0xD3 to 0x73), a packed sign its low half
    // (0x3F to 0x3C). With code 9 the last byte stays as it was, but earlier zoned digits are
    // still converted. The X'34' case must stay last, because the check after the loop reads the
    // newest log line.
    const Case cases[] = {
        {"zoned to ascii", WVCR_To_Zoned_Ascii, "\xF1\xF2\xD3", "\x31\x32\x73", 0},
        {"zoned to ascii, positive C", WVCR_To_Zoned_Ascii, "\xF1\xC2", "\x31\x32", 0},
        {"zoned to ascii, bad zone", WVCR_To_Zoned_Ascii, "\xF1\xF2\x43", "\x31\x32\x43", 9},
        {"zoned to ebcdic, negative", WVCR_To_Zoned_Ebcdic, "\x31\x32\x73", "\xF1\xF2\xD3", 0},
        {"zoned to ebcdic, positive", WVCR_To_Zoned_Ebcdic, "\x31\x32\x33", "\xF1\xF2\xF3", 0},
        {"packed to ascii, F", WVCR_To_Packed_Ascii, "\x12\x3F", "\x12\x3C", 0},
        {"packed to ascii, D", WVCR_To_Packed_Ascii, "\x12\x3D", "\x12\x3D", 0},
        {"packed to ascii, C", WVCR_To_Packed_Ascii, "\x12\x3C", "\x12\x3C", 9},
        {"packed to ebcdic, C", WVCR_To_Packed_Ebcdic, "\x12\x3C", "\x12\x3F", 0},
        {"packed to ebcdic, F", WVCR_To_Packed_Ebcdic, "\x12\x3F", "\x12\x3F", 9},
        {"packed to ebcdic, digit", WVCR_To_Packed_Ebcdic, "\x12\x34", "\x12\x34", 9},
    };
    for (const auto& c : cases) {
        // The function overwrites its argument, so each case works on a copy and the table keeps
        // its input.
        std::string field = c.field;
        EXPECT_EQ(c.fn(field.data(), static_cast<int>(field.size())), c.rc) << c.name;
        EXPECT_EQ(field, c.expected) << c.name;
    }
    // The refused signs were logged as message 102 with the sign byte.
    EXPECT_EQ(logText(errorLogLines().back()), "Invalid sign X'34' in the last byte of a decimal field; the field was not converted completely. Check that the record layout matches the host file.");
}

TEST_F(NumericConversion, EmptyAndBadFields) {
    char field[2] = {'\x12', '\x3C'};
    // The sign 0x3C would be refused with 9 here, so a result of 0 shows that a zero length ends
    // the call before the sign is examined. Zero length also wins over a null pointer, while null
    // with a positive length, or a negative length, gives 3.
    EXPECT_EQ(WVCR_To_Packed_Ascii(field, 0), 0);
    EXPECT_EQ(WVCR_To_Zoned_Ascii(nullptr, 0), 0);
    EXPECT_EQ(WVCR_To_Zoned_Ascii(nullptr, 3), 3);
    EXPECT_EQ(WVCR_To_Packed_Ebcdic(field, -1), 3);
    EXPECT_EQ(std::string(field, 2), "\x12\x3C");
}

TEST_F(NumericConversion, ByteSwaps) {
    EXPECT_EQ(WVCR_Swap_U2_Bytes(0x1234), 0x3412);
    EXPECT_EQ(WVCR_Swap_S2_Bytes(static_cast<int16_t>(0x80FF)), static_cast<int16_t>(0xFF80));
    EXPECT_EQ(WVCR_Swap_U4_Bytes(0x01020304u), 0x04030201u);

    // Copying bytes in and out instead of using a number keeps the expected result the same on
    // little-endian and big-endian machines.
    const unsigned char bytes[4] = {1, 2, 3, 4};
    int32_t value = 0;
    std::memcpy(&value, bytes, 4);
    const int32_t swapped = WVCR_Swap_S4_Bytes(value);
    unsigned char out[4];
    std::memcpy(out, &swapped, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "\x04\x03\x02\x01");

    unsigned char f4[4] = {1, 2, 3, 4}, f4out[4] = {};
    EXPECT_EQ(WVCR_Swap_Float4_Bytes(f4, f4out), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(f4out), 4), "\x04\x03\x02\x01");

    unsigned char f8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Source and target are the same buffer, so a plain forward copy would overwrite bytes it
    // still has to read.
    EXPECT_EQ(WVCR_Swap_Float8_Bytes(f8, f8), 0);  // in place
    EXPECT_EQ(std::string(reinterpret_cast<char*>(f8), 8), "\x08\x07\x06\x05\x04\x03\x02\x01");

    EXPECT_EQ(WVCR_Swap_Float8_Bytes(nullptr, f8), 3);
    EXPECT_EQ(WVCR_Swap_Float4_Bytes(f4, nullptr), 3);
}

}  // namespace
}  // namespace hlx::test
