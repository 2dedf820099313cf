// A workstation that works in UTF-8 (HLX_ANSI_CODEPAGE=1208): every
// conversion function takes and gives UTF-8, with either library. Host bytes
// as IBM publishes 273, 1141 (273 with the euro sign), 930 and 1399.
#include <gtest/gtest.h>

#include <string>

#include "conversion_fixture.h"
#include "platform/environment.h"

namespace hlx::test {
namespace {

using namespace std::string_literals;

const std::string kGreeting = "Gr\xC3\xBC\xC3\x9F" "e, \xE2\x82\xAC" "5";  // Grüße, €5
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";       // 日本語

class Utf8Workstation : public BothLibraries {
protected:
    void SetUp() override {
        platform::setEnv("HLX_ANSI_CODEPAGE", "1208");
        BothLibraries::SetUp();
    }

    // `text` to the CCSID and back through the string functions, checking
    // the host bytes on the way.
    static void expectRoundTrip(const std::string& text, U2 ccsid, const std::string& host) {
        SCOPED_TRACE(ccsid);
        std::string buffer = text + std::string(8, '\0');
        ASSERT_EQ(WVCR_Convert_String_To_Ccsid(buffer.data(), static_cast<int>(buffer.size()), ccsid), 0);
        EXPECT_EQ(buffer.substr(0, host.size() + 1), host + '\0');
        ASSERT_EQ(WVCR_Convert_String_From_Ccsid(buffer.data(), static_cast<int>(buffer.size()), ccsid), 0);
        EXPECT_EQ(buffer.substr(0, text.size() + 1), text + '\0');
    }
};

TEST_P(Utf8Workstation, IsTheWorkstationCcsid) {
    U2 ccsid = 0;
    EXPECT_EQ(WVCR_Get_Workstation_Ccsid(&ccsid), 0);
    EXPECT_EQ(ccsid, 1208);
}

TEST_P(Utf8Workstation, GermanTextRoundTrips) {
    expectRoundTrip(kGreeting, 1141, "\xC7\x99\xD0\xA1\x85\x6B\x40\x9F\xF5");
    expectRoundTrip(kGreeting, 1399, "\xC7\x99\x0E\xD6\x90\xD6\x74\x0F\x85\x6B\x40\xE1\xF5");
    expectRoundTrip("Gr\xC3\xBC\xC3\x9F" "e, 5", 273, "\xC7\x99\xD0\xA1\x85\x6B\x40\xF5");
    // 273 predates the euro sign.
    std::string buffer = kGreeting + '\0';
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(buffer.data(), static_cast<int>(buffer.size()), 273),
              WVCR_CONVERT_NOT_CONVERTED);
    EXPECT_EQ(buffer, kGreeting + '\0');
}

TEST_P(Utf8Workstation, JapaneseTextRoundTrips) {
    expectRoundTrip(kJapanese, 930, "\x0E\x45\x62\x45\x66\x48\xE7\x0F");
    expectRoundTrip(kJapanese, 1399, "\x0E\x45\x62\x45\x66\x48\xE7\x0F");
}

TEST_P(Utf8Workstation, FieldsThatWouldGrowPastTheirLengthAreLeftAlone) {
    // "Grüße, €5 " in 10 bytes of 1141 is 13 bytes of UTF-8.
    std::string field = "\xC7\x99\xD0\xA1\x85\x6B\x40\x9F\xF5\x40#"s;
    EXPECT_EQ(WVCR_Convert_BPString_From_Ccsid(field.data(), 10, 1141), WVCR_CONVERT_TOO_LONG);
    EXPECT_EQ(field, "\xC7\x99\xD0\xA1\x85\x6B\x40\x9F\xF5\x40#"s);

    // "Grüße" and five blanks: seven bytes of text, three blanks kept.
    std::string fits = "\xC7\x99\xD0\xA1\x85\x40\x40\x40\x40\x40#"s;
    EXPECT_EQ(WVCR_Convert_BPString_From_Ccsid(fits.data(), 10, 273), 0);
    EXPECT_EQ(fits, "Gr\xC3\xBC\xC3\x9F" "e   #");

    // To the host: "A日B本" takes the 10 bytes exactly, "A日B本C" 11.
    std::string exact = "A\xE6\x97\xA5" "B\xE6\x9C\xAC\0x#"s;
    EXPECT_EQ(WVCR_Convert_BPString_To_Ccsid(exact.data(), 10, 930), 0);
    EXPECT_EQ(exact, "\xC1\x0E\x45\x62\x0F\xC2\x0E\x45\x66\x0F#"s);
    std::string longer = "A\xE6\x97\xA5" "B\xE6\x9C\xAC" "C#"s;
    EXPECT_EQ(WVCR_Convert_BPString_To_Ccsid(longer.data(), 10, 930), WVCR_CONVERT_TOO_LONG);
    EXPECT_EQ(longer, "A\xE6\x97\xA5" "B\xE6\x9C\xAC" "C#"s);
}

TEST_P(Utf8Workstation, ShortFieldsArePaddedWithEachSidesBlank) {
    std::string field = kJapanese + "\0\0\0#"s;  // 12-byte field
    EXPECT_EQ(WVCR_Convert_BPString_To_Ccsid(field.data(), 12, 930), 0);
    EXPECT_EQ(field, "\x0E\x45\x62\x45\x66\x48\xE7\x0F\x40\x40\x40\x40#"s);
    EXPECT_EQ(WVCR_Convert_BPString_From_Ccsid(field.data(), 12, 930), 0);
    EXPECT_EQ(field, kJapanese + "   #");
}

// A double-byte character takes three bytes of UTF-8 and two of the host:
// the in-place pure double-byte forms cannot hold the other length.
TEST_P(Utf8Workstation, PureDoubleByteFunctionsNeedEqualLengths) {
    std::string text = kJapanese;
    EXPECT_EQ(WVCR_Ascii_Pure_DBCS_To_Ebcdic_Ccsid(text.data(), 9, 930), WVCR_CONVERT_NOT_PURE_DBCS);
    EXPECT_EQ(text, kJapanese);
    std::string host = "\x45\x62\x45\x66"s;
    EXPECT_EQ(WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(host.data(), 4, 930), WVCR_CONVERT_NOT_PURE_DBCS);
    EXPECT_EQ(host, "\x45\x62\x45\x66"s);
}

HLX_WITH_BOTH_LIBRARIES(Utf8Workstation);

}  // namespace
}  // namespace hlx::test
