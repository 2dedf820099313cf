#include <gtest/gtest.h>

#include <filesystem>

#include "base/common_directory.h"
#include "platform/environment.h"
#include "support/log_file.h"

namespace hlx {
namespace {

using test::sandboxPath;
using test::writeFile;

const std::string kShared = "ProgramFiles/Norvex/Shared Files/";

TEST(CommonDirectory, SharedFilesFolderUnderProgramFiles) {
    EXPECT_EQ(locateCommonFile("FVDCSEC.TXT"), sandboxPath(kShared + "FVDCSEC.TXT"));
    EXPECT_TRUE(std::filesystem::is_directory(sandboxPath(kShared)));
    EXPECT_EQ(locateCommonFile("FVDCTCP.TBL"), sandboxPath(kShared + "FVDCTCP.TXT"));
    // The folder is computed once: a changed environment does not move it.
    platform::setEnv("ProgramFiles", sandboxPath("elsewhere"));
    EXPECT_EQ(locateCommonFile("FVDCERRS.LOG"), sandboxPath(kShared + "FVDCERRS.LOG"));
    EXPECT_TRUE(commonDirectoryUsesWin2000Layout());
}

TEST(CommonDirectory, FirstCallCopiesTheLegacyFile) {
    writeFile(sandboxPath("windows/NORVEXCOM/FVDCSEC.TXT"), "legacy logon file\n");
    const std::string path = locateCommonFile("FVDCSEC.TXT");
    EXPECT_EQ(test::readFile(path), "legacy logon file\n");
    // Only the first call copies.
    writeFile(sandboxPath("windows/NORVEXCOM/OTHER.TXT"), "x");
    EXPECT_FALSE(std::filesystem::exists(locateCommonFile("OTHER.TXT")));
}

TEST(CommonDirectory, LegacyCopyNeverOverwritesTheSharedFile) {
    writeFile(sandboxPath(kShared + "FVDCSEC.TXT"), "current\n");
    writeFile(sandboxPath("windows/NORVEXCOM/FVDCSEC.TXT"), "legacy\n");
    EXPECT_EQ(test::readFile(locateCommonFile("FVDCSEC.TXT")), "current\n");
}

TEST(CommonDirectory, TooLongProgramFilesFallsBackToTheUsersDataFolder) {
    platform::setEnv("ProgramFiles", "/" + std::string(300, 'p'));
    EXPECT_EQ(locateCommonFile("X"), sandboxPath("home/.local/share/Norvex/Shared Files/X"));
}

}  // namespace
}  // namespace hlx
