#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "base/exceptions.h"
#include "hostcomm/logon/security_manager_fixture.h"
#include "logon/password_codec.h"
#include "logon/process_security_manager.h"
#include "hlx4wvc9_cpp.h"
#include "platform/environment.h"
#include "support/run_program.h"

namespace hlx::logon {
namespace {

using test::logHasMessageStart;
using test::logonFileMode;
using test::logonFilePath;
using test::logTexts;
using test::PromptAnswer;
using test::ScriptedResponder;
using test::writeLogonFile;

// The reader picks the form by the number of digits. Ten or fewer are the old form, one digit for
// each character, and 274 are the current one; with FFFF added the 278 digits still give kSecret.
// Empty or blank parentheses count as a stored password of one blank, whereas an entry without the
// field gives "" with passwordNotStored set.
TEST_F(SecurityManagerTest, StoredPasswordFormsByLength) {
    const std::string eleven = "0123456789A";
    struct Case {
        std::string location, field, clear;
        bool notStored;
    } cases[] = {
        {"EMPTY", stored(""), " ", false},
        {"BLANKS", stored("   "), " ", false},
        {"OLD10", stored(rirScramble("abcdefghij")), "abcdefghij", false},
        {"OLD1", stored(rirScramble("z")), "z", false},
        {"CURRENT", stored(newScramble(kSecret)), kSecret, false},
        {"CURRENT_LONG", stored(newScramble(kSecret) + "FFFF"), kSecret, false},
        // Eleven digits do not decode to a record as the encoder writes it:
        // no stored password, so the prompt asks for it.
        {"ELEVEN", stored(eleven), "", true},
        {"NONE", "", "", true},
    };
    std::string file;
    for (const auto& c : cases) file += entry("U", c.location, c.field);
    writeLogonFile(file);
    SecurityManager manager;
    // The overloaded ! yields a number here, with 0 the expected result. It is also 0 for a
    // missing or garbled file in MalformedFilesNeverCrash, so it does not tell whether entries
    // were read.
    EXPECT_EQ(!manager, 0);
    const auto entries = manager.requestSetofEntries();
    // The loop below uses the same index for entries and cases, which works only if no entry is
    // dropped and file order is kept; hence an assertion that ends the test.
    ASSERT_EQ(entries.size(), std::size(cases));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].remoteLocation, cases[i].location);
        // Comparing inside EXPECT_TRUE keeps both password values out of a failure message, where
        // EXPECT_EQ would print them.
        EXPECT_TRUE(entries[i].password == cases[i].clear) << cases[i].location;
        EXPECT_EQ(entries[i].passwordNotStored, cases[i].notStored) << cases[i].location;
    }
    EXPECT_NE(manager.getPwd("ELEVEN"), rirDescramble(eleven));  // never the old form
}

