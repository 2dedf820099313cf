// A logon file that others can change is not trusted: not read (the prompt
// asks as if there were no file), never saved over, the reason logged; one
// that others may only read is read and made owner-only. The tests run as
// root: another user's file is made with chown.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "base/exceptions.h"
#include "hostcomm/logon/security_manager_fixture.h"
#include "logon/password_codec.h"

namespace hlx::logon {
namespace {

namespace fs = std::filesystem;

using test::logonFileMode;
using test::logonFilePath;
using test::logTexts;

constexpr uid_t kOtherUser = 65534;  // nobody

struct StatOf {
    unsigned mode;
    uid_t owner;
};

StatOf statOf(const std::string& path) {
    struct stat st{};
    ::lstat(path.c_str(), &st);
    return {st.st_mode & 07777, st.st_uid};
}

class LogonFileTrust : public SecurityManagerTest {
protected:
    // ANN's entry for HOSTA with a stored password.
    const std::string content = entry("ANN", "HOSTA", stored(newScramble(kSecret)), "Payroll");

    const std::string target = hlx::test::sandboxPath("elsewhere/logon.txt");

    // No logon file, link, target, log, current credentials or prompts.
    void startAfresh() {
        fs::remove_all(logonFilePath());
        fs::remove_all(fs::path(target).parent_path());
        fs::remove(hlx::test::errorLogPath());
        SecurityManager::setCurrUid("");
        SecurityManager::setCurrPwd("");
        SecurityManager::setCurrRmtLoc("");
        responder.seen.clear();
        responder.answers.clear();
    }

