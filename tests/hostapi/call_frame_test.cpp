// The parts of the call frame that need no host: parameter text, the
// return-code mappings, the signal tunes and the slash positions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hlx4hapi.h"
#include "platform/environment.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

// Both conversions return the length of the resulting text plus one for the terminator: a field of
// 11 gives 12, and "QGPL" cut from its padded field gives 5. Blank text counts as empty, so it
// takes the fallback too.
TEST(ParameterText, CStringsBecomeBlankPaddedFieldsAndBack) {
    struct Case {
        const char* text;
        const char* fallback;
        int length;
        const char* field;
    };
    const Case cases[] = {
        {"", "*SAME", 11, "*SAME      "},
        {"QGPL", "*SAME", 11, "QGPL       "},
        {"   ", "*SAME", 11, "*SAME      "},
        {"ABCDEFGHIJKLMN", nullptr, 0, "ABCDEFGHIJ"},  // 0 means 10; longer text is cut
        {"", nullptr, 4, "    "},
    };
    for (const Case& c : cases) {
        char buffer[32] = {};
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        EXPECT_EQ(PCParmToHalixParm(buffer, c.fallback, c.length), static_cast<int>(std::strlen(c.field)) + 1);
        EXPECT_STREQ(buffer, c.field) << c.text;
    }
    char library[] = "QGPL      ";
    EXPECT_EQ(HalixParmToPCParm(library, 10), 5);
    EXPECT_STREQ(library, "QGPL");
    // The cut comes at the first blank, not after the last non-blank: "MY LIB    X" becomes "MY",
    // and the result is 2 + 1 = 3.
    char embedded[] = "MY LIB    X";
    EXPECT_EQ(HalixParmToPCParm(embedded, 0), 3);
    EXPECT_STREQ(embedded, "MY");
    // A null buffer or a negative length gives 0, a value that the conversions above, which count
    // the terminator, do not return.
    EXPECT_EQ(PCParmToHalixParm(nullptr, "x", 4), 0);
    EXPECT_EQ(HalixParmToPCParm(library, -1), 0);
}

TEST(ReturnCodes, WindowsFileErrors) {
    // Most pairs add 1000 to the error, as 5 gives 1005. The exceptions are 0, which stays 0, 8,
    // which gives 7, 2404, which gives 1099, and 999, which gives 1110.
    const std::pair<int, int> cases[] = {{0, 0},       {2, 1002},    {5, 1005},   {8, 7},
                                         {112, 1112},  {123, 1123},  {2404, 1099}, {999, 1110}};
    for (const auto& [error, code] : cases) EXPECT_EQ(SetDosRC(error), code) << error;
}

TEST(SignalTunes, SilentWithoutTheMarkerFile) {
    platform::setEnv("MERCDIR", sandboxPath("merc"));
    // The result is 1 when nothing is played and 0 when a tune is. The marker is created between
    // calls, so its presence must be looked up again and not remembered from the first call.
    EXPECT_EQ(HapiBeep(0, 0), 1);
    EXPECT_EQ(HapiBeep(12, 0), 1);
    // With the marker a tune is played (silently here: no sound device).
    writeFile(sandboxPath("merc/SOUNDON"), "");
    EXPECT_EQ(HapiBeep(12, 0), 0);
    const int tune = 99, unused = 0;
    EXPECT_EQ(VTuneBeep(&tune, &unused), 0);
    EXPECT_EQ(HapiBeep(0, 0), 1);
}

TEST(SlashPositions, QuotedNamesKeepTheirSlashes) {
    struct Case {
        const char* name;
        int first, second;
    };
    // Positions count from 1, and 0 means no such slash. In LIB/"F/X"/MBR the slash at 7 lies
    // inside the quotes, so the second position is 10.
    const Case cases[] = {
        {"LIB/FILE", 4, 0},
        {"LIB/FILE/MBR", 4, 9},
        {"\"A/B\"/FILE", 6, 0},
        {"LIB/\"F/X\"/MBR", 4, 10},
        {"\"A/B", 0, 0},  // no closing quote: the slash is inside
        {"NOSLASH", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstSlashPosition(c.name), c.first) << c.name;
        EXPECT_EQ(SecondSlashPosition(c.name), c.second) << c.name;
    }
}

}  // namespace
}  // namespace hlx::test
