// The exported logon functions and the process's security manager.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "hlx4wvc9_cpp.h"
#include "hlx4wvc9.h"
#include "hostcomm/logon/security_manager_fixture.h"
#include "logon/password_codec.h"

namespace hlx::logon {
namespace {

TEST_F(SecurityManagerTest, ExportedCredentialFunctions) {
    writeLogonFile(entry("ANN", "HOSTA", stored(newScramble(kSecret))) + entry("BOB", "HOSTB", stored("")));
    char user[HLX_CREDENTIAL_MAX + 1], password[HLX_CREDENTIAL_MAX + 1];
    // HOSTB is stored with an empty password and comes back as a single space. For an unknown
    // location the user buffer is emptied but the password buffer is left alone, and "hosta" shows
    // that the match depends on case.
    struct Case {
        const char* location;
        int rc;
        const char* user;
        std::string password;  // what the password buffer holds afterwards
    } cases[] = {
        {"HOSTA", 0, "ANN", kSecret},
        {"HOSTB", 0, "BOB", " "},
        {"HOSTX", -1, "", "untouched"},
        {"hosta", -1, "", "untouched"},
    };
    for (const auto& c : cases) {
        // Both buffers are refilled before each call, so a value left by the previous case cannot
        // pass for a result.
        std::strcpy(user, "untouched");
        std::strcpy(password, "untouched");
        EXPECT_EQ(WVCC_GetUidPwd(c.location, user, password), c.rc) << c.location;
        EXPECT_STREQ(user, c.user);
        // Compared inside EXPECT_TRUE, so a failure prints the location and not the password.
        EXPECT_TRUE(password == c.password) << c.location;
        std::strcpy(user, "untouched");
        EXPECT_EQ(WVCC_GetUsrId(c.location, user), c.rc) << c.location;
        EXPECT_STREQ(user, c.user);
    }
    // Setting keeps an existing entry and adds a missing one; always 0.
    EXPECT_EQ(WVCC_Set_UserID_and_Password("HOSTA", "OTHER", "x"), 0);
    EXPECT_EQ(WVCC_Set_UserID_and_Password("HOSTC", "CAROL", kTyped.c_str()), 0);
    EXPECT_EQ(WVCC_GetUidPwd("HOSTA", user, password), 0);
    EXPECT_STREQ(user, "ANN");
    EXPECT_EQ(WVCC_GetUidPwd("HOSTC", user, password), 0);
    EXPECT_TRUE(password == kTyped);
    // A user ID set empty counts as none.
    EXPECT_EQ(WVCC_Set_UserID_and_Password("HOSTE", "", "x"), 0);
    EXPECT_EQ(WVCC_GetUsrId("HOSTE", user), -1);
    EXPECT_EQ(WVCC_Set_UserID_and_Password(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(WVCC_GetUsrId("HOSTA", nullptr), 23);
    std::strcpy(user, "untouched");
    // A null password buffer is refused with 23, but the user buffer has already been emptied by
    // then.
    EXPECT_EQ(WVCC_GetUidPwd("HOSTA", user, nullptr), 23);
    EXPECT_STREQ(user, "");
}

// Credentials stored and removed: the location's entry replaced, added or
// taken out, every other entry kept, the password encoded (never in the
// clear), the file owner-only; a replaced entry in memory is what signs on.
TEST_F(SecurityManagerTest, SavedAndRemovedLogonEntries) {
    writeLogonFile(entry("ANN", "HOSTA", stored(newScramble(kSecret))) + entry("BOB", "HOSTB", stored("")));
    char user[HLX_CREDENTIAL_MAX + 1], password[HLX_CREDENTIAL_MAX + 1];
    EXPECT_EQ(WVCC_Replace_UserID_and_Password("HOSTA", "ANNE", kTyped.c_str()), 0);
    ASSERT_EQ(WVCC_GetUidPwd("HOSTA", user, password), 0);
    EXPECT_STREQ(user, "ANNE");
    EXPECT_TRUE(password == kTyped);
    EXPECT_EQ(WVCC_Replace_UserID_and_Password("HOSTC", "CAROL", kSecret.c_str()), 0);
    EXPECT_EQ(WVCC_Save_Logon_Entry("HOSTA"), 0);
    EXPECT_EQ(WVCC_Save_Logon_Entry("HOSTC"), 0);
    EXPECT_EQ(WVCC_Save_Logon_Entry("HOSTX"), -1);
    std::string file = hlx::test::readFile(test::logonFilePath());
    EXPECT_NE(file.find("REMOTE_USER_NAME(ANNE)"), std::string::npos) << file;
    EXPECT_NE(file.find("REMOTE_USER_NAME(BOB)"), std::string::npos) << file;
    EXPECT_NE(file.find("REMOTE_LOCATION_NAME(HOSTC)"), std::string::npos) << file;
    EXPECT_EQ(file.find("REMOTE_USER_NAME(ANN)"), std::string::npos) << file;
    for (const auto& secret : {kSecret, kTyped}) EXPECT_EQ(file.find(secret), std::string::npos);
    EXPECT_EQ(test::logonFileMode(), 0600u);

    EXPECT_EQ(WVCC_Remove_Logon_Entry("HOSTA"), 0);
    EXPECT_EQ(WVCC_Remove_Logon_Entry("HOSTA"), -1);
    EXPECT_EQ(WVCC_GetUsrId("HOSTA", user), -1);
    file = hlx::test::readFile(test::logonFilePath());
    EXPECT_EQ(file.find("HOSTA"), std::string::npos) << file;
    EXPECT_NE(file.find("REMOTE_USER_NAME(BOB)"), std::string::npos) << file;

    // A user ID alone: the next sign-on prompts for the password.
    EXPECT_EQ(WVCC_Replace_UserID_and_Password("HOSTB", "BOB", nullptr), 0);
    responder.answers.push_back({true, "BOB", kTyped});
    std::string typedUser, typedPassword;
    DdmGlobal::securMgr().RequestUidPwd("HOSTB", typedUser, typedPassword);
    EXPECT_EQ(typedPassword, kTyped);
    EXPECT_EQ(WVCC_Replace_UserID_and_Password("", "X", "y"), 23);
    EXPECT_EQ(WVCC_Replace_UserID_and_Password("HOSTD", nullptr, "y"), 23);
}

// No refusal recorded without a sign-on; a NULL reason is refused.
TEST_F(SecurityManagerTest, SignOnRefusalOfTheCallingThread) {
    int reason = -7;
    EXPECT_EQ(WVCC_Get_Sign_On_Refusal(&reason), 0);
    EXPECT_EQ(reason, WVCC_SIGNON_NOT_REFUSED);
    EXPECT_EQ(WVCC_Get_Sign_On_Refusal(nullptr), 23);
}

TEST_F(SecurityManagerTest, GlobalManagerReadsAChangedFileAgain) {
    SecurityManager& first = DdmGlobal::securMgr();
    // No logon file has been written yet, so the user ID is empty.
    EXPECT_EQ(first.getUsrId("HOSTA"), "");
    EXPECT_EQ(&DdmGlobal::securMgr(), &first);
    // Static state, independent of the manager object. The last check shows that it outlives the
    // reread.
    SecurityManager::setCurrUid("KEPT");
    writeLogonFile(entry("ANN", "HOSTA", stored(newScramble(kSecret))));
    EXPECT_EQ(DdmGlobal::securMgr().getUsrId("HOSTA"), "ANN");
    // Unchanged since: the same manager, with what was set in it.
    DdmGlobal::securMgr().setUserPwd("HOSTB", "BOB", "");
    // This entry exists only in memory, so finding it again proves that an unchanged file is not
    // reread.
    EXPECT_EQ(DdmGlobal::securMgr().getUsrId("HOSTB"), "BOB");
    // Leaves time for the second write to get a different file time, by which the change can be
    // noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    writeLogonFile(entry("ANNE", "HOSTA", stored(newScramble(kSecret))));
    EXPECT_EQ(DdmGlobal::securMgr().getUsrId("HOSTA"), "ANNE");
    // Rereading drops entries that were set in memory and are not in the file.
    EXPECT_EQ(DdmGlobal::securMgr().getUsrId("HOSTB"), "");
    EXPECT_EQ(SecurityManager::getCurrUid(), "KEPT");
}

}  // namespace
}  // namespace hlx::logon
