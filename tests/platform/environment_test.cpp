/*
 * Covers how settings reach the platform layer: values read from an ini-style profile, folders and
 * a code page taken from environment variables with fallbacks, and the form of the time stamp. The
 * tests rely on the variables that setUpSandbox points into the sandbox, then change or remove
 * some of them to reach the fallbacks. setUpSandbox runs once per process, so such a change lasts
 * until the process ends.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/environment.h"
#include "platform/local_time.h"
#include "platform/profile.h"
#include "platform/system_paths.h"
#include "support/sandbox.h"

namespace hlx::platform {
namespace {

TEST(Profile, ReadsValuesBySectionIgnoringCaseAndSkipsComments) {
    // HLX_PROFILE names this file, so readProfileValue needs no path. The text mixes CRLF and LF
    // endings on purpose.
    test::writeFile(test::sandboxPath("profile.ini"),
                    "; comment\r\n"
                    "[Other]\nQUILDIR=/wrong\n"
                    "[Norvex\\Tessel Client Server for Halix\\Environment]\r\n"
                    "# another comment\n"
                    "  quildir =  /home/ann/quil;  \r\n"
                    "EMPTY=\n"
                    "no equals sign here\n");
    const std::string section = "NORVEX\\Tessel Client Server for Halix\\ENVIRONMENT";
    // Blanks around the key and the value are trimmed, but the semicolon stays: it starts a
    // comment only at the head of a line.
    EXPECT_EQ(readProfileValue(section, "QUILDIR"), "/home/ann/quil;");
    EXPECT_EQ(readProfileValue(section, "EMPTY"), "");
    // A missing key gives no value, unlike EMPTY above, which gives an empty one.
    EXPECT_FALSE(readProfileValue(section, "MISSING"));
    EXPECT_FALSE(readProfileValue("Absent", "QUILDIR"));
}

// A profile saved by an editor that starts it with a UTF-8 byte order mark
// loses nothing: its first section is read.
TEST(Profile, ByteOrderMarkBeforeTheFirstSection) {
    test::writeFile(test::sandboxPath("profile.ini"),
                    "\xEF\xBB\xBF[Norvex\\Tessel Client Server for Halix\\Environment]\r\nQUILDIR=/q\r\n");
    EXPECT_EQ(readProfileValue("Norvex\\Tessel Client Server for Halix\\Environment", "QUILDIR"), "/q");
}

TEST(Profile, MissingFileHasNoValues) {
    setEnv("HLX_PROFILE", test::sandboxPath("none.ini"));
    EXPECT_FALSE(readProfileValue("Any", "QUILDIR"));
}

TEST(SystemPaths, FollowTheEnvironmentWithDocumentedDefaults) {
    EXPECT_EQ(programFilesDirectory(), test::sandboxPath("ProgramFiles"));
    unsetEnv("ProgramFiles");
    EXPECT_EQ(programFilesDirectory(), test::sandboxPath("home/.local/share"));
    unsetEnv("XDG_DATA_HOME");
    // XDG_DATA_HOME held the same folder that the default under HOME gives, so the expected path
    // does not change.
    EXPECT_EQ(programFilesDirectory(), test::sandboxPath("home/.local/share"));
    EXPECT_EQ(windowsDirectory(), test::sandboxPath("windows"));
    unsetEnv("HLX_PROFILE");
    EXPECT_EQ(profilePath(), test::sandboxPath("home/.config/hlx/profile.ini"));
}

TEST(SystemPaths, AnsiCodePageDefaultsTo1252) {
    EXPECT_EQ(ansiCodePage(), 1252);
    setEnv("HLX_ANSI_CODEPAGE", "850");
    EXPECT_EQ(ansiCodePage(), 850);
    // The whole text must be a number; 85 is not taken from "85x".
    setEnv("HLX_ANSI_CODEPAGE", "85x");
    EXPECT_EQ(ansiCodePage(), 1252);
}

TEST(SystemPaths, ExecutableNameIsTheTestProgram) {
    EXPECT_EQ(executableName(), "platform_tests");
}

TEST(LocalTime, AsctimeFormWithoutLineFeed) {
    // regex_match must cover the whole text, so a trailing line feed would fail here.
    EXPECT_TRUE(std::regex_match(asctimeNow(),
                                 std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}")))
        << asctimeNow();
}

}  // namespace
}  // namespace hlx::platform
