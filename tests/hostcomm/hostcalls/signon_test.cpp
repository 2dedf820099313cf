// Signing on to the remote-command server: where the credentials come from,
// what happens when the host rejects them or finds the password expired,
// and a cancelled prompt.
#include "hlx4wvc9_cpp.h"
#include "host_call_fixture.h"
#include "platform/shared_memory.h"

namespace hlx::test {
namespace {

constexpr int kLogonDialog = HLX4LOG9_LOGON_DIALOG;
constexpr int kChangeDialog = HLX4LOG9_CHANGE_PASSWORD_DIALOG;

class Signon : public HostCallTest {
protected:
    void SetUp() override {
        HostCallTest::SetUp();
        startHost();
    }
    static int connect(const char* location = kTcpHost) {
        U2 ccsid = 0;
        return WVCC_Get_Server_CCSID(location, &ccsid);
    }
};

TEST_F(Signon, AWrongPasswordPromptsAgainAndTheNewOneSignsOn) {
    for (const char* location : {kTcpHost, kSnaHost}) {
        logon(location, "HLXDEMO", "WRONG");
        responder.logons.push_back({"HLXDEMO", "DEMOPASS"});
        EXPECT_EQ(connect(location), 0) << location;
    }
    EXPECT_EQ(responder.count(kLogonDialog), 2);
    EXPECT_EQ(responder.of(kLogonDialog)[0].userId, "HLXDEMO");
    EXPECT_EQ(hostLogCount("start server for user HLXDEMO: refused 3/11"), 1);
    EXPECT_EQ(hostLogCount("start server for user HLXDEMO: accepted"), 1);
}

TEST_F(Signon, CancellingThePromptEndsTheCallWithTen) {
    // No credentials for the location: the prompt comes, and is cancelled.
    EXPECT_EQ(connect(kTcpHost), WVCC_CALL_LOGON_CANCELLED);
    EXPECT_EQ(connect(kSnaHost), WVCC_CALL_LOGON_CANCELLED);
    EXPECT_EQ(responder.count(kLogonDialog), 2);
    // A wrong password, then Cancel on the prompt that follows.
    logon(kTcpHost, "HLXDEMO", "WRONG");
    EXPECT_EQ(WVCC_Run_Host_Cmd(kTcpHost, "CRTLIB X", nullptr), WVCC_CALL_LOGON_CANCELLED);
}

TEST_F(Signon, APasswordStartingWithADigitSignsOn) {
    logon(kTcpHost, "HLXDIGIT", "1234abcd");
    EXPECT_EQ(connect(), 0);
    EXPECT_EQ(responder.count(kLogonDialog), 0);
}

TEST_F(Signon, CredentialsInTheNamedSharedMemoryAreTakenWithoutAPrompt) {
    const std::string location = privateLocation();
    platform::SharedMemory credentials;
    ASSERT_TRUE(credentials.create(location, "hlxtest   testpass  "));
    EXPECT_EQ(connect(location.c_str()), 0);
    EXPECT_EQ(responder.count(kLogonDialog), 0);
    EXPECT_EQ(hostLogCount("start server for user HLXTEST: accepted"), 1);
}

TEST_F(Signon, AnExpiredPasswordIsChangedAndTheNextConnectionUsesTheNewOne) {
    logon(kTcpHost, "HLXEXPIRED", "oldpass1");
    responder.changes.push_back({"NewPass123", "NewPass124"});  // differ: asked again
    responder.changes.push_back({"NewPass123", "NewPass123", true});
    ASSERT_EQ(connect(), 0);
    // The question, the dialog, the box about the two entries, the dialog.
    const auto boxes = responder.boxTexts();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("HLXEXPIRED"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(kTcpHost), std::string::npos) << boxes[0];
    EXPECT_EQ(responder.count(kChangeDialog), 2);
    EXPECT_EQ(responder.of(kChangeDialog)[0].userId, "HLXEXPIRED");
    EXPECT_EQ(responder.count(kLogonDialog), 0);
    EXPECT_EQ(hostLogCount("change password for HLXEXPIRED: changed"), 1);
    EXPECT_EQ(hostLogCount("start server for user HLXEXPIRED: accepted"), 1);

    // Ended, the connection keeps the new password in the logon file; the
    // next one signs on with it, without a prompt.
    WVCC_Shutdown_Server_TCP(kTcpHost);
    char user[HLX_CREDENTIAL_MAX + 1] = "", password[HLX_CREDENTIAL_MAX + 1] = "";
    ASSERT_EQ(WVCC_GetUidPwd(kTcpHost, user, password), 0);
    EXPECT_STREQ(user, "HLXEXPIRED");
    EXPECT_STREQ(password, "NewPass123");
    EXPECT_NE(readFile(sandboxPath("ProgramFiles/Norvex/Shared Files/FVDCSEC.TXT")).find("HLXEXPIRED"),
              std::string::npos);
    ASSERT_EQ(connect(), 0);
    EXPECT_EQ(hostLogCount("start server for user HLXEXPIRED: accepted"), 2);
    EXPECT_EQ(responder.count(kLogonDialog), 0);
}

// A new password the user asked to keep is in the logon file as soon as the
// host took it, before the connection ends and whether or not it ever does;
// one not to keep never gets there, at the end either.
class KeptPassword : public Signon, public ::testing::WithParamInterface<bool> {};

TEST_P(KeptPassword, IsStoredOnceTheHostTookIt) {
    const bool keep = GetParam();
    logon(kTcpHost, "HLXEXPIRED", "OLDPASS1");
    responder.changes.push_back({"NEWPASS1", "NEWPASS1", keep});
    ASSERT_EQ(connect(), 0);
    EXPECT_EQ(SecurityManager().getPwd(kTcpHost), keep ? "NEWPASS1" : "");
    WVCC_Shutdown_Server_TCP(kTcpHost);
    EXPECT_EQ(SecurityManager().getPwd(kTcpHost), keep ? "NEWPASS1" : "");
}

INSTANTIATE_TEST_SUITE_P(Signon, KeptPassword, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Kept") : std::string("NotKept"); });

TEST_F(Signon, DecliningTheChangePromptsForAnotherPassword) {
    logon(kTcpHost, "HLXEXPIRED", "OLDPASS1");
    responder.answerYes = false;
    EXPECT_EQ(connect(), WVCC_CALL_LOGON_CANCELLED);
    EXPECT_EQ(responder.count(kChangeDialog), 0);
    EXPECT_EQ(responder.count(kLogonDialog), 1);
}

TEST_F(Signon, ANewPasswordTheHostRefusesIsExplainedAndAskedAgain) {
    logon(kTcpHost, "HLXEXPIRED", "OLDPASS1");
    // The host refuses a new password with a blank inside (primary code 3).
    responder.changes.push_back({"AB CD", "AB CD"});
    responder.changes.push_back({"GOODPASS", "GOODPASS"});
    ASSERT_EQ(connect(), 0);
    EXPECT_EQ(responder.count(kChangeDialog), 2);
    EXPECT_EQ(hostLogCount("change password for HLXEXPIRED: changed"), 1);
}

}  // namespace
}  // namespace hlx::test
