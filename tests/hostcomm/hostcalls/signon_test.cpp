// Signing on to the remote-command server: where the credentials come from,
// what happens when the host rejects them or finds the password expired,
// and a cancelled prompt.
#include <chrono>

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

// A responder that keeps answering a wrong password is not asked forever (a
// host disables a profile after a few refused sign-ons): the third refused
// sign-on ends the call as a cancelled logon (10), logged. The next call
// counts afresh - three more - and presents no refused password before it
// asks; the right password then signs on.
TEST_F(Signon, TheThirdRefusedSignOnEndsTheCallAsACancelledLogon) {
    struct Case {
        const char* location;
        std::string refusedOnHost;  // the host's log line of a refused sign-on
    } cases[] = {{kTcpHost, "start server for user HLXDEMO: refused 3/11"},
                 {kSnaHost, "attach FVDCROCW for user HLXDEMO: refused"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        responder.asked.clear();
        responder.always = LogonAnswer{"HLXDEMO", "WRONGPW"};
        const int refusedBefore = hostLogCount(c.refusedOnHost);
        for (int call = 1; call <= 2; ++call) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(connect(c.location), WVCC_CALL_LOGON_CANCELLED);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "a hang guard";
            EXPECT_EQ(responder.count(kLogonDialog), 3 * call);
            EXPECT_EQ(hostLogCount(c.refusedOnHost) - refusedBefore, 3 * call);
        }
        EXPECT_TRUE(logged(std::string("The host refused the sign-on to remote location ") + c.location +
                           " 3 times in a row; the logon was given up"));
        responder.always.reset();
        responder.logons.push_back({"HLXDEMO", "DEMOPASS"});
        EXPECT_EQ(connect(c.location), 0);
        EXPECT_EQ(responder.of(kLogonDialog).back().userId, "HLXDEMO") << "the user ID is kept";
        EXPECT_EQ(hostLogCount(c.refusedOnHost) - refusedBefore, 6);
    }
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
