/*
 * Checks how exceptions thrown inside an exported function turn into return codes. The mapping of
 * communication error identifiers is tested by itself first, then as part of a guardedCall whose
 * policy lists the exceptions it handles, and last the variant that returns a fallback value.
 */
#include "api/api_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/exceptions.h"
#include "base/message_text.h"
#include "support/log_file.h"

namespace hlx::api {
namespace {

using diag::messageText;
using test::errorLogLines;
using test::logText;

TEST(ApiGuard, CommExceptionIdentifiersMapToReturnCodes) {
    for (int id : {5, 22, 171, 174, 176, 177, 188, 500, 501, 502}) EXPECT_EQ(commExceptionCode(id), 1) << id;
    for (int id : {1053, 1054, 2001, 12, 183}) EXPECT_EQ(commExceptionCode(id), id) << id;
    // The two mappings differ for 1053: commExceptionCode keeps it, while transportCode turns it
    // into 1.
    for (int code : {1050, 1051, 1052, 1054}) EXPECT_EQ(transportCode(code), code);
    for (int code : {1053, 4, 5, 2001}) EXPECT_EQ(transportCode(code), 1);
}

TEST(ApiGuard, MapsEachExceptionAsThePolicySaysAndLogsTheRest) {
    // Anything that no rule in the list catches ends as 3.
    const GuardPolicy policy{{catchesCommException(), catches<WvccHalixHandlerException>(12),
                              catches<DdmSmgrLogonCancel>(10)},
                             3, 3};
    auto run = [&](auto&& body) { return guardedCall("WVCR_Open(_UFCB_T*,U2,char*)", policy, body); };
    EXPECT_EQ(run([] { return 0; }), 0);
    EXPECT_EQ(run([]() -> int { HLX_RAISE(WvccCommException("lost", 171)); }), 1);
    EXPECT_EQ(run([]() -> int { HLX_RAISE(WvccCommException("reset", 1053)); }), 1053);
    // The result is the 12 of the rule, not the identifier 170 that the exception carries.
    EXPECT_EQ(run([]() -> int { throw WvccHalixHandlerException("refused", 170); }), 12);
    EXPECT_EQ(run([]() -> int { throw DdmSmgrLogonCancel("cancelled", 129); }), 10);
    EXPECT_TRUE(errorLogLines().empty());  // mapped exceptions are not logged here

    EXPECT_EQ(run([]() -> int { HLX_RAISE(DdmTranslationFailure("bad", 200)); }), 3);
    EXPECT_EQ(run([]() -> int { throw std::runtime_error("boom"); }), 3);
    EXPECT_EQ(run([]() -> int { throw 42; }), 3);
    auto lines = errorLogLines();
    // Three failures give four lines: the translation failure takes the first two, and the other
    // two leave only the general message naming the function.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(logText(lines[1]).find("DdmTranslationFailure"), std::string::npos);
    EXPECT_EQ(logText(lines[2]), messageText(185, {"WVCR_Open(_UFCB_T*,U2,char*)"}));
    EXPECT_EQ(logText(lines[3]), logText(lines[2]));
}

TEST(ApiGuard, ValueFunctionsReturnTheFallback) {
    // Even a thrown int, which is no std::exception, must not escape.
    EXPECT_EQ(guardedValue("f()", std::string("none"), []() -> std::string { throw 1; }), "none");
    EXPECT_EQ(guardedValue("f()", 7, [] { return 8; }), 8);
}

}  // namespace
}  // namespace hlx::api
