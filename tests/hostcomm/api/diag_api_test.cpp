// The exported diagnostics functions: the last error text and the message
// handler.
#include <gtest/gtest.h>

#include <cstring>

#include "base/error_log.h"
#include "hlx4wvc9.h"
#include "support/log_file.h"

namespace hlx::diag {
namespace {

TEST(LastErrorText, CopiesAtMostTheBufferSizeWithoutNul) {
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    // The -1 shows that the function sets the length itself, even when there is no text. This
    // first call relies on no error text having been set earlier in the process.
    int size = 10, length = -1;
    ASSERT_EQ(WVCC_Get_Last_Error_Text(buffer, &size, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer[0], '#');  // untouched before any connection error

    errorLog().setLastErrorText("abcdefghijklmnopqrstuvwxyz0123");  // 30 characters
    ASSERT_EQ(WVCC_Get_Last_Error_Text(buffer, &size, &length), 0);
    EXPECT_EQ(length, 30);
    // Ten characters are copied and the eleventh byte keeps its filler, so no NUL is added. The
    // length still reports all 30, which tells the caller that the text was cut.
    EXPECT_EQ(std::string(buffer, 11), "abcdefghij#");
    size = 0;
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(WVCC_Get_Last_Error_Text(buffer, &size, &length), 0);
    EXPECT_EQ(length, 30);
    EXPECT_EQ(buffer[0], '#');
}

int refuseEverything(char*) { return 0; }

TEST(MessageHandler, OneWithoutAHandlerAndTheHandlersAnswerWithOne) {
    EXPECT_EQ(errorLog().callMessageHandler("CPF5001"), 1);
    ASSERT_EQ(WVCR_Register_Msg_Handler(&refuseEverything), 0);
    EXPECT_EQ(errorLog().callMessageHandler("CPF5001"), 0);
    // Registering null removes the handler and brings back the default answer of 1, so later tests
    // are not refused.
    ASSERT_EQ(WVCR_Register_Msg_Handler(nullptr), 0);
    EXPECT_EQ(errorLog().callMessageHandler("CPF5001"), 1);
}

}  // namespace
}  // namespace hlx::diag

namespace hlx::test {
namespace {

// The texts copied as the partner list is: with the NUL when they fit, the
// size they need returned either way.
TEST(DiagnosticTexts, VersionErrorLogPathAndLastHostMessage) {
    char text[512] = "untouched";
    EXPECT_EQ(WVCC_Get_Library_Version(text, 3), 4);  // "0.1" and its NUL
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(WVCC_Get_Library_Version(text, sizeof text), 4);
    EXPECT_STREQ(text, "0.1");
    const std::string log = errorLogPath();
    EXPECT_EQ(WVCR_Get_Error_Log_Path(text, sizeof text), static_cast<int>(log.size()) + 1);
    EXPECT_EQ(std::string(text), log);
    EXPECT_EQ(WVCR_Get_Error_Log_Path(nullptr, 0), static_cast<int>(log.size()) + 1);
    char id[8] = "untouch";
    EXPECT_EQ(WVCR_Get_Last_Host_Message(id, text, sizeof text), 1);  // none yet
    EXPECT_STREQ(id, "");
    EXPECT_STREQ(text, "");
}

}  // namespace
}  // namespace hlx::test
