/*
 * Checks how failures are recorded and turned into return codes: the error log with its banners,
 * the numbered message texts, the last connection error text, the message handler and the guards
 * around API calls. The log, the last error text and the handler are all reached through the one
 * object that errorLog() returns, so a test can see what an earlier step left there. The first
 * entry brings the begin banner with it, so a test's own entries start at lines[1] and the
 * expected counts are one higher than the entries written.
 */
#include "diag/error_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "diag/api_guard.h"
#include "diag/exceptions.h"
#include "diag/message_text.h"
#include "hlx4wvc9.h"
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
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("hostcomm_tests ", 0), 0u) << lines[0];
    EXPECT_EQ(logText(lines[0]), kBeginBanner);
    EXPECT_EQ(logText(lines[1]), "x");
    EXPECT_EQ(logText(lines[2]), "two lines");  // one entry is one line
    log.end();
    lines = errorLogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(logText(lines[3]), kEndBanner);
}

// The end banner closes only a log that was begun; otherwise end() does not even create the file.
TEST(ErrorLog, EndWithoutEntriesWritesNothing) {
    errorLog().end();
    EXPECT_FALSE(std::filesystem::exists(test::errorLogPath()));
}

TEST(ErrorLog, UnwritableLogLosesTheEntryAndTriesTheBannerAgainLater) {
    // The common directory is created on first use; make the log a folder.
    std::filesystem::create_directories(test::errorLogPath());
    errorLog().writeLine("lost");
    std::filesystem::remove(test::errorLogPath());
    errorLog().writeLine("kept");
    auto lines = errorLogLines();
    // Had the failed attempt counted the banner as written, only "kept" would be here.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(logText(lines[0]), kBeginBanner);
    EXPECT_EQ(logText(lines[1]), "kept");
}

TEST(ErrorLog, ExceptionsAreLoggedByLocation) {
    // Each location becomes an entry of its own: message 124 for the first, 125 for the next. An
    // exception without a location gets a single 126, so banner + 2 + 1 makes 4 lines.
    WvccCommException withTwo("connection lost", 1054);
    withTwo.addLocation(".\\CACONVRY", "connect()", 10).addLocation("ddm_session.cpp", "open()", 22);
    errorLog().logException(withTwo);
    errorLog().logException(DdmDownlevelHost("old host", 189));
    auto lines = errorLogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(logText(lines[1]), messageText(124, {"WvccCommException", ".\\CACONVRY", "connect()", "10"}));
    EXPECT_EQ(logText(lines[2]), messageText(125, {"WvccCommException", "ddm_session.cpp", "open()", "22"}));
    EXPECT_EQ(logText(lines[3]), messageText(126, {"DdmDownlevelHost"}));
    EXPECT_NE(logText(lines[1]).find("WvccCommException"), std::string::npos);
    EXPECT_NE(logText(lines[1]).find("CACONVRY"), std::string::npos);
}

TEST(ErrorLog, DirectWriteGoesToTheSystemDriveWithoutBanners) {
    writeDirectToSystemDriveLog(messageText(196, {}));
    EXPECT_EQ(test::readFile(test::sandboxPath("c/FVDCERRS.LOG")), "'" + messageText(196, {}) + "' \n");
    EXPECT_TRUE(errorLogLines().empty());
}

TEST(MessageText, SubstitutesInOrderAndNamesUnknownNumbers) {
    EXPECT_NE(messageText(185, {"WVCR_Open(_UFCB_T*,U2,char*)"}).find("WVCR_Open(_UFCB_T*,U2,char*)"),
              std::string::npos);
    // A number without a text still yields a usable message, holding the number and the arguments
    // joined by a comma.
    const std::string unknown = messageText(99999, {"a", "b"});
    EXPECT_NE(unknown.find("99999"), std::string::npos);
    EXPECT_NE(unknown.find("a, b"), std::string::npos);
}

