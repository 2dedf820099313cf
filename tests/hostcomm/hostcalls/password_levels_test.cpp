// Signing on at the host's password levels 0, 2 and 4: the remote-command
// server (a command and a program call) and the central server (a
// conversion table download) take the substitute of the level; a wrong
// password is refused with the password code at every level; an expired
// password is changed to a long, case-kept one at levels 2 and 4.
#include <filesystem>

#include "hlx4wvc9_cpp.h"
#include "host_call_fixture.h"
#include "support/run_program.h"

namespace hlx::test {
namespace {

namespace fs = std::filesystem;

constexpr int kLogonDialog = HLX4LOG9_LOGON_DIALOG;

class PasswordLevels : public HostCallTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        HostCallTest::SetUp();
        startHost({"--password-level", std::to_string(GetParam())});
    }
    int level() const { return GetParam(); }
    static int connect() {
        U2 ccsid = 0;
        return WVCC_Get_Server_CCSID(kTcpHost, &ccsid);
    }
};

TEST_P(PasswordLevels, ACommandAndAProgramCallSignOnWithTheSubstituteOfTheLevel) {
    logon(kTcpHost, "HLXDEMO", "DEMOPASS");
    expectCommandAndProgramCall(kTcpHost, "LEVELS");
    EXPECT_EQ(hostLogCount("start server for user HLXDEMO: accepted"), 1);
    EXPECT_EQ(responder.count(kLogonDialog), 0);
}

// Levels 0 and 1 take passwords in any case; from level 2 on the case counts.
TEST_P(PasswordLevels, AWrongPasswordIsRefusedWithThePasswordCode) {
    logon(kTcpHost, "HLXDEMO", level() >= 2 ? "demopass" : "WRONGPW");
    EXPECT_EQ(connect(), WVCC_CALL_LOGON_CANCELLED);
    EXPECT_EQ(responder.count(kLogonDialog), 1);
    EXPECT_EQ(hostLogCount("start server for user HLXDEMO: refused 3/11"), 1);
}

TEST_P(PasswordLevels, TheCentralServerSignsOnForATableDownload) {
    const std::string libraries = sandboxPath("runtime/lib");
    fs::create_directories(libraries + "/HALTBL");
    // The libraries under their plain names and their SONAMEs.
    for (const char* file : {"libHLX4WVC9.so", "libHLX4WVC9.so.0", "libHLX4CPXL.so", "libHLX4CPXL.so.0",
                             "libHLX4TCP9.so", "libHLX4LOG9.so",
                             "libHLX4STYL.so", "HLX4WVCC.MSG"})
        fs::copy_file(std::string(HLX_BUILD_LIB_DIR) + "/" + file, libraries + "/" + file);
    SecurityManager& security = DdmGlobal::securMgr();
    security.resetSetofEntries({SMelement{kTcpHost, "HLXDEMO", "DEMOPASS", "", false}});
    ASSERT_TRUE(security.saveLogonFile());
    const ProgramResult result = runProgram({buildProgram("convtable_client"), kTcpHost, "37", "500", "BABB"},
                                            {"LD_LIBRARY_PATH=" + libraries, "HLX_PROMPT_TERMINAL=0"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "4A5A\n");
    EXPECT_EQ(hostLogCount("conversion map 37 -> 500"), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, PasswordLevels, ::testing::Values(0, 2, 4),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A password change at levels 2 and 4: the new password has 128 characters
// (as many bytes as the logon file keeps) in mixed case; the connection
// signs on with it, and so does the next one, from the logon file, exactly
// as typed.
class LongPasswordChange : public PasswordLevels {};

TEST_P(LongPasswordChange, AnExpiredPasswordIsChangedToALongCaseKeptOne) {
    std::string longPassword = "Long-Way#";
    for (char c = 'a'; longPassword.size() < 128; c = c == 'z' ? 'A' : static_cast<char>(c + 1)) longPassword += c;
    logon(kTcpHost, "HLXEXPIRED", "OLDPASS1");
    responder.changes.push_back({longPassword, longPassword, true});
    ASSERT_EQ(connect(), 0);
    EXPECT_EQ(hostLogCount("change password for HLXEXPIRED: changed"), 1);
    EXPECT_EQ(hostLogCount("start server for user HLXEXPIRED: accepted"), 1);
    WVCC_Shutdown_Server_TCP(kTcpHost);
    char user[HLX_CREDENTIAL_MAX + 1] = "", password[4 * HLX_CREDENTIAL_MAX + 1] = "";
    ASSERT_EQ(WVCC_GetUidPwd(kTcpHost, user, password), 0);
    EXPECT_EQ(std::string(password), longPassword);
    ASSERT_EQ(connect(), 0);
    EXPECT_EQ(hostLogCount("start server for user HLXEXPIRED: accepted"), 2);
    EXPECT_EQ(responder.count(kLogonDialog), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LongPasswordChange, ::testing::Values(2, 4),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace hlx::test
