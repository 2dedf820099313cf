/*
 * Checks AliasManager, which holds parsed RST files by name and hands their entries to callers.
 * Data runs from the APP.RST written by the fixture, through an explicit load or the first
 * request, into held lists that a caller fetches, edits and hands back, and saveRstFile writes
 * them out in a fixed layout. A separate DdmRstFile or a plain read of the file then confirms what
 * reached the disk. Held entries stay as they are until loadRstFile is called again, so the order
 * of load, outside change and request matters in these tests.
 */
#include "hlx4wvc9_cpp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/exceptions.h"
#include "hostcomm/config/alias_manager_fixture.h"
#include "platform/environment.h"

namespace hlx::test {
namespace {

using diag::messageText;

// The layout a save writes for kApp.
const std::string kAppWritten = R"(DEFINE_SERVER  SERVER_ALIAS_NAME(MAIN)
               REMOTE_LOCATION_NAME(HALIX1)
               NETWORK_PROTOCOL(*TCP)
               TEXT()

DEFINE_SERVER  SERVER_ALIAS_NAME(SNA)
               REMOTE_LOCATION_NAME(HALIX2)
               NETWORK_PROTOCOL(*SNA)
               TEXT(Second host)

DEFINE_FILE  FILE_ALIAS_NAME(CUST)
             REMOTE_FILE_NAME(CUSTF)
             SERVER_ALIAS_NAME(SNA)
             TEXT(Customer master file (all))

DEFINE_FILE  FILE_ALIAS_NAME(LOCAL)
             REMOTE_FILE_NAME(local.dat)
             SERVER_ALIAS_NAME(*CLIENT)
             TEXT()

DEFINE_DATAAREA  DATAAREA_ALIAS_NAME(CTR)
                 REMOTE_DATAAREA_NAME(COUNTER)
                 SERVER_ALIAS_NAME(MAIN)
                 TEXT()

DEFINE_PROGRAM  PROGRAM_ALIAS_NAME(PAY)
                REMOTE_PROGRAM_NAME(PAYCALC)
                SERVER_ALIAS_NAME(SNA)
                TEXT()

DEFINE_USERSPACE  USERSPACE_ALIAS_NAME(US)
                  REMOTE_USERSPACE_NAME(USPACE)
                  SERVER_ALIAS_NAME(MAIN)
                  TEXT()

DEFINE_COMMITMENT_CONTROL  SERVER_ALIAS_NAME(SNA)
                           LOCK_LEVEL(*ALL)
                           TEXT(cc)

DEFINE_NLSS_TABLE  SERVER_ALIAS_NAME(SNA)
                   TEXT()

)";

TEST_F(AliasManagerTest, SaveWritesTheLayoutAndReadsBackEqual) {
    aliases.loadRstFile("APP");
    aliases.saveRstFile("APP");
    // Saving normalizes the file: a protocol that was not given is written as *SNA, a missing text
    // as TEXT(), and the line break and blanks inside the CUST text shrink to single blanks.
    EXPECT_EQ(readFile(workFile("APP.RST")), kAppWritten);

    // A separate object parses the file from disk, so the comparisons below set the written text
    // against the held entries instead of comparing the manager with itself.
    DdmRstFile again(workFile("APP.RST"));
    again.load();
    EXPECT_EQ(again.requestSetofAmSEntries(), aliases.requestSetofAmSEntries("APP"));
    EXPECT_EQ(again.requestSetofAmFEntries(), aliases.requestSetofAmFEntries("APP"));
    EXPECT_EQ(again.requestSetofAmDEntries(), aliases.requestSetofAmDEntries("APP"));
    EXPECT_EQ(again.requestSetofAmPEntries(), aliases.requestSetofAmPEntries("APP"));
    EXPECT_EQ(again.requestSetofAmUEntries(), aliases.requestSetofAmUEntries("APP"));
    EXPECT_EQ(again.requestAmCEntry(), aliases.requestAmCEntry("APP"));
    EXPECT_EQ(again.requestAmNlssEntry(), aliases.requestAmNlssEntry("APP"));
}

TEST_F(AliasManagerTest, EditedListsAreSavedAndReadBack) {
    // No load comes first: the request itself reads the file.
    AmFileList files = aliases.requestSetofAmFEntries("APP.RST");
    // Nested parentheses are allowed in a value as long as they balance, since the reader can then
    // still find the closing one.
    files.push_back({{"NEW", "NEWF", "MAIN", "a (nested (text)) value"}});
    aliases.resetSetofAmFEntries("APP.RST", files);
    // The held entry is replaced by an empty one, which the save leaves out, so the reader ends up
    // with a default element.
    aliases.resetAmCEntry("APP.RST", {"", "", ""});  // invalid: not written
    aliases.saveRstFile("APP.RST");

    DdmRstFile again("APP.RST");
    again.load();
    EXPECT_EQ(again.requestSetofAmFEntries(), files);
    EXPECT_EQ(again.requestAmCEntry(), (AmCCtlElem{}));
    EXPECT_EQ(readFile(workFile("APP.RST")).find("DEFINE_COMMITMENT_CONTROL"), std::string::npos);
}

TEST_F(AliasManagerTest, ValueThatWouldNotReadBackIsRefusedAndTheFileKept) {
    aliases.loadRstFile("APP");
    // Each text would break the parse in its own way: // starts a comment, a keyword would be
    // taken for a new entry or parameter, and unbalanced parentheses move the end of the value. In
    // "a) (b" the counts match, but the first ) already closes the value, so counting alone is not
    // enough.
    const std::vector<std::string> badTexts = {"see // here", "smile :)", "a) (b", "DEFINE_FILE x",
                                               "NETWORK_PROTOCOL(*TCP)", "((("};
    for (const auto& bad : badTexts) {
        AmServList servers = aliases.requestSetofAmSEntries("APP");
        servers[0].text = bad;
        // The reset accepts the bad text and the save is what refuses it. The next round
        // overwrites the same field, so one bad value is tested at a time.
        aliases.resetSetofAmSEntries("APP", servers);
        EXPECT_THROW(aliases.saveRstFile("APP"), WvccException) << bad;
        EXPECT_EQ(readFile(workFile("APP.RST")), kApp) << bad;
    }
}

TEST_F(AliasManagerTest, LookUpsLoadOnceAndOnlyLoadRstFileReloads) {
    std::string name, location;
    aliases.requestRfnRloc("app", "CUST", name, location);  // "app.RST" finds APP.RST
    EXPECT_EQ(name + "@" + location, "CUSTF@HALIX2");

    writeFile(workFile("APP.RST"),
              "DEFINE_FILE FILE_ALIAS_NAME(CUST) REMOTE_FILE_NAME(NEWF) SERVER_ALIAS_NAME(X)\n"
              "DEFINE_SERVER SERVER_ALIAS_NAME(X) REMOTE_LOCATION_NAME(HALIX9)\n");
    // The later time rules out that the old answer below comes from the file merely looking
    // unchanged.
    touchLater(workFile("APP.RST"));
    aliases.requestRfnRloc("app", "CUST", name, location);
    EXPECT_EQ(name + "@" + location, "CUSTF@HALIX2");
    aliases.loadRstFile("app");
    aliases.requestRfnRloc("app", "CUST", name, location);
    EXPECT_EQ(name + "@" + location, "NEWF@HALIX9");
}

// One file is one held object whatever letter case its name is given in:
// entries added under one spelling are saved under another, and a reload under
// any spelling refreshes them all.
TEST_F(AliasManagerTest, OneHeldFileWhateverTheLetterCaseOfItsName) {
    // Fetched as "app", handed back as "App.rst" and saved as "APP". If each spelling had its own
    // held object, the added server would be missing from the file.
    AmServList servers = aliases.requestSetofAmSEntries("app");
    servers.push_back({"*TCP", "ADDED", "HALIX7", ""});
    aliases.resetSetofAmSEntries("App.rst", servers);
    aliases.saveRstFile("APP");
    DdmRstFile written(workFile("APP.RST"));
    written.load();
    EXPECT_EQ(written.requestSetofAmSEntries(), servers);

    writeFile(workFile("APP.RST"), "DEFINE_SERVER SERVER_ALIAS_NAME(ONLY) REMOTE_LOCATION_NAME(HALIX8)\n");
    touchLater(workFile("APP.RST"));
    aliases.loadRstFile("aPp.RsT");
    for (const char* spelling : {"APP", "app", "App.rst", "APP.RST"}) {
        std::string location;
        aliases.requestRemLoc(spelling, "ONLY", location);
        EXPECT_EQ(location, "HALIX8") << spelling;
        // One entry means the reload replaced the old servers and did not add to them.
        EXPECT_EQ(aliases.requestSetofAmSEntries(spelling).size(), 1u) << spelling;
    }
}

TEST_F(AliasManagerTest, SaveOfAFileNotHeldDoesNothing) {
    // Had the save loaded the file first, it would have rewritten it in the layout of kAppWritten,
    // so finding kApp untouched shows that nothing was written.
    aliases.saveRstFile("APP");
    aliases.saveRstFile("MISSING");
    EXPECT_EQ(readFile(workFile("APP.RST")), kApp);
    EXPECT_FALSE(std::filesystem::exists(workFile("MISSING.RST")));
}

TEST_F(AliasManagerTest, CopiesGoOnlyWhereAFileOfThatNameExists) {
    const std::string quil = sandboxPath("quil");
    const std::string shared = sandboxPath("shared test");
    writeFile(workFile("RT_WIN32/APP.RST"), "old");
    // The lower-case name must match APP.RST and be overwritten under its own spelling, without a
    // second file beside it.
    writeFile(quil + "/TEST/app.rst", "old");
    writeFile(shared + "/APP.RST", "old");
    // The folder exists but holds no APP.RST, so it must not receive a copy.
    std::filesystem::create_directories(workFile("RT_JAVA"));
    writeFile(sandboxPath("profile.ini"),
              "[SOFTWARE\\Norvex\\Tessel Client Server for Halix\\Vantix for RPG\\SharedTestDirectory]\n"
              "Data=" + shared + "\n");

    aliases.loadRstFile("APP");
    aliases.saveRstFile("APP");  // QUILDIR unset: no copies
    EXPECT_EQ(readFile(workFile("RT_WIN32/APP.RST")), "old");
    EXPECT_EQ(readFile(shared + "/APP.RST"), "old");

    // Setting QUILDIR turns on all the copies, including those to the work folder and the shared
    // test folder, which do not lie under it. The trailing slash must do no harm.
    platform::setEnv("QUILDIR", quil + "/");
    aliases.saveRstFile("APP");
    EXPECT_EQ(readFile(workFile("RT_WIN32/APP.RST")), kAppWritten);
    EXPECT_EQ(readFile(quil + "/TEST/app.rst"), kAppWritten);
    EXPECT_EQ(readFile(shared + "/APP.RST"), kAppWritten);
    EXPECT_FALSE(std::filesystem::exists(workFile("RT_JAVA/APP.RST")));
    EXPECT_FALSE(std::filesystem::exists(quil + "/TEST/APP.RST"));
}

}  // namespace
}  // namespace hlx::test
