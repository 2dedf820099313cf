#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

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

// A fresh account: no ProgramFiles and no user data folder yet. The common
// directory is made with every parent, so the error log has a place.
TEST(CommonDirectory, FreshAccountGetsEveryFolderMade) {
    platform::unsetEnv("ProgramFiles");
    const std::string data = sandboxPath("fresh/.local/share");
    platform::setEnv("XDG_DATA_HOME", data);
    EXPECT_EQ(locateCommonFile("FVDCERRS.LOG"), data + "/Norvex/Shared Files/FVDCERRS.LOG");
    EXPECT_TRUE(std::filesystem::is_directory(data + "/Norvex/Shared Files"));
}

// Each folder of the path is matched ignoring letter case, as file names are:
// the shared files are found and no second, empty folder is made beside.
TEST(CommonDirectory, FoldersAreMatchedIgnoringLetterCase) {
    writeFile(sandboxPath("ProgramFiles/NORVEX/SHARED FILES/FVDCTCP.TXT"), "HOSTA\n");
    EXPECT_EQ(locateCommonFile("FVDCTCP.TBL"), sandboxPath("ProgramFiles/NORVEX/SHARED FILES/FVDCTCP.TXT"));
    EXPECT_EQ(locateCommonFile("FVDCERRS.LOG"), sandboxPath("ProgramFiles/NORVEX/SHARED FILES/FVDCERRS.LOG"));
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(sandboxPath("ProgramFiles")))
        folders.push_back(entry.path().filename().string());
    EXPECT_EQ(folders, std::vector<std::string>{"NORVEX"});
}

// A legacy copy that fails leaves nothing behind and is logged (message 706).
TEST(CommonDirectory, FailedLegacyCopyLeavesNothingAndIsLogged) {
    // A name of 250 characters can be read, but the new file of the copy
    // (its name plus a unique suffix) exceeds the longest file name.
    const std::string name(250, 'n');
    writeFile(sandboxPath("windows/NORVEXCOM/" + name), "legacy\n");
    EXPECT_FALSE(std::filesystem::exists(locateCommonFile(name)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandboxPath(kShared)),
                            std::filesystem::directory_iterator{}),
              1) << "only the log";
    bool logged = false;
    for (const auto& line : test::errorLogLines())
        logged = logged || test::logText(line).starts_with("The shared file " + sandboxPath(kShared + name));
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace hlx
