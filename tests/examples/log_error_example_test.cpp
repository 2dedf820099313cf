// The error log as a C program linked only against libHLX4WVC9.so sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/log_file.h"
#include "support/run_program.h"

namespace hlx::test {
namespace {

// Accepts a ctime-style stamp, with the day padded by a space or a digit, and captures the text
// after it. Used with regex_match, so stray characters before or after the entry fail the test.
const std::regex kLine("log_error_example [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4} (.*)");

TEST(LogErrorExample, TwoEntriesGiveFourLinesInTheSharedFilesFolder) {
    // Only the top folder is made here; the Norvex/Shared Files part below it has to come from the
    // run itself.
    const std::string programFiles = sandboxPath("empty");
    std::filesystem::create_directories(programFiles);
    // The same text is passed twice, so a log that merged repeated entries would come out one line
    // short.
    auto run = runProgram({buildProgram("log_error_example"), "x", "x"}, {"ProgramFiles=" + programFiles});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto lines = [&] {
        std::string content = readFile(programFiles + "/Norvex/Shared Files/FVDCERRS.LOG");
        std::vector<std::string> out;
        std::size_t start = 0;
        // A final newline leaves start equal to content.size(), so "a\nb\n" gives two lines and no
        // empty third.
        while (start < content.size()) {
            auto end = content.find('\n', start);
            out.push_back(content.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }();
    ASSERT_EQ(lines.size(), 4u);
    const char* texts[] = {"** Error logging begins **", "x", "x", "*** Error logging ends ***"};
    for (int i = 0; i < 4; ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, kLine)) << lines[i];
        EXPECT_EQ(match[1].str(), texts[i]);
    }
}

// A new user with nothing but a home folder (env -i HOME=<empty folder>): the
// common directory is made with every parent, and the entries are logged.
TEST(LogErrorExample, FreshAccountWithOnlyHomeSetGetsItsLog) {
    const std::string home = sandboxPath("fresh-home");
    std::filesystem::create_directories(home);
    auto run = runProgramInEnvironment({buildProgram("log_error_example"), "first entry"}, {"HOME=" + home});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = readFile(home + "/.local/share/Norvex/Shared Files/FVDCERRS.LOG");
    // The leading space and the newline pin the entry as the end of its line.
    EXPECT_NE(log.find(" first entry\n"), std::string::npos) << log;
}

TEST(LogErrorExample, AProgramThatLogsNothingLeavesNoFile) {
    auto run = runProgram({buildProgram("log_error_example")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // No file at all means that the begin and end lines are not written either.
    EXPECT_FALSE(std::filesystem::exists(errorLogPath()));
}

TEST(LogErrorExample, ReadsTheServerTableInAnotherLetterCase) {
    // Covers leading blanks, a trailing comment and a line holding only "#", which must yield no
    // name.
    writeFile(sandboxPath("ProgramFiles/Norvex/Shared Files/FvdcTcp.Txt"), "  HOSTA   # main\n#\nHOSTB\n");
    auto run = runProgram({buildProgram("log_error_example")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "TCP servers: HOSTA HOSTB\n");
}

}  // namespace
}  // namespace hlx::test
