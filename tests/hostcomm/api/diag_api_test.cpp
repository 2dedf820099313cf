// The exported diagnostics functions: the last error text and the message
// handler.
#include <gtest/gtest.h>

#include <cstring>

#include "base/error_log.h"
#include "hlx4wvc9.h"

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