// A current-form value that does not decode to a record as the encoder writes
// it (written with another key, or damaged) is no stored password: the prompt
// asks for it, and the value is written back as it was.
TEST_F(SecurityManagerTest, UnreadableStoredPasswordPromptsAndIsKeptAsItWas) {
    // The lookup answers a single key name and gives nullopt for the others, so values encoded
    // with this key differ from those of the plain newScramble(kSecret) used for HOSTA.
    const PasswordKey otherKey = loadPasswordKey(
        [](const std::string& name) -> std::optional<std::string> {
            if (name == "FixedKeyA") return "0011223344556677";
            return std::nullopt;
        },
        nullptr);
    const std::string otherKeyValue = passwords::newScramble(kSecret, otherKey);
    // This has the full 274 digits of the current form, so its length raises no doubt and only the
    // decoding can turn it down.
    const std::string damagedValue = std::string(274, '7');
    writeLogonFile(entry("KAY", "HOSTK", stored(otherKeyValue)) + entry("GUS", "HOSTG", stored(damagedValue)) +
                   entry("ANN", "HOSTA", stored(newScramble(kSecret))));
    SecurityManager manager;
    const auto entries = manager.requestSetofEntries();
    ASSERT_EQ(entries.size(), 3u);
    // Both bad values give "" and the flag, not the single blank of empty parentheses; that
    // difference is what makes a request prompt. HOSTA, read after them, is unaffected.
    for (std::size_t i : {0u, 1u}) {
        EXPECT_EQ(entries[i].password, "") << entries[i].remoteLocation;
        EXPECT_TRUE(entries[i].passwordNotStored) << entries[i].remoteLocation;
    }
    EXPECT_TRUE(entries[2].password == kSecret);
    EXPECT_TRUE(logHasMessageStart("The stored password of remote location HOSTK in the logon file cannot be read"));
    EXPECT_TRUE(logHasMessageStart("The stored password of remote location HOSTG in the logon file cannot be read"));

    responder.answers.push_back({true, "KAY", kTyped});
    std::string user, password;
    manager.RequestUidPwd("HOSTK", user, password);
    ASSERT_EQ(responder.seen.size(), 1u) << "not prompted: a garbage password would go to the host";
    EXPECT_EQ(responder.seen[0].focus, HLX4LOG9_PASSWORD_FIELD);
    EXPECT_TRUE(password == kTyped);

    // The typed password went to the working list and the current credentials, not to the saved
    // list. So save has no new password for HOSTK and must put back the digits it could not
    // decode, for a later run that has the right key.
    ASSERT_TRUE(manager.save());
    const std::string written = hlx::test::readFile(logonFilePath());
    EXPECT_NE(written.find("REMOTE_LOGON_PASSWORD(" + otherKeyValue + ")"), std::string::npos);
    EXPECT_NE(written.find("REMOTE_LOGON_PASSWORD(" + damagedValue + ")"), std::string::npos);
}

// A cancelled prompt leaves no half-filled current credentials: the next
// request prompts again instead of answering the old user ID and no password.
TEST_F(SecurityManagerTest, CancelledPromptsLeaveNoCurrentCredentials) {
    // The entry has no password field, so the first request has to prompt. The test cancels once
    // in RequestUidPwd and once in retryRequestUidPwd, as both must clear the current credentials.
    writeLogonFile(entry("ANN", "HOSTA", "", "Payroll"));
    SecurityManager manager;
    std::string user, password;
    responder.answers.push_back({false, "", ""});
    EXPECT_THROW(manager.RequestUidPwd("HOSTA", user, password), DdmSmgrLogonCancel);
    EXPECT_EQ(SecurityManager::getCurrUid(), "");
    // The location decides whether the current credentials answer a request. If HOSTA stayed here,
    // the next request for it would be answered without a prompt.
    EXPECT_EQ(SecurityManager::getCurrRmtLoc(), "");
    responder.answers.push_back({true, "ANN", kTyped});
    manager.RequestUidPwd("HOSTA", user, password);
    EXPECT_EQ(responder.seen.size(), 2u) << "answered without a prompt";
    EXPECT_TRUE(password == kTyped);

    // The current credentials now hold ANN for HOSTA from the successful prompt, so this cancel
    // has to remove filled values, not just leave empty ones alone.
    responder.answers.push_back({false, "", ""});
    user = "ANN";
    EXPECT_THROW(manager.retryRequestUidPwd("HOSTA", user, password), DdmSmgrLogonCancel);
    EXPECT_EQ(SecurityManager::getCurrUid(), "");
    EXPECT_EQ(SecurityManager::getCurrRmtLoc(), "");
    // The retry adds its own message box and prompt to the list; clearing it lets the size below
    // count the next request alone.
    responder.seen.clear();
    responder.answers.push_back({true, "ANN", kTyped});
    manager.RequestUidPwd("HOSTA", user, password);
    EXPECT_EQ(responder.seen.size(), 1u) << "answered without a prompt";
    EXPECT_TRUE(password == kTyped);
}