TEST(LastErrorText, CopiesAtMostTheBufferSizeWithoutNul) {
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    // The length starts at -1 so that the 0 expected below proves the call stored it.
    int size = 10, length = -1;
    ASSERT_EQ(WVCC_Get_Last_Error_Text(buffer, &size, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer[0], '#');  // untouched before any connection error

    errorLog().setLastErrorText("abcdefghijklmnopqrstuvwxyz0123");  // 30 characters
    ASSERT_EQ(WVCC_Get_Last_Error_Text(buffer, &size, &length), 0);
    EXPECT_EQ(length, 30);
    // Size 10 limits the copy to "abcdefghij"; the eleventh byte keeps its '#', so no terminator
    // was added. The length still reports the full 30, which shows the caller that the text was
    // cut.
    EXPECT_EQ(std::string(buffer, 11), "abcdefghij#");
    size = 0;
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(WVCC_Get_Last_Error_Text(buffer, &size, &length), 0);
    EXPECT_EQ(length, 30);
    EXPECT_EQ(buffer[0], '#');
}

// Answers 0 because 1 is also the answer without a handler and would prove nothing.
int refuseEverything(char*) { return 0; }

TEST(MessageHandler, OneWithoutAHandlerAndTheHandlersAnswerWithOne) {
    EXPECT_EQ(errorLog().callMessageHandler("CPF5001"), 1);
    ASSERT_EQ(WVCR_Register_Msg_Handler(&refuseEverything), 0);
    EXPECT_EQ(errorLog().callMessageHandler("CPF5001"), 0);
    // Registering null removes the handler and restores the answer 1, also for whatever uses the
    // shared log afterwards.
    ASSERT_EQ(WVCR_Register_Msg_Handler(nullptr), 0);
    EXPECT_EQ(errorLog().callMessageHandler("CPF5001"), 1);
}

TEST(ApiGuard, CommExceptionIdentifiersMapToReturnCodes) {
    for (int id : {5, 22, 171, 174, 176, 177, 188, 500, 501, 502}) EXPECT_EQ(commExceptionCode(id), 1) << id;
    for (int id : {1053, 1054, 2001, 12, 183}) EXPECT_EQ(commExceptionCode(id), id) << id;
    for (int code : {1050, 1051, 1052, 1054}) EXPECT_EQ(transportCode(code), code);
    // 1053 is where the two mappings part: commExceptionCode keeps it, transportCode turns it into
    // 1.
    for (int code : {1053, 4, 5, 2001}) EXPECT_EQ(transportCode(code), 1);
}

TEST(ApiGuard, MapsEachExceptionAsThePolicySaysAndLogsTheRest) {
    // Both trailing values are 3, so the results below cannot tell which of them a call returned.
    const GuardPolicy policy{{catchesCommException(), catches<WvccHalixHandlerException>(12),
                              catches<DdmSmgrLogonCancel>(10)},
                             3, 3};
    auto run = [&](auto&& body) { return guardedCall("WVCR_Open(_UFCB_T*,U2,char*)", policy, body); };
    EXPECT_EQ(run([] { return 0; }), 0);
    // A lambda that only throws would deduce void, hence the explicit int. Identifier 171 comes
    // back as 1 through commExceptionCode, while 1053 in the next case passes unchanged.
    EXPECT_EQ(run([]() -> int { HLX_RAISE(WvccCommException("lost", 171)); }), 1);
    EXPECT_EQ(run([]() -> int { HLX_RAISE(WvccCommException("reset", 1053)); }), 1053);
    EXPECT_EQ(run([]() -> int { throw WvccHalixHandlerException("refused", 170); }), 12);
    EXPECT_EQ(run([]() -> int { throw DdmSmgrLogonCancel("cancelled", 129); }), 10);
    EXPECT_TRUE(errorLogLines().empty());  // mapped exceptions are not logged here

    EXPECT_EQ(run([]() -> int { HLX_RAISE(DdmTranslationFailure("bad", 200)); }), 3);
    EXPECT_EQ(run([]() -> int { throw std::runtime_error("boom"); }), 3);
    EXPECT_EQ(run([]() -> int { throw 42; }), 3);
    auto lines = errorLogLines();
    // The banner plus one entry for each of the three unmapped exceptions. The last two, a
    // standard exception and a thrown int, give the same message 185, which names only the guarded
    // function and drops "boom".
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(logText(lines[1]).find("DdmTranslationFailure"), std::string::npos);
    EXPECT_EQ(logText(lines[2]), messageText(185, {"WVCR_Open(_UFCB_T*,U2,char*)"}));
    EXPECT_EQ(logText(lines[3]), logText(lines[2]));
}

TEST(ApiGuard, ValueFunctionsReturnTheFallback) {
    EXPECT_EQ(guardedValue("f()", std::string("none"), []() -> std::string { throw 1; }), "none");
    EXPECT_EQ(guardedValue("f()", 7, [] { return 8; }), 8);
}

}  // namespace
}  // namespace hlx::diag
