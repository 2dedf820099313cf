/*
 * Checks the conversion of strings made only of double-byte characters between a Japanese
 * workstation code page and host CCSID 930, in place and without shift bytes. Expected bytes come
 * from ICU, whose host form carries the shifts that the tests cut off. Refused input must give its
 * own return code, and the tests check that refused buffers keep their bytes in most of these
 * cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "conversion_fixture.h"
#include "icu_text_conversion.h"
#include "support/log_file.h"

namespace hlx::test {
namespace {

constexpr const char* kIcu943 = "ibm-943_P15A-2003";
constexpr const char* kIcu930 = "ibm-930_P120-1999";

// A Japanese workstation (Shift-JIS) and a Japanese host (mixed EBCDIC 930).
class PureDbcs : public NlsConversionTest {
protected:
    void SetUp() override {
        // The code page must be set before the first conversion, since the service reads it only
        // once.
        platform::setEnv("HLX_ANSI_CODEPAGE", "943");
        NlsConversionTest::SetUp();
    }
    const std::string workstation = icuConvert("UTF-8", kIcu943, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");  // three kanji
};

TEST_F(PureDbcs, RoundTripWithoutShiftBytes) {
    ASSERT_EQ(workstation.size(), 6u);
    const std::string mixed = icuConvert(kIcu943, kIcu930, workstation);
    // Three characters take six bytes, plus one shift-out and one shift-in. The string without its
    // frame is therefore substr(1, 6).
    ASSERT_EQ(mixed.size(), 8u);
    ASSERT_EQ(mixed.front(), '\x0E');

    std::string buffer = workstation;
    ASSERT_EQ(WVCR_Ascii_Pure_DBCS_To_Ebcdic_Ccsid(buffer.data(), 6, 930), 0);
    EXPECT_EQ(buffer, mixed.substr(1, 6));
    ASSERT_EQ(WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(buffer.data(), 6, 930), 0);
    EXPECT_EQ(buffer, workstation);
    EXPECT_TRUE(errorLogLines().empty());
}

TEST_F(PureDbcs, SingleByteCharactersAreRefusedWith11) {
    // The length is an even 4, so the refusal comes from the single-byte characters and not from
    // half a character.
    std::string buffer = "ab" + workstation.substr(0, 2);
    EXPECT_EQ(WVCR_Ascii_Pure_DBCS_To_Ebcdic_Ccsid(buffer.data(), 4, 930), 11);
    EXPECT_EQ(logText(errorLogLines().back()), "A pure double-byte string could not be converted to EBCDIC: the result was not a double-byte string framed by shift-out and shift-in.");
    EXPECT_EQ(buffer, "ab" + workstation.substr(0, 2));

    std::string host = "\x0F\xC1\xC2\x0E";  // single-byte characters between the shifts
    EXPECT_EQ(WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(host.data(), 4, 930), 11);
    EXPECT_EQ(logText(errorLogLines().back()), "A pure double-byte EBCDIC string could not be converted to the workstation code page: the result length does not match the string length.");
    EXPECT_EQ(host, "\x0F\xC1\xC2\x0E");
}

TEST_F(PureDbcs, EmptyAndOddLengths) {
    char nothing[1] = {'x'};
    EXPECT_EQ(WVCR_Ascii_Pure_DBCS_To_Ebcdic_Ccsid(nothing, 0, 930), 0);
    EXPECT_EQ(WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(nothing, 0, 930), 0);
    EXPECT_EQ(nothing[0], 'x');
    // Half a double-byte character cannot be converted.
    std::string odd = workstation.substr(0, 3);
    EXPECT_EQ(WVCR_Ascii_Pure_DBCS_To_Ebcdic_Ccsid(odd.data(), 3, 930), 18);
    EXPECT_EQ(odd, workstation.substr(0, 3));
    // Skips the shift-out and takes five bytes, which cuts the third character in half.
    std::string host = icuConvert(kIcu943, kIcu930, workstation).substr(1, 5);
    EXPECT_EQ(WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(host.data(), 5, 930), 18);
}

}  // namespace
}  // namespace hlx::test