// Of the seven entries three remain: ANN for HOSTA, CAROL for hosta and DAN for HOSTD. The one
// without a user ID and the one without a location are dropped, and BOB is dropped because HOSTA
// is taken. In the text of ANN, two blanks and a line break each shrink to one blank.
TEST_F(SecurityManagerTest, EntryRulesWhileReading) {
    writeLogonFile("// logon file\n" + entry("ANN", "HOSTA", stored(rirScramble("first")), "Payroll  master\nfile") +
                   entry("", "NOUSER") + entry("NOLOC", "") + entry("BOB", "HOSTA", stored(rirScramble("second"))) +
                   "DEFINE_SERVER REMOTE_USER_NAME(CAROL) REMOTE_LOCATION_NAME(hosta)\n"
                   "DEFINE_USER REMOTE_USER_NAME(DAVE) TEXT(copy of REMOTE_USER_NAME(X)) "
                   "REMOTE_LOCATION_NAME(HOSTD) REMOTE_USER_NAME(DAN)\n");
    SecurityManager manager;
    EXPECT_EQ(manager.getUsrId("HOSTA"), "ANN");  // the first entry wins
    EXPECT_EQ(manager.getPwd("HOSTA"), "first");
    EXPECT_EQ(manager.requestSetofEntries()[0].text, "Payroll master file");
    EXPECT_EQ(manager.getUsrId("hosta"), "CAROL");  // locations compare exactly; any DEFINE_ keyword
    EXPECT_EQ(manager.getUsrId("HOSTD"), "DAN");    // a text naming a keyword changes nothing; last value kept
    EXPECT_EQ(manager.requestSetofEntries().size(), 3u);
    const std::string log = logTexts();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;  // banner, 107 twice, 194
    EXPECT_TRUE(logHasMessageStart("A logon file entry without a user ID"));
    EXPECT_TRUE(logHasMessageStart("more than one entry for remote location HOSTA"));
}

TEST_F(SecurityManagerTest, MalformedFilesNeverCrash) {
    std::string junk;
    // As 131 is odd, the byte takes all 256 values once in every 256 steps, so the junk holds each
    // value 16 times, including zero bytes, line breaks and parentheses, and is the same in every
    // run.
    for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 131 + 7) % 256));
    // The entry starts on the same line as the 200000 characters and must still be found, with a
    // password value of 70000 digits.
    const std::string longLine = std::string(200000, 'x') + " " + entry("ANN", "HOSTA", stored(std::string(70000, 'F')));
    struct Case {
        const char* name;
        // nullopt means that no file is written at all, which differs from an empty string, where
        // an empty file exists.
        std::optional<std::string> content;
        std::size_t entries;
    } cases[] = {
        {"missing", std::nullopt, 0},
        {"empty", std::string(), 0},
        {"binary junk", junk, 0},
        {"very long line", longLine, 1},
        {"unbalanced", "DEFINE_USER REMOTE_USER_NAME(A REMOTE_LOCATION_NAME(B)", 0},
        {"junk around an entry", junk + "\n" + entry("ANN", "HOSTA", stored("")) + junk, 1},
        {"unbalanced password value", entry("ANN", "HOSTA", stored("((")), 0},
    };
    // In the unbalanced cases the parentheses are counted as nested. With REMOTE_USER_NAME(A
    // REMOTE_LOCATION_NAME(B) the only closing one ends the inner pair, so the user name never
    // ends and there is no entry. The value (( likewise swallows the location that follows it.
    for (const auto& c : cases) {
        // Without this the "missing" case, or a later one, could read a file left by an earlier
        // step.
        std::filesystem::remove(logonFilePath());
        if (c.content) writeLogonFile(*c.content);
        SecurityManager manager;
        EXPECT_EQ(manager.requestSetofEntries().size(), c.entries) << c.name;
        EXPECT_EQ(!manager, 0) << c.name;
    }
    // The file of the last case must go first, because a directory cannot be created under a name
    // that a file holds.
    std::filesystem::remove(logonFilePath());
    std::filesystem::create_directories(logonFilePath());  // a folder in the file's place
    SecurityManager folder;
    EXPECT_TRUE(folder.requestSetofEntries().empty());
}

