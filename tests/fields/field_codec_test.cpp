// The record codec through hlx4flds.h: each type's bytes as the host keeps
// them, computed by hand from the formats (zoned: zone F, last zone the
// sign, C/F + / D -; packed: a digit a nibble, the last nibble the sign;
// binary: big-endian two's complement) and CCSID 37's code chart, and the
// checks of a value written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hlx4flds.h"

namespace {

// Builds a field descriptor from zero, so its offset is 0 and its date format and separator are
// empty unless a caller sets them. The length counts digits or characters while bytes is the
// storage, and the two can differ: 7 packed digits and their sign nibble take 4 bytes.
HlxfField field(int type, int length, int decimals, int bytes, int ccsid = 37) {
    HlxfField f{};
    std::strcpy(f.name, "F");
    f.type = type;
    f.length = length;
    f.decimals = decimals;
    f.byteLength = bytes;
    f.ccsid = ccsid;
    return f;
}

// One byte holds one character of a date or time, so the byte count also serves as the length. The
// format is copied without a bound and must fit the descriptor's array.
HlxfField dateTime(int type, const char* format, char separator, int bytes) {
    HlxfField f = field(type, bytes, 0, bytes);
    std::strcpy(f.dateFormat, format);
    f.separator = separator;
    return f;
}

// Writes text into a record prefilled with 0xEE, so a byte the codec leaves untouched shows up in
// the comparison. Only the bytes from the field's offset on are returned, whatever the return
// code, so a caller that expects success has to look at rc as well.
std::vector<unsigned char> bytesOf(const HlxfField& f, const std::string& text, int* rc = nullptr) {
    std::vector<unsigned char> record(static_cast<std::size_t>(f.offset + f.byteLength), 0xEE);
    const int code = HLXF_Text_To_Field(&f, text.data(), text.size(), 37, record.data());
    if (rc) *rc = code;
    return std::vector<unsigned char>(record.begin() + f.offset, record.end());
}

// The string is built from the length the codec reports, which keeps control characters in place.
// The text must fit the 256 bytes here: a buffer that is too small still gets the full length
// reported. Fields passed to it have offset 0, so their bytes are also the whole record.
std::string textOf(const HlxfField& f, const std::vector<unsigned char>& bytes, int* rc = nullptr) {
    char text[256];
    int length = 0;
    const int code = HLXF_Field_To_Text(&f, bytes.data() - f.offset, 37, text, sizeof text, &length);
    if (rc) *rc = code;
    return std::string(text, static_cast<std::size_t>(length));
}

// Fetches the codec's message for the last error; call it before another codec call can replace
// the text.
std::string lastError() {
    char text[512];
    HLXF_Last_Error_Text(text, sizeof text);
    return text;
}

using Bytes = std::vector<unsigned char>;

// The text read back is a normal form, not the input: "7" with 2 decimals returns as "7.00" and
// "+0" as "0". Binary fields hold the value scaled by their decimals, so -1.5 with 2 decimals is
// -150, or 65536 - 150 = 0xFF6A. Four packed digits and a sign make five nibbles, hence the
// leading zero nibble in 01 23 4F.
TEST(FieldCodec, NumbersBecomeTheHostsBytesAndBack) {
    const struct {
        HlxfField field;
        const char* text;
        Bytes bytes;
        const char* readBack;
    } cases[] = {
        {field(HLXF_TYPE_ZONED, 5, 2, 5), "-12.34", {0xF0, 0xF1, 0xF2, 0xF3, 0xD4}, "-12.34"},
        {field(HLXF_TYPE_ZONED, 5, 2, 5), "7", {0xF0, 0xF0, 0xF7, 0xF0, 0xF0}, "7.00"},
        {field(HLXF_TYPE_ZONED, 3, 0, 3), "+0", {0xF0, 0xF0, 0xF0}, "0"},
        {field(HLXF_TYPE_PACKED, 7, 2, 4), "-12345.67", {0x12, 0x34, 0x56, 0x7D}, "-12345.67"},
        {field(HLXF_TYPE_PACKED, 5, 0, 3), "1", {0x00, 0x00, 0x1F}, "1"},
        {field(HLXF_TYPE_PACKED, 4, 0, 3), "1234", {0x01, 0x23, 0x4F}, "1234"},  // an even number of digits
        {field(HLXF_TYPE_PACKED, 3, 3, 2), "-.5", {0x50, 0x0D}, "-0.500"},
        {field(HLXF_TYPE_BINARY, 9, 0, 4), "-2", {0xFF, 0xFF, 0xFF, 0xFE}, "-2"},
        {field(HLXF_TYPE_BINARY, 4, 2, 2), "-1.5", {0xFF, 0x6A}, "-1.50"},  // -150
        // 999999999999999999 is 0x0DE0B6B3A763FFFF; its negative 2^64 less that.
        {field(HLXF_TYPE_BINARY, 18, 0, 8), "-999999999999999999", {0xF2, 0x1F, 0x49, 0x4C, 0x58, 0x9C, 0x00, 0x01},
         "-999999999999999999"},
        {field(HLXF_TYPE_BINARY, 4, 0, 2), "-9999", {0xD8, 0xF1}, "-9999"},
    };
    // Reading starts from the expected bytes rather than those just written, so a mistake made
    // alike in both directions cannot cancel itself out.
    for (const auto& c : cases) {
        int rc = -1;
        EXPECT_EQ(bytesOf(c.field, c.text, &rc), c.bytes) << c.text;
        EXPECT_EQ(rc, HLXF_OK) << c.text << ": " << lastError();
        EXPECT_EQ(textOf(c.field, c.bytes, &rc), c.readBack) << c.text;
        EXPECT_EQ(rc, HLXF_OK);
    }
}

// Every sign the host may keep reads back; bytes that are no number of
// the type read as their hex.
TEST(FieldCodec, HostSignsAndBytesThatAreNoNumber) {
    // The cases below keep pointers to these two descriptors, so they must outlive the table.
    const HlxfField zoned = field(HLXF_TYPE_ZONED, 2, 0, 2), packed = field(HLXF_TYPE_PACKED, 3, 0, 2);
    // As signs, A, C and F read as plus, B and D as minus. The hex cases break one rule each: 0x42
    // and the final 4 of 0x1234 have no sign where one belongs, 0xFA and 0x1A have the digit
    // nibble A. A negative zero loses its sign.
    const struct {
        const HlxfField* field;
        Bytes bytes;
        const char* text;
        int rc;
    } cases[] = {
        {&zoned, {0xF1, 0xC2}, "12", HLXF_OK},   {&zoned, {0xF1, 0xA2}, "12", HLXF_OK},
        {&zoned, {0xF1, 0xB2}, "-12", HLXF_OK},  {&zoned, {0xF1, 0xD2}, "-12", HLXF_OK},
        {&zoned, {0xF1, 0x42}, "X'F142'", HLXF_SHOWN_AS_HEX},  {&zoned, {0xFA, 0xF2}, "X'FAF2'", HLXF_SHOWN_AS_HEX},
        {&packed, {0x12, 0x3C}, "123", HLXF_OK}, {&packed, {0x12, 0x3F}, "123", HLXF_OK},
        {&packed, {0x12, 0x3B}, "-123", HLXF_OK}, {&packed, {0x12, 0x34}, "X'1234'", HLXF_SHOWN_AS_HEX},
        {&packed, {0x1A, 0x3F}, "X'1A3F'", HLXF_SHOWN_AS_HEX}, {&zoned, {0xF0, 0xD0}, "0", HLXF_OK},  // no "-0"
    };
    // HLXF_SHOWN_AS_HEX still delivers text, so the text is checked along with the code.
    for (const auto& c : cases) {
        int rc = -1;
        EXPECT_EQ(textOf(*c.field, c.bytes, &rc), c.text);
        EXPECT_EQ(rc, c.rc) << c.text;
    }
}

// Digits are counted on each side of the point: 5 digits with 2 decimals leave 3 before it, so
// "1234" is refused. Binary fields have two limits: 10000 would fit 2 bytes but exceeds 4 digits,
// while 2147483648 has its 10 digits but is one more than 4 signed bytes hold. HLXF_TYPE_OTHER
// wants exactly its byte count, so one byte for two is refused.
TEST(FieldCodec, TextThatDoesNotFitIsRefusedWithItsReason) {
    const struct {
        HlxfField field;
        std::string text;
        int rc;
        const char* says;
    } cases[] = {
        {field(HLXF_TYPE_ZONED, 5, 2, 5), "1.234", HLXF_TOO_MANY_DECIMALS, "'1.234' has more than 2 decimal positions"},
        {field(HLXF_TYPE_ZONED, 5, 2, 5), "1234", HLXF_TOO_MANY_DIGITS, "'1234' does not fit 5 digits with 2 decimal positions"},
        {field(HLXF_TYPE_PACKED, 5, 0, 3), "12a", HLXF_NOT_A_NUMBER, "not a number: '12a'"},
        {field(HLXF_TYPE_PACKED, 5, 0, 3), "", HLXF_NOT_A_NUMBER, "not a number: ''"},
        {field(HLXF_TYPE_PACKED, 5, 0, 3), "1.2.3", HLXF_NOT_A_NUMBER, "not a number"},
        {field(HLXF_TYPE_BINARY, 4, 0, 2), "10000", HLXF_TOO_MANY_DIGITS, "'10000' does not fit 4 digits"},
        {field(HLXF_TYPE_BINARY, 10, 0, 4), "2147483648", HLXF_TOO_MANY_DIGITS, "does not fit a binary field of 4 bytes"},
        {field(HLXF_TYPE_BINARY, 9, 0, 3), "1", HLXF_UNSUPPORTED, "a binary field of 3 bytes is not supported"},
        {field(HLXF_TYPE_CHARACTER, 3, 0, 3), "ABCD", HLXF_TOO_LONG, "'ABCD' is longer than the field (3 bytes in CCSID 37)"},
        {field(HLXF_TYPE_CHARACTER, 3, 0, 3), "\xE2\x82\xAC", HLXF_MISSING_CHARACTER, "holds characters CCSID 37 lacks"},
        {field(HLXF_TYPE_CHARACTER, 2, 0, 2, 65535), "C1C2C3", HLXF_TOO_LONG, "is longer than the field (2 bytes)"},
        {field(HLXF_TYPE_CHARACTER, 2, 0, 2, 65535), "C1G2", HLXF_NOT_HEX, "is not hex digits"},
        {field(HLXF_TYPE_OTHER, 2, 0, 2), "C1", HLXF_NOT_HEX, "takes 2 bytes as hex digits"},
        {field(HLXF_TYPE_ZONED, 7, 0, 7), std::string(1 << 16, '9'), HLXF_TOO_MANY_DIGITS, "...' (65536 bytes) does not fit"},
    };
    // Only the code and the message matter here, so the bytes are dropped.
    for (const auto& c : cases) {
        int rc = -1;
        bytesOf(c.field, c.text, &rc);
        EXPECT_EQ(rc, c.rc) << c.says;
        EXPECT_NE(lastError().find(c.says), std::string::npos) << lastError();
        // The message quotes just the start of a long text: the 65536 nines must not swell it.
        EXPECT_LT(lastError().size(), 200u);
    }
}

// Character data in CCSID 37: A C1, B C2, blank 40, TAB 05, LF 25, CR 0D,
// é 51, ¬ 5F. Trailing blanks go; everything else, controls too, stays.
TEST(FieldCodec, CharactersKeepEveryCharacter) {
    // The first text is 7 bytes of UTF-8 but 6 characters, as é takes two bytes; in CCSID 37 it
    // fills 6 bytes and two blanks pad the field to 8.
    const HlxfField name = field(HLXF_TYPE_CHARACTER, 8, 0, 8);
    EXPECT_EQ(bytesOf(name, "A\tB\n\r\xC3\xA9"), (Bytes{0xC1, 0x05, 0xC2, 0x25, 0x0D, 0x51, 0x40, 0x40}));
    EXPECT_EQ(textOf(name, {0xC1, 0x05, 0xC2, 0x25, 0x0D, 0x51, 0x40, 0x40}), "A\tB\n\r\xC3\xA9");
    // Only trailing blanks are cut; the leading one belongs to the value.
    EXPECT_EQ(textOf(name, {0x40, 0xC1, 0x5F, 0x40, 0x40, 0x40, 0x40, 0x40}), " A\xC2\xAC");
    // Empty text is a valid character value and becomes all blanks, whereas a numeric field
    // refuses it.
    EXPECT_EQ(bytesOf(name, ""), Bytes(8, 0x40));
    // The job's CCSID stands in for a field without one.
    const HlxfField unsaid = field(HLXF_TYPE_CHARACTER, 2, 0, 2, 0);
    // The field's CCSID is 0, so the 37 that bytesOf passes to the call decides the bytes.
    EXPECT_EQ(bytesOf(unsaid, "AB"), (Bytes{0xC1, 0xC2}));
    // CCSID 65535: the bytes as hex, zero-padded.
    const HlxfField binary = field(HLXF_TYPE_CHARACTER, 3, 0, 3, 65535);
    EXPECT_EQ(bytesOf(binary, "c1 C2"), (Bytes{0xC1, 0xC2, 0x00}));
    // Hex of a CCSID 65535 field comes back bare, with its trailing zero byte kept.
    EXPECT_EQ(textOf(binary, {0xC1, 0xC2, 0x00}), "C1C200");
    const HlxfField other = field(HLXF_TYPE_OTHER, 2, 0, 2);
    // The X'...' form that reading produces is accepted for writing too, so such a value survives
    // a round trip.
    EXPECT_EQ(bytesOf(other, "X'0A0B'"), (Bytes{0x0A, 0x0B}));
    int rc = -1;
    EXPECT_EQ(textOf(other, {0x0A, 0x0B}, &rc), "X'0A0B'");
    EXPECT_EQ(rc, HLXF_SHOWN_AS_HEX);
}

// Dates and times in their formats and separators: the bytes are their
// characters in CCSID 37 (digits F0-F9, "-" 60, "/" 61, "." 4B, ":" 7A).
TEST(FieldCodec, DatesAndTimesAreCheckedInTheirFormat) {
    // Leap years follow the full calendar rule: 2100 divides by 100 but not by 400, so it has no
    // 29 February. A *JUL date is year and day of year, where 366 needs a leap year and 000 is out
    // of range. The separator must be the field's own, 24.00.00 counts as a time, a blank cannot
    // stand for a leading zero, and a timestamp needs its fraction.
    const struct {
        HlxfField field;
        const char* text;
        bool valid;
    } cases[] = {
        {dateTime(HLXF_TYPE_DATE, "*ISO", '-', 10), "2024-02-29", true},
        {dateTime(HLXF_TYPE_DATE, "*ISO", '-', 10), "2100-02-29", false},
        {dateTime(HLXF_TYPE_DATE, "*USA", '/', 10), "12/31/1999", true},
        {dateTime(HLXF_TYPE_DATE, "*USA", '/', 10), "31/12/1999", false},
        {dateTime(HLXF_TYPE_DATE, "*EUR", '.', 10), "31.12.1999", true},
        {dateTime(HLXF_TYPE_DATE, "*EUR", '.', 10), "31-12-1999", false},
        {dateTime(HLXF_TYPE_DATE, "*MDY", '/', 8), "02/29/40", true},   // 1940, a leap year
        {dateTime(HLXF_TYPE_DATE, "*YMD", '-', 8), "39-02-29", false},  // 2039 is none
        {dateTime(HLXF_TYPE_DATE, "*JUL", '/', 6), "24/366", true},
        {dateTime(HLXF_TYPE_DATE, "*JUL", '/', 6), "23/366", false},
        {dateTime(HLXF_TYPE_DATE, "*JUL", '/', 6), "23/000", false},
        {dateTime(HLXF_TYPE_TIME, "*HMS", ':', 8), "23:59:59", true},
        {dateTime(HLXF_TYPE_TIME, "*HMS", ':', 8), "23.59.59", false},
        {dateTime(HLXF_TYPE_TIME, "*ISO", '.', 8), "24.00.00", true},
        {dateTime(HLXF_TYPE_TIME, "*ISO", '.', 8), " 1.00.00", false},
        {dateTime(HLXF_TYPE_TIMESTAMP, "*ISO", 0, 26), "2024-02-29-23.59.59.123456", true},
        {dateTime(HLXF_TYPE_TIMESTAMP, "*ISO", 0, 26), "2024-02-29-23.59.59", false},
    };
    for (const auto& c : cases) {
        int rc = -1;
        const Bytes bytes = bytesOf(c.field, c.text, &rc);
        EXPECT_EQ(rc, c.valid ? HLXF_OK : HLXF_NOT_A_DATE_TIME) << c.field.dateFormat << " " << c.text << ": " << lastError();
        // A refused text leaves no value to read back.
        if (c.valid) {
            EXPECT_EQ(textOf(c.field, bytes), c.text);
        }
    }
    // Exact bytes are pinned because a round trip alone would also pass if writing and reading
    // shared a wrong character mapping.
    EXPECT_EQ(bytesOf(dateTime(HLXF_TYPE_DATE, "*USA", '/', 10), "12/31/1999"),
              (Bytes{0xF1, 0xF2, 0x61, 0xF3, 0xF1, 0x61, 0xF1, 0xF9, 0xF9, 0xF9}));
    EXPECT_EQ(bytesOf(dateTime(HLXF_TYPE_TIME, "*HMS", ':', 8), "23:59:59"),
              (Bytes{0xF2, 0xF3, 0x7A, 0xF5, 0xF9, 0x7A, 0xF5, 0xF9}));
}

// The empty value of each type: blanks (40), zero, a date's first day.
TEST(FieldCodec, ClearWritesEachTypesEmptyValue) {
    // A date's first day depends on its format: *ISO starts at 0001-01-01, but the two-digit year
    // of *MDY starts at 1940, giving "01/01/40". Numeric zeros carry the sign F, as in 00 0F.
    const struct {
        HlxfField field;
        Bytes bytes;
    } cases[] = {
        {field(HLXF_TYPE_CHARACTER, 3, 0, 3), {0x40, 0x40, 0x40}},
        {field(HLXF_TYPE_PACKED, 3, 0, 2), {0x00, 0x0F}},
        {field(HLXF_TYPE_ZONED, 2, 1, 2), {0xF0, 0xF0}},
        {field(HLXF_TYPE_BINARY, 4, 0, 2), {0x00, 0x00}},
        {dateTime(HLXF_TYPE_DATE, "*ISO", '-', 10), {0xF0, 0xF0, 0xF0, 0xF1, 0x60, 0xF0, 0xF1, 0x60, 0xF0, 0xF1}},
        {dateTime(HLXF_TYPE_DATE, "*MDY", '/', 8), {0xF0, 0xF1, 0x61, 0xF0, 0xF1, 0x61, 0xF4, 0xF0}},
        {dateTime(HLXF_TYPE_TIME, "*ISO", '.', 8), {0xF0, 0xF0, 0x4B, 0xF0, 0xF0, 0x4B, 0xF0, 0xF0}},
        {field(HLXF_TYPE_OTHER, 2, 0, 2), {0x00, 0x00}},
    };
    // The 0xEE fill makes any byte that clearing skips differ from the expected ones.
    for (const auto& c : cases) {
        Bytes record(c.bytes.size(), 0xEE);
        EXPECT_EQ(HLXF_Clear_Field(&c.field, 37, record.data()), HLXF_OK);
        EXPECT_EQ(record, c.bytes) << c.field.type;
    }
}

TEST(FieldCodec, ArgumentsAndBuffersAreChecked) {
    const HlxfField name = field(HLXF_TYPE_CHARACTER, 4, 0, 4);
    const unsigned char record[] = {0xC1, 0xC2, 0xC3, 0xC4};
    char small[3];
    int length = 0;
    // Four characters and the terminating zero need 5 bytes, and only 3 are offered. The length is
    // still set to 4, so a caller can learn the size it needs.
    EXPECT_EQ(HLXF_Field_To_Text(&name, record, 37, small, sizeof small, &length), HLXF_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 4);
    EXPECT_GE(HLXF_Text_Size(&name), 5);
    EXPECT_EQ(HLXF_Field_To_Text(nullptr, record, 37, small, sizeof small, &length), HLXF_BAD_ARGUMENT);
    EXPECT_EQ(HLXF_Text_To_Field(&name, nullptr, 1, 37, nullptr), HLXF_BAD_ARGUMENT);
    EXPECT_EQ(HLXF_Describe_File("HALIX", nullptr, "F", nullptr, nullptr), HLXF_BAD_ARGUMENT);
    HlxfFormat empty{};
    // Freeing a zeroed format or a null pointer has to be harmless; the test passes this point
    // simply by returning.
    HLXF_Free_Format(&empty);
    HLXF_Free_Format(nullptr);
    // An offset places the field in its record.
    HlxfField second = name;
    // Offset 2 with 2 bytes selects C3 C4, read as "CD". The copied length stays 4, so it is the
    // byte length that bounds what is read.
    second.offset = 2;
    second.byteLength = 2;
    char text[8];
    // The assertion stops the test on failure, since the text buffer would otherwise be compared
    // uninitialised.
    ASSERT_EQ(HLXF_Field_To_Text(&second, record, 37, text, sizeof text, &length), HLXF_OK);
    EXPECT_STREQ(text, "CD");
}

}  // namespace
