/*
 * Converts text in place between the workstation code page and host CCSIDs and checks the bytes,
 * the return codes and the logged messages. The round trip is written once as a free function and
 * run by two suites: StringConversion, which has the fixture's set-up, and EngineConversion, which
 * uses plain tests without a fixture. Expected bytes come either from ICU at run time or from
 * literals in the test. The remaining cases cover blank-padded fields, results too long for their
 * buffer, bad arguments and the choice of the workstation CCSID. Refused conversions are followed
 * by a look at the buffer, which must still hold the caller's text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "conversion_fixture.h"
#include "icu_text_conversion.h"
#include "support/log_file.h"

namespace hlx::test {
namespace {

class StringConversion : public NlsConversionTest {};

// Every character that 1252 and 37 share: all but the NUL and 0x80-0x9F.
std::string sharedCharacters() {
    // The text starts at byte 1, so index 0x7F holds 0x80, and erasing 0x20 bytes from there takes
    // out exactly 0x80 to 0x9F.
    std::string text = byteRange(1);
    text.erase(0x7F, 0x20);
    return text;
}

// The second conversion works on the output of the first, so the ASSERT on the first return code
// stops the function before host bytes are expected from a failed call.
void expectRoundTrip1252And37MatchesIcu() {
    const std::string text = sharedCharacters();
    const std::string host = icuConvert(kIcu1252, kIcu37, text);
    // Both code pages use one byte a character. A shorter or empty ICU result would weaken the
    // prefix comparison below, so the sizes must agree first.
    ASSERT_EQ(host.size(), text.size());

    // The appended NUL becomes part of the size handed over. Without it the call would have no
    // room for a terminator and return 7.
    std::string buffer = text + '\0';
    ASSERT_EQ(WVCR_Convert_String_To_Ccsid(buffer.data(), static_cast<int>(buffer.size()), 37), 0);
    EXPECT_EQ(buffer.substr(0, host.size()), host);
    EXPECT_EQ(buffer.back(), '\0');

    ASSERT_EQ(WVCR_Convert_String_From_Ccsid(buffer.data(), static_cast<int>(buffer.size()), 37), 0);
    EXPECT_EQ(buffer, text + '\0');
}

TEST_F(StringConversion, RoundTrip1252And37MatchesIcu) { expectRoundTrip1252And37MatchesIcu(); }

// Over TCP/IP (the initial network type) the translation engine converts,
// with the tables generated from ICU.
TEST(EngineConversion, RoundTrip1252And37MatchesIcu) { expectRoundTrip1252And37MatchesIcu(); }

TEST(EngineConversion, BlankPaddedFieldAndUnsupportedPair) {
    // The NUL at index 2 ends the text, so the two x bytes after it are stale and must turn into
    // host blanks (0x40). The # at index 5 lies outside the length of 5 and shows a write past the
    // field.
    char field[6] = {'A', 'b', '\0', 'x', 'x', '#'};
    ASSERT_EQ(WVCR_Convert_BPString_To_Ccsid(field, 5, 37), 0);
    EXPECT_EQ(std::string(field, 6), "\xC1\x82\x40\x40\x40#");
    char buffer[8] = "abc";
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(buffer, sizeof buffer, 9999), 8);
    EXPECT_EQ(logText(errorLogLines().back()), "The conversion from code page 1252 to 9999 is not supported.");
}

TEST_F(StringConversion, BlankPaddedFieldsBothWays) {
    char field[8] = {'A', 'b', '\0', 'x', 'x', '#', '#', '#'};
    ASSERT_EQ(WVCR_Convert_BPString_To_Ccsid(field, 5, 37), 0);
    EXPECT_EQ(std::string(field, 8), "\xC1\x82\x40\x40\x40###");

    // The way back finds no NUL: the three host blanks become three workstation blanks, and the
    // field stays blank-padded instead of regaining its terminator.
    ASSERT_EQ(WVCR_Convert_BPString_From_Ccsid(field, 5, 37), 0);
    EXPECT_EQ(std::string(field, 8), "Ab   ###");

    // A field that starts with a NUL is accepted with 0 but left as it is, not filled with blanks.
    // The expected string needs its explicit length because the literal begins with a NUL.
    char empty[5] = {'\0', 'q', 'q', 'q', 'q'};
    EXPECT_EQ(WVCR_Convert_BPString_To_Ccsid(empty, 5, 37), 0);
    EXPECT_EQ(std::string(empty, 5), std::string("\0qqqq", 5));
}

TEST_F(StringConversion, BlankPaddedFieldTooLongForTheFieldReturns7) {
    // Three characters of 1252 need three UTF-8 bytes each ("\xA9" is two).
    char field[4] = {'\xA9', '\xA9', '\xA9', '#'};
    // Each 0xA9 becomes C2 A9 in 1208, so the text needs 6 bytes where the field has 3. The
    // refusal must come before anything is written.
    EXPECT_EQ(WVCR_Convert_BPString_To_Ccsid(field, 3, 1208), 7);
    EXPECT_EQ(std::string(field, 4), "\xA9\xA9\xA9#");
}

TEST_F(StringConversion, ResultsThatDoNotFitTheBufferReturn7) {
    char exact[3] = {'a', 'b', 'c'};  // no room for the terminator
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(exact, 3, 37), 7);
    EXPECT_EQ(std::string(exact, 3), "abc");

    char text[4] = "\xA9\xA9";  // four UTF-8 bytes and the NUL need 5
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(text, 4, 1208), 7);
    EXPECT_STREQ(text, "\xA9\xA9");

    char counted[4] = "\xA9\xA9";
    int length = -1;
    // The length is stored even though the call fails with 7, so a caller can learn the size
    // needed. Four result bytes in a buffer of 4 are refused because the counted form also wants
    // room for a terminator; the size of 5 below is the smallest that passes.
    EXPECT_EQ(WVCR_Convert_String_From_Ccsid_To_Ccsid(counted, 4, &length, 1252, 1208), 7);
    EXPECT_EQ(length, 4);
    EXPECT_STREQ(counted, "\xA9\xA9");
    char roomy[6] = "\xA9\xA9";  // four bytes and room for a terminator: copied without one
    EXPECT_EQ(WVCR_Convert_String_From_Ccsid_To_Ccsid(roomy, 5, &length, 1252, 1208), 0);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::string(roomy, 6), std::string("\xC2\xA9\xC2\xA9\0\0", 6));
}

TEST_F(StringConversion, SubstitutedCodePagesConvertAsTheirNeighbours) {
    const std::string text = "Halix 12 \xE4\xF6";
    // from and to are the CCSIDs given to the function; icuFrom and icuTo name the converters
    // whose result it must equal. For 290 to 932 the source is therefore built in 37 and the
    // result compared with 1252.
    struct Case {
        U2 from, to;
        const char *icuFrom, *icuTo;
    };
    const Case cases[] = {
        {290, 932, kIcu37, kIcu1252},                  // Katakana host text to 932 goes 37 -> 1252
        {500, 932, "ibm-500_P100-1995", "ibm-437_P100-1995"},
        {1253, 500, "ibm-1253_P100-1995", kIcu37},
    };
    for (const auto& c : cases) {
        std::string source = icuConvert(kIcu1252, c.icuFrom, text);
        ASSERT_FALSE(source.empty());
        // The 16 zero bytes end the source and leave room for the result. The comparison below
        // uses the returned length, since the buffer is longer than the text.
        std::string buffer = source + std::string(16, '\0');
        int length = 0;
        ASSERT_EQ(WVCR_Convert_String_From_Ccsid_To_Ccsid(buffer.data(), static_cast<int>(buffer.size()),
                                                          &length, c.from, c.to), 0)
            << c.from << "->" << c.to;
        EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(length)), icuConvert(c.icuFrom, c.icuTo, source));
    }
}

TEST_F(StringConversion, ReturnCodesOfTheConversionLibrary) {
    char buffer[32] = "abc";
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(buffer, sizeof buffer, 9999), 8);
    auto lines = errorLogLines();
    // The library's own line comes second to last and the summary last. With fewer than two lines
    // the index size() - 2 would wrap round, hence the ASSERT.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(logText(lines[lines.size() - 2]),
              "TKXNL: the conversion from code page 1252 to 9999 is not supported.");
    EXPECT_EQ(logText(lines.back()),
              "The conversion from code page 1252 to 9999 is not supported. See Tekaxis Message TKXNL0101.");
    EXPECT_STREQ(buffer, "abc");

    char utf8[32] = "ab\xE6\x97\xA5z";  // a character 1252 has no place for
    // The three bytes E6 97 A5 count as one character, and its position is 2 because a and b stand
    // at 0 and 1.
    EXPECT_EQ(WVCR_Convert_String_From_Ccsid(utf8, sizeof utf8, 1208), 18);
    EXPECT_EQ(logText(errorLogLines().back()),
              "Code page conversion failed: 1 characters could not be converted, the first at position 2.");
    EXPECT_STREQ(utf8, "ab\xE6\x97\xA5z");
}

TEST_F(StringConversion, TypographicCharactersMissingIn37FailWith18) {
    // 0x84 lies in the range that sharedCharacters leaves out, so the ICU round trip does not
    // cover it.
    char buffer[8] = "a\x84z";  // double low quotation mark
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(buffer, sizeof buffer, 37), 18);
    EXPECT_EQ(logText(errorLogLines().back()),
              "Code page conversion failed: 1 characters could not be converted, the first at position 1.");
    EXPECT_STREQ(buffer, "a\x84z");
}

TEST_F(StringConversion, EqualCcsidsLeaveTheTextAlone) {
    // 1252 assigns no character to 0x81 and 0x8D, so a real conversion could fail or replace them.
    // Equal CCSIDs must return 0 and log nothing.
    char buffer[8] = "\x81\x8D";
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(buffer, sizeof buffer, 1252), 0);
    EXPECT_STREQ(buffer, "\x81\x8D");
    EXPECT_TRUE(errorLogLines().empty());
}

TEST_F(StringConversion, BadArgumentsGiveCodesNotCrashes) {
    int length = 0;
    char buffer[8] = "abc";
    struct Case {
        const char* what;
        int rc;
        int expected;
    };
    // The calls run while this array is filled, in the order listed, and the loop only compares
    // the stored codes. A null field of length 0 is accepted with 0, while a string buffer of size
    // 0 gives 7 because not even a terminator fits.
    const Case cases[] = {
        {"BP null", WVCR_Convert_BPString_To_Ccsid(nullptr, 5, 37), 3},
        {"BP null, no field", WVCR_Convert_BPString_From_Ccsid(nullptr, 0, 37), 0},
        {"BP negative", WVCR_Convert_BPString_To_Ccsid(buffer, -1, 37), 3},
        {"string null", WVCR_Convert_String_To_Ccsid(nullptr, 8, 37), 3},
        {"string negative", WVCR_Convert_String_From_Ccsid(buffer, -8, 37), 3},
        {"string zero size", WVCR_Convert_String_To_Ccsid(buffer, 0, 37), 7},
        {"counted null length", WVCR_Convert_String_From_Ccsid_To_Ccsid(buffer, 8, nullptr, 37, 1252), 3},
        {"counted null buffer", WVCR_Convert_String_From_Ccsid_To_Ccsid(nullptr, 8, &length, 37, 1252), 3},
        {"DBCS null", WVCR_Ascii_Pure_DBCS_To_Ebcdic_Ccsid(nullptr, 4, 930), 3},
        {"DBCS negative", WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(buffer, -2, 930), 3},
        {"workstation null", WVCR_Get_Workstation_Ccsid(nullptr), 3},
    };
    for (const auto& c : cases) EXPECT_EQ(c.rc, c.expected) << c.what;
    EXPECT_STREQ(buffer, "abc");
    // A size far beyond the buffer reads no further than the terminator.
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(buffer, INT_MAX, 37), 0);
    EXPECT_EQ(std::string(buffer, 4), std::string("\x81\x82\x83\0", 4));
}

TEST_F(StringConversion, WorkstationCcsidDefaultsTo1252) {
    U2 ccsid = 0;
    EXPECT_EQ(WVCR_Get_Workstation_Ccsid(&ccsid), 0);
    EXPECT_EQ(ccsid, 1252);
}

TEST_F(StringConversion, WorkstationCcsidOfCodePage930Is5026) {
    platform::setEnv("HLX_ANSI_CODEPAGE", "930");
    U2 ccsid = 0;
    EXPECT_EQ(WVCR_Get_Workstation_Ccsid(&ccsid), 0);
    EXPECT_EQ(ccsid, 5026);
}

TEST_F(StringConversion, UnreadableAnsiCodePageIsReportedAndTheDefaultUsed) {
    platform::setEnv("HLX_ANSI_CODEPAGE", "not-a-number");
    U2 ccsid = 0;
    // The bad setting does not show in the return code, which is still 0; only the log tells of
    // it.
    EXPECT_EQ(WVCR_Get_Workstation_Ccsid(&ccsid), 0);
    EXPECT_EQ(ccsid, 1252);
    EXPECT_EQ(logText(errorLogLines().back()),
              "TKXNL: HLX_ANSI_CODEPAGE \"not-a-number\" is not a code page number.");
}

}  // namespace
}  // namespace hlx::test