TEST_F(SecurityManagerTest, StoredCredentialsAreAnsweredWithoutPromptAndKeptAsCurrent) {
    writeLogonFile(entry("ANN", "HOSTA", stored(newScramble(" " + kSecret + " "))) +
                   entry("BOB", "HOSTB", stored(newScramble(kSecret))));
    SecurityManager manager;
    std::string user, password;
    manager.RequestUidPwd("HOSTA", user, password);
    EXPECT_EQ(user, "ANN");
    EXPECT_TRUE(password == kSecret);  // stripped
    // The two copies differ: the caller gets the password without its outer blanks, while the
    // current credentials keep it as decoded.
    EXPECT_TRUE(SecurityManager::getCurrPwd() == " " + kSecret + " ");
    EXPECT_EQ(SecurityManager::getCurrRmtLoc(), "HOSTA");
    EXPECT_TRUE(responder.seen.empty());

    // Answered from the current credentials while the location stays the same.
    SecurityManager::setCurrUid("CACHED");
    // Only the user ID was replaced, with a value that is not in the file, so getting CACHED back
    // proves that the entry was not consulted.
    manager.RequestUidPwd("HOSTA", user, password);
    EXPECT_EQ(user, "CACHED");
    // Another location clears them; coming back no longer hits them.
    manager.RequestUidPwd("HOSTB", user, password);
    EXPECT_EQ(user, "BOB");
    // ANN instead of CACHED shows that the request for HOSTB replaced the current credentials and
    // this one went back to the entry.
    manager.RequestUidPwd("HOSTA", user, password);
    EXPECT_EQ(user, "ANN");
}

// Empty parentheses are held as one blank and count as stored, so no prompt appears. The first
// request strips the blank to "", and the second returns it from the current credentials as it is.
TEST_F(SecurityManagerTest, EmptyParenthesesGiveAnEmptyPasswordWithoutPrompt) {
    writeLogonFile(entry("ANN", "HOSTA", stored("")));
    SecurityManager manager;
    std::string user, password = "x";
    manager.RequestUidPwd("HOSTA", user, password);
    EXPECT_EQ(password, "");
    EXPECT_TRUE(responder.seen.empty());
    manager.RequestUidPwd("HOSTA", user, password);
    EXPECT_EQ(password, " ");  // from the current credentials, unstripped
    ASSERT_TRUE(manager.save());
    SecurityManager again;
    // The blank survives saving and reading; were it lost, the entry would come back as one
    // without a password and start to prompt.
    EXPECT_EQ(again.getPwd("HOSTA"), " ");
    EXPECT_EQ(test::logonFileMode(), 0600u);
}

TEST_F(SecurityManagerTest, EntryWithoutPasswordPromptsAndIsWrittenBackWithoutOne) {
    writeLogonFile(entry("ANN", "HOSTA", "", "Payroll"));
    ::chmod(logonFilePath().c_str(), 0644);
    SecurityManager manager;
    // Written back before any prompt: still without a password line.
    ASSERT_TRUE(manager.save());
    EXPECT_EQ(hlx::test::readFile(logonFilePath()),
              "DEFINE_USER  REMOTE_USER_NAME(ANN)\n"
              "             REMOTE_LOCATION_NAME(HOSTA)\n"
              "             TEXT(Payroll)\n\n");
    // The file was set to 0644 before the manager read it, so the owner-only mode is the work of
    // save.
    EXPECT_EQ(logonFileMode(), 0600u);

    responder.answers.push_back({true, "ANNE", kTyped});
    std::string user, password;
    manager.RequestUidPwd("HOSTA", user, password);
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].location, "HOSTA");
    EXPECT_EQ(responder.seen[0].userId, "ANN");
    EXPECT_EQ(responder.seen[0].password, "");
    EXPECT_EQ(responder.seen[0].text, "Payroll");
    // The user ID is already filled in from the entry, so the cursor starts in the password field.
    // Where no user ID is known, as in the next test, it starts in the user ID field.
    EXPECT_EQ(responder.seen[0].focus, HLX4LOG9_PASSWORD_FIELD);
    EXPECT_EQ(user, "ANNE");
    EXPECT_TRUE(password == kTyped);
    EXPECT_TRUE(manager.getPwd("HOSTA") == kTyped);
    EXPECT_EQ(manager.getUsrId("HOSTA"), "ANNE");
    // The prompt changed the working list only: the saved list is as read.
    EXPECT_TRUE(manager.requestSetofEntries()[0].passwordNotStored);
}