    // Asks for HOSTA's credentials and says whether the file's were used;
    // a prompt is answered with the typed ones.
    bool usesTheFile(SecurityManager& manager) {
        responder.answers.push_back({true, "TYPED", kTyped});
        std::string user, password;
        manager.RequestUidPwd("HOSTA", user, password);
        return user == "ANN" && password == kSecret;
    }
};

// A file, or the links to it, that others can change: the manager starts
// without entries, the prompt asks for a location it knows nothing of, the
// log says which file and why, and neither the load nor a save (of a changed
// password, say) writes it.
TEST_F(LogonFileTrust, AFileOthersCanChangeIsNeitherReadNorSaved) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> make;
        std::string why;  // in the log line
    } cases[] = {
        {"world-writable", [](const std::string& f) { ::chmod(f.c_str(), 0666); }, "every user may write it (mode 0666)"},
        {"group-writable", [](const std::string& f) { ::chmod(f.c_str(), 0620); }, "its group may write it (mode 0620)"},
        {"another user's, mode 0600",
         [](const std::string& f) {
             ::chmod(f.c_str(), 0600);
             ASSERT_EQ(::chown(f.c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
         },
         "it belongs to another user (user ID 65534)"},
        {"a link of the user to a world-writable file",
         [&](const std::string& f) {
             hlx::test::writeFile(target, hlx::test::readFile(f));
             fs::remove(f);
             fs::create_symlink(target, f);
             ::chmod(target.c_str(), 0606);
         },
         "it leads to " + target + ", which every user may write (mode 0606)"},
        {"a link of another user to a file of the user",
         [&](const std::string& f) {
             hlx::test::writeFile(target, hlx::test::readFile(f));
             ::chmod(target.c_str(), 0600);
             fs::remove(f);
             fs::create_symlink(target, f);
             ASSERT_EQ(::lchown(f.c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
         },
         "the symbolic link " + logonFilePath() + " on the way to it belongs to another user (user ID 65534)"},
        {"a folder", [](const std::string& f) {
             fs::remove(f);
             fs::create_directories(f);
         },
         "it is not a plain file"},
        // Never opened to wait for a writer.
        {"a named pipe", [](const std::string& f) {
             fs::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         },
         "it is not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        writeLogonFile(content);
        c.make(logonFilePath());
        const std::string file = fs::is_symlink(logonFilePath()) ? target : logonFilePath();
        const bool isFile = fs::is_regular_file(file);
        const std::string bytes = isFile ? hlx::test::readFile(file) : "";
        const StatOf before = statOf(file);

        SecurityManager manager;
        EXPECT_EQ(!manager, 0);
        EXPECT_TRUE(manager.requestSetofEntries().empty());
        EXPECT_FALSE(usesTheFile(manager));
        ASSERT_EQ(responder.seen.size(), 1u);
        EXPECT_EQ(responder.seen[0].userId, "") << "prompted as for a location without an entry";
        EXPECT_EQ(responder.seen[0].focus, HLX4LOG9_USERID_FIELD);
        EXPECT_NE(logTexts().find("The file " + logonFilePath() + " is not read: " + c.why + "."), std::string::npos)
            << logTexts();

        // A save - the typed credentials, or a changed password kept - is
        // refused with the reason, and writes nothing.
        auto entries = manager.requestSetofEntries();
        entries.push_back(SMelement{"HOSTA", "TYPED", kTyped, " ", false});
        manager.resetSetofEntries(entries);
        EXPECT_FALSE(manager.save());
        EXPECT_NE(logTexts().find("The logon file " + logonFilePath() + " was not saved: " + c.why), std::string::npos)
            << logTexts();
        if (isFile) {
            EXPECT_EQ(hlx::test::readFile(file), bytes);
        }
        const StatOf after = statOf(file);
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_EQ(after.owner, before.owner);
        EXPECT_EQ(fs::is_symlink(logonFilePath()), file == target);
    }
}

// A file of the user that only others may read is read, and made 0600 (the
// change logged); a link of the user to such a file is followed and the file
// it leads to made 0600.
TEST_F(LogonFileTrust, AFileOthersMayOnlyReadIsReadAndMadeOwnerOnly) {
    for (unsigned mode : {0644u, 0640u, 0604u}) {
        for (bool throughLink : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (throughLink ? " through a link" : ""));
            startAfresh();
            const std::string file = throughLink ? target : logonFilePath();
            hlx::test::writeFile(file, content);
            if (throughLink) fs::create_symlink(target, logonFilePath());
            ::chmod(file.c_str(), mode);

            SecurityManager manager;
            EXPECT_TRUE(usesTheFile(manager));
            EXPECT_TRUE(responder.seen.empty());
            EXPECT_EQ(statOf(file).mode, 0600u);
            char shown[8];
            std::snprintf(shown, sizeof shown, "%04o", mode);
            EXPECT_NE(logTexts().find("The file " + logonFilePath() + " holds credentials and others could read it "
                                      "(mode " + shown + "); its mode was set to 0600."),
                      std::string::npos)
                << logTexts();
            EXPECT_TRUE(manager.save());
            EXPECT_EQ(fs::is_symlink(logonFilePath()), throughLink);
        }
    }
    // A file already owner-only is read without a word.
    fs::remove(hlx::test::errorLogPath());
    SecurityManager manager;
    EXPECT_TRUE(usesTheFile(manager));
    EXPECT_EQ(logTexts(), "");
}

// The legacy folder's logon file is copied to the common directory only when
// others cannot change it: else it is not read (logged), the copy is not made
// and the prompt asks.
TEST_F(LogonFileTrust, ALegacyFileOthersCanChangeIsNotCopied) {
    const std::string legacy = hlx::test::sandboxPath("windows/NORVEXCOM/FVDCSEC.TXT");
    hlx::test::writeFile(legacy, content);
    ::chmod(legacy.c_str(), 0662);
    SecurityManager manager;
    EXPECT_FALSE(usesTheFile(manager));
    EXPECT_EQ(responder.seen.size(), 1u);
    EXPECT_FALSE(fs::exists(logonFilePath()));
    EXPECT_EQ(statOf(legacy).mode, 0662u);
    EXPECT_EQ(hlx::test::readFile(legacy), content);
    EXPECT_NE(logTexts().find("The file " + legacy + " is not read: every user may write it (mode 0662)."),
              std::string::npos)
        << logTexts();
}

}  // namespace
}  // namespace hlx::logon
