/*
 * Runs the built quilexit program on logon files in a sandbox and checks its exit code, the file's
 * content and its permissions. The tests expect 0 for a file that was rewritten, 1 for a missing
 * file, 2 for one that already holds a current-form password, 3 when the new file cannot be
 * written and 4 for an argument with a path. Where a failing run had a file to work on, its
 * content must be unchanged.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/sandbox.h"

namespace {

using hlx::test::readFile;
using hlx::test::runProgram;
using hlx::test::sandboxPath;
using hlx::test::writeFile;

const std::string kShared = "ProgramFiles/Norvex/Shared Files/";
const std::string kOldFile =
    "DEFINE_USER  REMOTE_USER_NAME(ANN)\n"
    "             REMOTE_LOGON_PASSWORD(abcdefghij)\n"
    "             REMOTE_LOCATION_NAME(HOSTA)\n"
    "             TEXT(Payroll)\n";

hlx::test::ProgramResult quilexit(const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {hlx::test::buildProgram("quilexit")};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

unsigned modeOf(const std::string& path) {
    // Zeroed first, so a failed stat yields mode 0, which does not pass for 0600.
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

bool isConverted(const std::string& content) {
    // The ten-character password becomes 274 digits, so the file grows by 274 - 10 = 264.
    return content.find("REMOTE_LOGON_PASSWORD(abcdefghij)") == std::string::npos &&
           content.find("REMOTE_USER_NAME(ANN)") != std::string::npos && content.size() == kOldFile.size() + 264;
}

TEST(Quilexit, ConvertsTheDefaultFileFoundInAnyLetterCase) {
    const std::string path = sandboxPath(kShared + "FVDCSEC.TXT");
    writeFile(path, kOldFile);
    ::chmod(path.c_str(), 0644);
    auto result = quilexit();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(isConverted(readFile(path)));
    EXPECT_EQ(modeOf(path), 0600u);
    // A second run meets the current form and leaves the file alone.
    const std::string converted = readFile(path);
    // The time shows that the file was not even rewritten with the same bytes.
    const auto before = std::filesystem::last_write_time(path);
    EXPECT_EQ(quilexit().exitCode, 2);
    EXPECT_EQ(readFile(path), converted);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST(Quilexit, ArgumentNamesAnotherFileOfTheCommonDirectory) {
    writeFile(sandboxPath(kShared + "OTHER.TXT"), kOldFile);
    writeFile(sandboxPath(kShared + "FVDCSEC.TXT"), kOldFile);
    // A second argument has no effect, and naming a file leaves the default one alone.
    EXPECT_EQ(quilexit({"OTHER.TXT", "ignored"}).exitCode, 0);
    EXPECT_TRUE(isConverted(readFile(sandboxPath(kShared + "OTHER.TXT"))));
    EXPECT_EQ(readFile(sandboxPath(kShared + "FVDCSEC.TXT")), kOldFile);
}

TEST(Quilexit, MissingFileOrPathArgumentChangesNothing) {
    EXPECT_EQ(quilexit().exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(sandboxPath(kShared + "fvdcsec.txt")));
    EXPECT_FALSE(std::filesystem::exists(sandboxPath(kShared + "FVDCSEC.TXT")));
    writeFile(sandboxPath("ProgramFiles/Norvex/escape.txt"), kOldFile);
    // The named file exists, so code 4 rather than 1 shows that the path itself is refused.
    EXPECT_EQ(quilexit({"../escape.txt"}).exitCode, 4);
    EXPECT_EQ(readFile(sandboxPath("ProgramFiles/Norvex/escape.txt")), kOldFile);
}

TEST(Quilexit, LegacyFolderFileIsCopiedAndConverted) {
    writeFile(sandboxPath("windows/NORVEXCOM/FVDCSEC.TXT"), kOldFile);
    EXPECT_EQ(quilexit().exitCode, 0);
    // Copied under the name asked for.
    EXPECT_TRUE(isConverted(readFile(sandboxPath(kShared + "fvdcsec.txt"))));
    // The legacy file is only a source: it keeps its old-form password.
    EXPECT_EQ(readFile(sandboxPath("windows/NORVEXCOM/FVDCSEC.TXT")), kOldFile);
}

TEST(Quilexit, CurrentFormAfterOldFormLeavesTheWholeFileUntouched) {
    const std::string content = kOldFile + "DEFINE_USER  REMOTE_USER_NAME(BOB)\n             REMOTE_LOGON_PASSWORD(" +
                                std::string(274, 'A') + ")\n";
    writeFile(sandboxPath(kShared + "FVDCSEC.TXT"), content);
    // ANN's entry comes first and could be converted, yet nothing of that reaches the file because
    // BOB's is already current.
    EXPECT_EQ(quilexit().exitCode, 2);
    EXPECT_EQ(readFile(sandboxPath(kShared + "FVDCSEC.TXT")), content);
}

TEST(Quilexit, FileWithoutPasswordsIsRewrittenOwnerOnly) {
    const std::string path = sandboxPath(kShared + "FVDCSEC.TXT");
    const std::string content = "// nothing here\n\nDEFINE_USER  REMOTE_USER_NAME(ANN)\n";
    writeFile(path, content);
    ::chmod(path.c_str(), 0664);
    // Success even with nothing to convert; the bytes stay the same but the mode still goes from
    // 0664 to 0600.
    EXPECT_EQ(quilexit().exitCode, 0);
    EXPECT_EQ(readFile(path), content);
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST(Quilexit, NewFileThatCannotBeWrittenKeepsTheOldContent) {
    // A name of 250 characters can be read, but the new file written next to
    // it (its name plus a unique suffix) exceeds the longest file name.
    const std::string name(250, 'n');
    writeFile(sandboxPath(kShared + name), kOldFile);
    EXPECT_EQ(quilexit({name}).exitCode, 3);
    EXPECT_EQ(readFile(sandboxPath(kShared + name)), kOldFile);
    // Exactly one entry means that no partly written new file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandboxPath(kShared)),
                            std::filesystem::directory_iterator{}),
              1);
}

}  // namespace