TEST_F(SecurityManagerTest, UnknownLocationPromptsAndCancelRaises) {
    SecurityManager manager;
    responder.answers.push_back({true, "NEWUSER", kTyped});
    // Both strings start out filled to show that RequestUidPwd does not offer the caller's user ID
    // in the prompt, and that it overwrites both values, even when it throws.
    std::string user = "old", password = "old";
    manager.RequestUidPwd("HOSTN", user, password);
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].userId, "");
    EXPECT_EQ(responder.seen[0].focus, HLX4LOG9_USERID_FIELD);
    EXPECT_EQ(user, "NEWUSER");
    EXPECT_EQ(manager.getUsrId("HOSTN"), "NEWUSER");
    EXPECT_EQ(SecurityManager::getCurrRmtLoc(), "HOSTN");
    EXPECT_TRUE(manager.requestSetofEntries().empty());

    responder.answers.push_back({false, "", ""});
    user = password = "old";
    // A try block is used because the error number and the text of the exception are checked too;
    // EXPECT_THROW sees only the type.
    try {
        manager.RequestUidPwd("HOSTX", user, password);
        FAIL() << "no exception";
    } catch (const DdmSmgrLogonCancel& e) {
        EXPECT_EQ(e.errorId(), 129);
        EXPECT_EQ(std::string(e.what()).find(kTyped), std::string::npos);
    }
    EXPECT_EQ(user, "");
    EXPECT_EQ(password, "");
    EXPECT_TRUE(logHasMessageStart("The logon prompt was cancelled"));
    // A cancelled prompt must not add an entry to the working list, unlike the answered one for
    // HOSTN above.
    EXPECT_EQ(manager.getUsrId("HOSTX"), "");
}

TEST_F(SecurityManagerTest, RetryAlwaysPromptsWithTheRejectedNotice) {
    writeLogonFile(entry("ANN", "HOSTA", stored(newScramble(kSecret)), "Payroll"));
    SecurityManager manager;
    SecurityManager::setCurrRmtLoc("HOSTB");  // the last request was for another host
    // One answer is enough for the two items seen below: the message box takes none from the
    // queue, so this one reaches the prompt.
    responder.answers.push_back({true, "ANN2", kTyped});
    std::string user = "ANN", password;
    manager.retryRequestUidPwd("HOSTA", user, password);
    ASSERT_EQ(responder.seen.size(), 2u);
    EXPECT_EQ(responder.seen[0].dialog, 0);  // the message box comes first
    EXPECT_EQ(responder.seen[0].title, "Tessel Client Server for Halix");
    EXPECT_NE(responder.seen[0].text.find("did not accept"), std::string::npos);
    EXPECT_EQ(responder.seen[1].userId, "ANN");
    // The entry has a readable stored password, yet the field is offered empty, as the host has
    // just refused the logon.
    EXPECT_EQ(responder.seen[1].password, "");
    EXPECT_EQ(responder.seen[1].text, "Payroll");
    EXPECT_EQ(responder.seen[1].focus, HLX4LOG9_PASSWORD_FIELD);
    EXPECT_EQ(user, "ANN2");
    EXPECT_TRUE(password == kTyped);
    EXPECT_EQ(manager.getUsrId("HOSTA"), "ANN2");
    EXPECT_EQ(manager.requestSetofEntries()[0].userId, "ANN");  // the saved list is untouched
    // The new credentials belong to HOSTA: HOSTB is not answered with them.
    EXPECT_EQ(SecurityManager::getCurrRmtLoc(), "HOSTA");
    // HOSTB has no entry and no answer is queued, so a prompt ends as cancelled. Had the new
    // credentials of HOSTA been used, nothing would be thrown.
    EXPECT_THROW(manager.RequestUidPwd("HOSTB", user, password), DdmSmgrLogonCancel);

    // No entry: message 182, a prompt without text; cancelled it raises.
    responder.seen.clear();
    user = "ZED";
    EXPECT_THROW(manager.retryRequestUidPwd("HOSTZ", user, password), DdmSmgrLogonCancel);
    EXPECT_TRUE(logHasMessageStart("No logon entry was found for the remote location"));
    ASSERT_EQ(responder.seen.size(), 2u);
    // With no entry to take it from, the user ID offered is the one the caller passed in.
    EXPECT_EQ(responder.seen[1].userId, "ZED");
    EXPECT_EQ(responder.seen[1].text, "");
}

