// UCS-2 (13488, 61952) and UTF-16 (1200) text through the string and field
// functions: 2-byte units, a 0x0000 terminator, U+0020 as the blank, whole
// characters kept or refused, fields of odd length refused. Run with each
// conversion library.
#include <gtest/gtest.h>

#include <string>

#include "conversion_fixture.h"
#include "platform/environment.h"

namespace hlx::test {
namespace {

using namespace std::string_literals;

class Ucs2Text : public BothLibraries {};

TEST_P(Ucs2Text, StringsEndAtTheFirstZeroUnit) {
    // "AB": both characters have a zero high byte.
    std::string buffer = "\0A\0B\0\0##"s;
    EXPECT_EQ(WVCR_Convert_String_From_Ccsid(buffer.data(), static_cast<int>(buffer.size()), 13488), 0);
    EXPECT_EQ(buffer.substr(0, 3), "AB\0"s);

    std::string text = "AB\0###"s;
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(text.data(), 6, 13488), 0);
    EXPECT_EQ(text, "\0A\0B\0\0"s);

    // The result and its 2-byte terminator need 6 bytes.
    std::string tight = "AB\0##"s;
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(tight.data(), 5, 13488), WVCR_CONVERT_TOO_LONG);
    EXPECT_EQ(tight, "AB\0##"s);

    // No 0x0000 unit inside the buffer: the zero bytes across two units end nothing.
    std::string unterminated = "\x20\0\0A"s;
    EXPECT_EQ(WVCR_Convert_String_From_Ccsid(unterminated.data(), 4, 13488), WVCR_CONVERT_TOO_LONG);
}

TEST_P(Ucs2Text, CountedStringsBetweenCcsids) {
    // U+2000 and U+0041: two zero bytes meet across the units, no terminator.
    std::string buffer = "\x20\0\0A\0\0"s;
    int length = -1;
    EXPECT_EQ(WVCR_Convert_String_From_Ccsid_To_Ccsid(buffer.data(), 6, &length, 13488, 61952), 0);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(buffer.substr(0, 4), "\x20\0\0A"s);

    std::string host = "\0A\0B\0\0"s;
    EXPECT_EQ(WVCR_Convert_String_From_Ccsid_To_Ccsid(host.data(), 6, &length, 13488, 37), 0);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(host.substr(0, 2), "\xC1\xC2");

    // Into UCS-2 the result needs room for a 2-byte terminator.
    std::string tight = "\xC1\xC2\0##"s;
    EXPECT_EQ(WVCR_Convert_String_From_Ccsid_To_Ccsid(tight.data(), 5, &length, 37, 13488), WVCR_CONVERT_TOO_LONG);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(tight, "\xC1\xC2\0##"s);
}

TEST_P(Ucs2Text, ResultLengthIsStoredWhenTheConversionFails) {
    std::string buffer = "abc\0"s;
    int length = -1;
    EXPECT_EQ(WVCR_Convert_String_From_Ccsid_To_Ccsid(buffer.data(), 4, &length, 1252, 9999),
              WVCR_CONVERT_UNSUPPORTED);
    EXPECT_EQ(length, 0);
    std::string ellipsis = "a\x85z\0"s;  // ... is no character of 37
    length = -1;
    EXPECT_EQ(WVCR_Convert_String_From_Ccsid_To_Ccsid(ellipsis.data(), 4, &length, 1252, 37),
              WVCR_CONVERT_NOT_CONVERTED);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(ellipsis, "a\x85z\0"s);
}

TEST_P(Ucs2Text, FieldsArePaddedWithU0020) {
    std::string field = "A\0xxxxxx#"s;
    EXPECT_EQ(WVCR_Convert_BPString_To_Ccsid(field.data(), 8, 13488), 0);
    EXPECT_EQ(field, "\0A\0 \0 \0 #"s);

    EXPECT_EQ(WVCR_Convert_BPString_From_Ccsid(field.data(), 8, 13488), 0);
    EXPECT_EQ(field, "A       #"s);

    // A field full of characters, the first with a zero high byte.
    std::string full = "\0A\0B\0C\0D"s;
    EXPECT_EQ(WVCR_Convert_BPString_From_Ccsid(full.data(), 8, 61952), 0);
    EXPECT_EQ(full, "ABCD    ");
}

TEST_P(Ucs2Text, FieldsKeepWholeCharacters) {
    // Five characters need 10 bytes of an 8-byte field: refused, unchanged.
    std::string five = "ABCDE\0\0\0"s;
    EXPECT_EQ(WVCR_Convert_BPString_To_Ccsid(five.data(), 8, 13488), WVCR_CONVERT_TOO_LONG);
    EXPECT_EQ(five, "ABCDE\0\0\0"s);
    // Four characters and four blanks: the blanks give way, whole units.
    std::string four = "ABCD    ";
    EXPECT_EQ(WVCR_Convert_BPString_To_Ccsid(four.data(), 8, 13488), 0);
    EXPECT_EQ(four, "\0A\0B\0C\0D"s);
}

TEST_P(Ucs2Text, FieldsOfOddLengthAreRefused) {
    std::string field = "ABC\0\0\0\0"s;
    EXPECT_EQ(WVCR_Convert_BPString_To_Ccsid(field.data(), 7, 13488), WVCR_CONVERT_ODD_LENGTH);
    EXPECT_EQ(WVCR_Convert_BPString_From_Ccsid(field.data(), 7, 61952), WVCR_CONVERT_ODD_LENGTH);
    EXPECT_EQ(field, "ABC\0\0\0\0"s);
}

TEST_P(Ucs2Text, Utf16Workstation) {
    platform::setEnv("HLX_ANSI_CODEPAGE", "1200");
    U2 ccsid = 0;
    EXPECT_EQ(WVCR_Get_Workstation_Ccsid(&ccsid), 0);
    EXPECT_EQ(ccsid, 1200);

    std::string text = "\0A\0\xFC\0\0"s;  // "Aü"
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(text.data(), 6, 273), 0);
    EXPECT_EQ(text.substr(0, 3), "\xC1\xD0\0"s);

    std::string field = "\xC1\xC2\x40\x40\x40\x40"s;
    EXPECT_EQ(WVCR_Convert_BPString_From_Ccsid(field.data(), 6, 37), 0);
    EXPECT_EQ(field, "\0A\0B\0 "s);
    EXPECT_EQ(WVCR_Convert_BPString_To_Ccsid(field.data(), 6, 37), 0);
    EXPECT_EQ(field, "\xC1\xC2\x40\x40\x40\x40"s);
}

HLX_WITH_BOTH_LIBRARIES(Ucs2Text);

}  // namespace
}  // namespace hlx::test
