// quilexit and the run-time read each other's logon files.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "logon/password_codec.h"
#include "hlx4wvc9_cpp.h"
#include "support/run_program.h"
#include "support/sandbox.h"

namespace hlx::logon {
namespace {

const std::string kLogonFile = "ProgramFiles/Norvex/Shared Files/FVDCSEC.TXT";

// The value of the first REMOTE_LOGON_PASSWORD field of each entry.
std::vector<std::string> passwordValues(const std::string& content) {
    std::vector<std::string> values;
    const std::string keyword = "REMOTE_LOGON_PASSWORD(";
    for (auto at = content.find(keyword); at != std::string::npos; at = content.find(keyword, at + 1)) {
        const auto open = at + keyword.size();
        values.push_back(content.substr(open, content.find(')', open) - open));
    }
    return values;
}

int runQuilexit() { return test::runProgram({test::buildProgram("quilexit")}).exitCode; }

TEST(QuilexitInterplay, ConvertedOldFormGivesTheSameClearPasswords) {
    const std::vector<std::string> clear = {"abcdefghij", "x"};
    std::string content;
    for (std::size_t i = 0; i < clear.size(); ++i)
        content += "DEFINE_USER  REMOTE_USER_NAME(U" + std::to_string(i) + ")\n             REMOTE_LOGON_PASSWORD(" +
                   rirScramble(clear[i]) + ")\n             REMOTE_LOCATION_NAME(H" + std::to_string(i) + ")\n\n";
    test::writeFile(test::sandboxPath(kLogonFile), content);
    test::writeFile(test::sandboxPath(kLogonFile + ".copy"), content);

    ASSERT_EQ(runQuilexit(), 0);
    const auto first = passwordValues(test::readFile(test::sandboxPath(kLogonFile)));
    ASSERT_EQ(first.size(), 2u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].size(), kCurrentFormDigits);
        EXPECT_TRUE(newDescramble(first[i]) == clear[i]) << i;
    }

    // A run a second later on a copy of the same file gives other digits.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    test::writeFile(test::sandboxPath(kLogonFile), test::readFile(test::sandboxPath(kLogonFile + ".copy")));
    ASSERT_EQ(runQuilexit(), 0);
    const auto second = passwordValues(test::readFile(test::sandboxPath(kLogonFile)));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second[0], first[0]);
    EXPECT_TRUE(newDescramble(second[0]) == clear[0]);
}

TEST(QuilexitInterplay, RunTimeFilesAreLeftAloneAndConvertedFilesReadTheSame) {
    // Old-form file: converted by quilexit, the run-time reads the same passwords.
    test::writeFile(test::sandboxPath(kLogonFile),
                    "DEFINE_USER  REMOTE_USER_NAME(ANN)\n             REMOTE_LOGON_PASSWORD(" + rirScramble("secret10ch") +
                        ")\n             REMOTE_LOCATION_NAME(HOSTA)\n\n"
                        "DEFINE_USER  REMOTE_USER_NAME(BOB)\n             REMOTE_LOCATION_NAME(HOSTB)\n");
    ASSERT_EQ(runQuilexit(), 0);
    {
        SecurityManager manager;
        EXPECT_TRUE(manager.getPwd("HOSTA") == "secret10ch");
        EXPECT_EQ(manager.getUsrId("HOSTB"), "BOB");
        EXPECT_TRUE(manager.requestSetofEntries()[1].passwordNotStored);
        // Written by the run-time: quilexit meets the current form and leaves it.
        ASSERT_TRUE(manager.save());
    }
    const std::string written = test::readFile(test::sandboxPath(kLogonFile));
    EXPECT_EQ(runQuilexit(), 2);
    EXPECT_EQ(test::readFile(test::sandboxPath(kLogonFile)), written);
    SecurityManager again;
    EXPECT_TRUE(again.getPwd("HOSTA") == "secret10ch");
}

// Old-form passwords of printable characters read back as themselves, through
// the run-time and through quilexit's conversion: those holding characters the
// old table once turned into the file's syntax (D a blank, Y and Z
// parentheses, q a slash) and those holding that syntax themselves.
TEST(QuilexitInterplay, OldFormPasswordsReadBackAsThemselves) {
    const std::vector<std::string> clear = {"PASSWORD", "ZEBRA1", "YELLOW1", "qqq123", "DDDD", "a(b)c",
                                            "x/y",      "p w",    "Zq(Y)D",  "~!@#$%^&*"};
    std::string content;
    for (std::size_t i = 0; i < clear.size(); ++i)
        content += "DEFINE_USER  REMOTE_USER_NAME(U" + std::to_string(i) + ")\n             REMOTE_LOGON_PASSWORD(" +
                   rirScramble(clear[i]) + ")\n             REMOTE_LOCATION_NAME(H" + std::to_string(i) + ")\n\n";
    // Blanks and tabs around a value are dropped alike by both: "dAO" is "Abc".
    content += "DEFINE_USER  REMOTE_USER_NAME(T)\n             REMOTE_LOGON_PASSWORD( \tdAO\t )\n"
               "             REMOTE_LOCATION_NAME(TABS)\n\n";
    test::writeFile(test::sandboxPath(kLogonFile), content);
    auto readsBack = [&](const char* stage) {
        SecurityManager manager;
        for (std::size_t i = 0; i < clear.size(); ++i)
            EXPECT_TRUE(manager.getPwd("H" + std::to_string(i)) == clear[i]) << stage << ": " << clear[i];
        EXPECT_TRUE(manager.getPwd("TABS") == "Abc") << stage;
    };
    readsBack("old form");
    ASSERT_EQ(runQuilexit(), 0);
    EXPECT_EQ(passwordValues(test::readFile(test::sandboxPath(kLogonFile))).size(), clear.size() + 1);
    readsBack("converted by quilexit");
}

}  // namespace
}  // namespace hlx::logon