TEST_F(SecurityManagerTest, SavedFileIsReadBackAndEncodedAnewEachTime) {
    writeLogonFile(entry("OLD", "HOSTO", stored(rirScramble("oldpass"))));
    SecurityManager manager;
    // The sequence that keeps entered credentials: request, then replace or
    // append in the saved list, reset it and save.
    responder.answers.push_back({true, "NEW", kTyped});
    std::string user, password;
    manager.RequestUidPwd("HOSTN", user, password);
    auto entries = manager.requestSetofEntries();
    // requestSetofEntries is edited here as a copy, so the additions count only after
    // resetSetofEntries hands the list back. Without this step the typed credentials would stay in
    // the working list and miss the file.
    entries.push_back(SMelement{"HOSTN", user, password, " ", false});
    // One character over the limit of 128: the entry is still written, but without its password,
    // as the reread below shows.
    entries.push_back(SMelement{"HOSTL", "LONG", std::string(129, 'p'), "too long", false});
    manager.resetSetofEntries(entries);
    ASSERT_TRUE(manager.saveLogonFile());
    EXPECT_EQ(logonFileMode(), 0600u);
    const std::string first = hlx::test::readFile(logonFilePath());
    EXPECT_EQ(first.find("oldpass"), std::string::npos);
    EXPECT_TRUE(logHasMessageStart("A password longer than 128 characters cannot be stored"));

    SecurityManager reread;
    EXPECT_EQ(reread.getPwd("HOSTO"), "oldpass");  // converted to the current form
    EXPECT_TRUE(reread.getPwd("HOSTN") == kTyped);
    // Index 2 is HOSTL, since the order HOSTO, HOSTN, HOSTL is kept.
    EXPECT_TRUE(reread.requestSetofEntries()[2].passwordNotStored);
    const auto lines = [](const std::string& text) {
        std::vector<std::string> result;
        for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            result.push_back(text.substr(at, end - at));
        }
        return result;
    };
    const auto firstLines = lines(first);
    ASSERT_GE(firstLines.size(), 3u);
    EXPECT_EQ(firstLines[0], "DEFINE_USER  REMOTE_USER_NAME(OLD)");
    EXPECT_EQ(firstLines[1].substr(0, 35), "             REMOTE_LOGON_PASSWORD(");
    // 13 blanks and the 22 characters of the keyword with its parenthesis make 35; 274 digits and
    // the closing parenthesis bring the line to 310. The old value of seven digits was thus saved
    // in the current form.
    EXPECT_EQ(firstLines[1].size(), 35u + 274u + 1u);

    // The pause moves the clock on between the two saves. The entries are the same, so a different
    // file shows that the passwords were encoded again and not copied.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(reread.save());
    EXPECT_NE(hlx::test::readFile(logonFilePath()), first);
    EXPECT_EQ(logonFileMode(), 0600u);

    // An empty saved list gives an empty owner-only file.
    reread.resetSetofEntries({});
    ASSERT_TRUE(reread.save());
    EXPECT_EQ(hlx::test::readFile(logonFilePath()), "");
    EXPECT_EQ(logonFileMode(), 0600u);
}

