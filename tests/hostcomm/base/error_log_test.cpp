#include "base/error_log.h"

#include <gtest/gtest.h>

#include <errno.h>  // program_invocation_short_name
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "base/exceptions.h"
#include "base/message_text.h"
#include "support/log_file.h"

namespace hlx::diag {
namespace {

using test::errorLogLines;
using test::logText;

TEST(ErrorLog, FirstEntryBringsTheBeginBannerAndEndWritesTheEndBanner) {
    ErrorLog& log = errorLog();
    EXPECT_FALSE(std::filesystem::exists(test::errorLogPath()));
    log.writeLine("x");
    log.writeLine("two\nlines");
    auto lines = errorLogLines();
    ASSERT_EQ(lines.size(), 3u);
    // The entry starts with the name of the program (this test program).
    EXPECT_EQ(lines[0].rfind(std::string(program_invocation_short_name) + " ", 0), 0u) << lines[0];
    EXPECT_EQ(logText(lines[0]), kBeginBanner);
    EXPECT_EQ(logText(lines[1]), "x");
    EXPECT_EQ(logText(lines[2]), "two lines");  // one entry is one line
    log.end();
    lines = errorLogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(logText(lines[3]), kEndBanner);
}

// A host message cannot put terminal escapes or other control characters into
// the log: every C0 character and DEL becomes a blank, in every line, the
// direct write of the system drive included.
TEST(ErrorLog, ControlCharactersBecomeBlanks) {
    // The 31 characters from 0x01 to 0x1F plus DEL give the 32 blanks expected near the end of the
    // line. One blank replaces one character, so CR LF becomes two, while the two bytes of the
    // UTF-8 letter pass through.
    std::string every;
    for (int c = 0x01; c < 0x20; ++c) every.push_back(static_cast<char>(c));
    every.push_back('\x7F');
    errorLog().writeLine("CPF9898: \x1b[31mred\x1b[0m\a\ttab\r\n" + every + "\xC3\xA9");
    const auto lines = errorLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(logText(lines[1]), "CPF9898:  [31mred [0m  tab  " + std::string(32, ' ') + "\xC3\xA9");
    // The literal is split after \x07 because a hex escape takes every hex digit that follows, and
    // the b would become part of it.
    writeDirectToSystemDriveLog("a\x1b]0;title\x07" "b");
    EXPECT_EQ(test::readFile(test::sandboxPath("c/FVDCERRS.LOG")), "'a ]0;title b' \n");
}

TEST(ErrorLog, EndWithoutEntriesWritesNothing) {
    errorLog().end();
    EXPECT_FALSE(std::filesystem::exists(test::errorLogPath()));
}

TEST(ErrorLog, UnwritableLogLosesTheEntryAndTriesTheBannerAgainLater) {
    // The common directory is created on first use; make the log a folder.
    std::filesystem::create_directories(test::errorLogPath());
    // A folder stands at the log's path, so this write fails, and it must do so without throwing.
    // The banner must not count as written either, or the next entry would come without it.
    errorLog().writeLine("lost");
    std::filesystem::remove(test::errorLogPath());
    errorLog().writeLine("kept");
    auto lines = errorLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(logText(lines[0]), kBeginBanner);
    EXPECT_EQ(logText(lines[1]), "kept");
}

TEST(ErrorLog, ExceptionsAreLoggedByLocation) {
    WvccCommException withTwo("connection lost", 1054);
    withTwo.addLocation(".\\CACONVRY", "connect()", 10).addLocation("ddm_session.cpp", "open()", 22);
    errorLog().logException(withTwo);
    errorLog().logException(DdmDownlevelHost("old host", 189));
    auto lines = errorLogLines();
    // The banner, one line for each of the two recorded locations, and one line for the exception
    // that has no location.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(logText(lines[1]), messageText(124, {"WvccCommException", ".\\CACONVRY", "connect()", "10"}));
    EXPECT_EQ(logText(lines[2]), messageText(125, {"WvccCommException", "ddm_session.cpp", "open()", "22"}));
    EXPECT_EQ(logText(lines[3]), messageText(126, {"DdmDownlevelHost"}));
    EXPECT_NE(logText(lines[1]).find("WvccCommException"), std::string::npos);
    EXPECT_NE(logText(lines[1]).find("CACONVRY"), std::string::npos);
}

TEST(ErrorLog, DirectWriteGoesToTheSystemDriveWithoutBanners) {
    writeDirectToSystemDriveLog(messageText(196, {}));
    // The direct format is the text in single quotes, then a blank and a newline.
    EXPECT_EQ(test::readFile(test::sandboxPath("c/FVDCERRS.LOG")), "'" + messageText(196, {}) + "' \n");
    EXPECT_TRUE(errorLogLines().empty());
}

// Threads that log at once, the first of them making the log: one begin
// banner, and every entry a whole line of its own; the last error text is
// each thread's own.
TEST(ErrorLog, ThreadsWriteWholeLinesAndKeepTheirOwnLastErrorText) {
    constexpr int kThreads = 8, kLines = 200;
    const std::string filler(300, 'x');  // long entries, which a torn write would split
    std::vector<std::string> lastTexts(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            errorLog().setLastErrorText("thread " + std::to_string(t));
            for (int i = 0; i < kLines; ++i)
                errorLog().writeLine("T" + std::to_string(t) + " L" + std::to_string(i) + " " + filler);
            lastTexts[static_cast<std::size_t>(t)] = errorLog().lastErrorText();
        });
    for (auto& thread : threads) thread.join();
    const auto lines = errorLogLines();
    ASSERT_EQ(lines.size(), 1u + kThreads * kLines);
    EXPECT_EQ(logText(lines[0]), kBeginBanner);
    std::set<std::string> entries;
    for (std::size_t i = 1; i < lines.size(); ++i) entries.insert(logText(lines[i]));
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(lastTexts[static_cast<std::size_t>(t)], "thread " + std::to_string(t));
        for (int i = 0; i < kLines; ++i)
            EXPECT_EQ(entries.count("T" + std::to_string(t) + " L" + std::to_string(i) + " " + filler), 1u);
    }
    EXPECT_EQ(errorLog().lastErrorText(), "");
}

TEST(MessageText, SubstitutesInOrderAndNamesUnknownNumbers) {
    EXPECT_NE(messageText(185, {"WVCR_Open(_UFCB_T*,U2,char*)"}).find("WVCR_Open(_UFCB_T*,U2,char*)"),
              std::string::npos);
    // An unknown number still gives a usable text: the number itself and the parameters joined
    // with a comma.
    const std::string unknown = messageText(99999, {"a", "b"});
    EXPECT_NE(unknown.find("99999"), std::string::npos);
    EXPECT_NE(unknown.find("a, b"), std::string::npos);
}

}  // namespace
}  // namespace hlx::diag