// Values whose parentheses do not pair up (the reader ends a field at the
// first word end with as many ")" as "(") are written so that they read back
// as they were, and so are the values around them.
TEST_F(SecurityManagerTest, ValuesWithUnpairedParenthesesReadBackAsSaved) {
    writeLogonFile("");
    SecurityManager manager;
    const std::vector<SMelement> saved = {
        {"(", "B", kSecret, "", false},
        {"SYS(A", "JOE)", kSecret, "a) b (c", false},
        {"SYSB", "ANN", kSecret, "x) (y", false},
        {"SYSC", "BOB", kSecret, "plain text", false},
    };
    manager.resetSetofEntries(saved);
    ASSERT_TRUE(manager.saveLogonFile());
    SecurityManager reread;
    const std::vector<SMelement> read = reread.requestSetofEntries();
    ASSERT_EQ(read.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(read[i].remoteLocation, saved[i].remoteLocation);
        EXPECT_EQ(read[i].userId, saved[i].userId);
        EXPECT_EQ(read[i].text, saved[i].text);
        EXPECT_TRUE(read[i].password == kSecret) << saved[i].remoteLocation;
    }
    // A value without parentheses is written as it is.
    EXPECT_NE(hlx::test::readFile(logonFilePath()).find("             TEXT(plain text)\n"), std::string::npos);
}

TEST_F(SecurityManagerTest, UnwritableFileIsReportedAndNotLost) {
    std::filesystem::create_directories(logonFilePath());  // a folder in the file's place
    SecurityManager manager;
    // Nothing could be read from the folder, so the list to save is set by hand.
    manager.resetSetofEntries({SMelement{"HOSTA", "ANN", kSecret, "", false}});
    EXPECT_FALSE(manager.save());
    EXPECT_TRUE(logHasMessageStart("The logon file"));
    // The failed save must not remove or replace what stands in the file's place.
    EXPECT_TRUE(std::filesystem::is_directory(logonFilePath()));
}

TEST_F(SecurityManagerTest, ResponderProgramAnswersThePrompt) {
    // The fixture's scripted responder has to go first, so that the prompt reaches the program
    // named in the environment. The variables are set before the request because the program takes
    // over the environment when it starts.
    responder.uninstall();
    platform::setEnv("HLX_PROMPT_RESPONDER", hlx::test::buildProgram("log9_test_responder"));
    platform::setEnv("RESPONDER_USERID", "PROG");
    platform::setEnv("RESPONDER_PASSWORD", kTyped);
    SecurityManager manager;
    std::string user, password;
    manager.RequestUidPwd("HOSTP", user, password);
    EXPECT_EQ(user, "PROG");
    EXPECT_TRUE(password == kTyped);
    // Without a responder and a terminal the prompt is cancelled.
    platform::unsetEnv("HLX_PROMPT_RESPONDER");
    // A plain request for HOSTP would be answered from the current credentials; only the retry is
    // sure to prompt again.
    EXPECT_THROW(manager.retryRequestUidPwd("HOSTP", user, password), DdmSmgrLogonCancel);
}

}  // namespace
}  // namespace hlx::logon

namespace hlx::logon {

// The process's manager reads a logon file made after its first call, also
// when its name on disk is in other letter case, and also after a search
// that found none while the folder had been quiet for a while.
TEST_F(SecurityManagerTest, ProcessManagerFindsALogonFileMadeLaterInAnotherCase) {
    std::string user, password;
    processSecurityManager();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    processSecurityManager();  // the folder quiet: this search is trusted until it changes
    const std::string lowerCase = hlx::test::sandboxPath("ProgramFiles/Norvex/Shared Files/fvdcsec.txt");
    hlx::test::writeFile(lowerCase, entry("ANN", "HOSTA", stored(newScramble(kSecret))));
    processSecurityManager().RequestUidPwd("HOSTA", user, password);
    EXPECT_EQ(user, "ANN");
    EXPECT_TRUE(responder.seen.empty());
    destroySecurityManager();
}

}  // namespace hlx::logon
