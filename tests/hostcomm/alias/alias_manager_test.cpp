/*
 * Exercises an alias manager against RST files on disk: loading, editing and saving them, looking
 * aliases up, and the C functions that answer the same questions through return codes and caller
 * buffers. Every test starts from the same APP.RST. Saves are checked either against a fixed text
 * or by parsing the result with a separate DdmRstFile, so that what the manager holds in memory
 * cannot hide a bad file. Two tests use the process-wide manager of DdmGlobal, whose held files
 * are separate from those of the fixture's own manager.
 */
#include "alias/alias_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "alias/ddm_global.h"
#include "diag/exceptions.h"
#include "hlx4wvc9.h"
#include "platform/environment.h"
#include "rst_test_support.h"

namespace hlx::test {
namespace {

using diag::messageText;

// Irregular on purpose: one TEXT value runs over a line break with repeated spaces and nested
// parentheses, and several statements leave out TEXT or NETWORK_PROTOCOL. Order matters too. MAIN
// is the first server, and the C function tests expect an unknown alias to resolve to its
// location, HALIX1.
const std::string kApp = R"(DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(HALIX1) NETWORK_PROTOCOL(*TCP)
DEFINE_SERVER SERVER_ALIAS_NAME(SNA) REMOTE_LOCATION_NAME(HALIX2) TEXT(Second host)
DEFINE_FILE FILE_ALIAS_NAME(CUST) REMOTE_FILE_NAME(CUSTF) SERVER_ALIAS_NAME(SNA) TEXT(Customer   master
   file (all))
DEFINE_FILE FILE_ALIAS_NAME(LOCAL) REMOTE_FILE_NAME(local.dat) SERVER_ALIAS_NAME(*CLIENT)
DEFINE_DATAAREA DATAAREA_ALIAS_NAME(CTR) REMOTE_DATAAREA_NAME(COUNTER) SERVER_ALIAS_NAME(MAIN)
DEFINE_PROGRAM PROGRAM_ALIAS_NAME(PAY) REMOTE_PROGRAM_NAME(PAYCALC) SERVER_ALIAS_NAME(SNA)
DEFINE_USERSPACE USERSPACE_ALIAS_NAME(US) REMOTE_USERSPACE_NAME(USPACE) SERVER_ALIAS_NAME(MAIN)
DEFINE_COMMITMENT_CONTROL SERVER_ALIAS_NAME(SNA) LOCK_LEVEL(*ALL) TEXT(cc)
DEFINE_NLSS_TABLE SERVER_ALIAS_NAME(SNA)
)";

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

// Google Test builds a new fixture for each test, so every test gets a rewritten APP.RST and a
// manager that holds no file yet.
class AliasManagerTest : public RstTest {
protected:
    void SetUp() override {
        RstTest::SetUp();
        writeFile(workFile("APP.RST"), kApp);
    }

    // Moves the file's time forward, so that it counts as changed.
    void touchLater(const std::string& path) {
        // Five seconds is more than the coarse time stamps of some file systems can swallow, so a
        // rewrite straight after the first write still shows a different time.
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    }

    AliasManager aliases;
};

// The text comparison pins what a save normalises: the broken TEXT of CUST becomes "Customer
// master file (all)", a missing TEXT is written as TEXT(), and SNA, defined without a protocol,
// gets NETWORK_PROTOCOL(*SNA).
TEST_F(AliasManagerTest, SaveWritesTheLayoutAndReadsBackEqual) {
    aliases.loadRstFile("APP");
    aliases.saveRstFile("APP");
    EXPECT_EQ(readFile(workFile("APP.RST")), kAppWritten);

    // A second parser reads the saved file from disk, so the comparisons below cover every kind of
    // entry without relying on the manager's own copy.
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

// No explicit load comes first: requesting the list is enough to bring the file in. The list is
// then edited as a local copy, and the manager sees the change only through the reset call.
TEST_F(AliasManagerTest, EditedListsAreSavedAndReadBack) {
    AmFileList files = aliases.requestSetofAmFEntries("APP.RST");
    // Parentheses also delimit values, so this one reads back whole only if the reader matches
    // nested pairs instead of stopping at the first closing one.
    files.push_back({{"NEW", "NEWF", "MAIN", "a (nested (text)) value"}});
    aliases.resetSetofAmFEntries("APP.RST", files);
    aliases.resetAmCEntry("APP.RST", {"", "", ""});  // invalid: not written
    aliases.saveRstFile("APP.RST");

    DdmRstFile again("APP.RST");
    again.load();
    EXPECT_EQ(again.requestSetofAmFEntries(), files);
    // With no commitment control statement in the file, the reader hands back a
    // default-constructed element rather than failing.
    EXPECT_EQ(again.requestAmCEntry(), (AmCCtlElem{}));
    EXPECT_EQ(readFile(workFile("APP.RST")).find("DEFINE_COMMITMENT_CONTROL"), std::string::npos);
}

TEST_F(AliasManagerTest, ValueThatWouldNotReadBackIsRefusedAndTheFileKept) {
    aliases.loadRstFile("APP");
    // Each value would upset the parsing of the statement around it. "a) (b" has as many opening
    // as closing parentheses, but closes before it opens, so counting them is not enough. The
    // balanced nested text in the test above is accepted.
    const std::vector<std::string> badTexts = {"see // here", "smile :)", "a) (b", "DEFINE_FILE x",
                                               "NETWORK_PROTOCOL(*TCP)", "((("};
    for (const auto& bad : badTexts) {
        AmServList servers = aliases.requestSetofAmSEntries("APP");
        // The same field is overwritten in each round, so the bad value of the round before cannot
        // be what causes the refusal.
        servers[0].text = bad;
        aliases.resetSetofAmSEntries("APP", servers);
        EXPECT_THROW(aliases.saveRstFile("APP"), WvccException) << bad;
        // Compared with kApp, not kAppWritten: the refusal has to come before the file is touched,
        // since even a successful save would change its layout.
        EXPECT_EQ(readFile(workFile("APP.RST")), kApp) << bad;
    }
}

TEST_F(AliasManagerTest, LookUpsLoadOnceAndOnlyLoadRstFileReloads) {
    std::string name, location;
    // Two steps are resolved here: CUST gives the file name CUSTF and the server alias SNA, and
    // SNA then gives the location HALIX2.
    aliases.requestRfnRloc("app", "CUST", name, location);  // "app.RST" finds APP.RST
    EXPECT_EQ(name + "@" + location, "CUSTF@HALIX2");

    // Both the file name and the location change, so a mix of old and new data would show in the
    // joined string.
    writeFile(workFile("APP.RST"),
              "DEFINE_FILE FILE_ALIAS_NAME(CUST) REMOTE_FILE_NAME(NEWF) SERVER_ALIAS_NAME(X)\n"
              "DEFINE_SERVER SERVER_ALIAS_NAME(X) REMOTE_LOCATION_NAME(HALIX9)\n");
    // Without a clearly later time, the old answer below could simply mean that the change went
    // unnoticed. With it, the test shows that a lookup does not reload a held file even when it
    // has changed.
    touchLater(workFile("APP.RST"));
    aliases.requestRfnRloc("app", "CUST", name, location);
    EXPECT_EQ(name + "@" + location, "CUSTF@HALIX2");
    aliases.loadRstFile("app");
    aliases.requestRfnRloc("app", "CUST", name, location);
    EXPECT_EQ(name + "@" + location, "NEWF@HALIX9");
}

// Nothing has been loaded, so there is nothing to write: APP.RST keeps its irregular text instead
// of taking the saved layout, and no empty MISSING.RST appears.
TEST_F(AliasManagerTest, SaveOfAFileNotHeldDoesNothing) {
    aliases.saveRstFile("APP");
    aliases.saveRstFile("MISSING");
    EXPECT_EQ(readFile(workFile("APP.RST")), kApp);
    EXPECT_FALSE(std::filesystem::exists(workFile("MISSING.RST")));
}

// A save can also refresh copies in a runtime folder below the working folder, in TEST below
// QUILDIR, and in the shared directory named in the profile. It replaces files that exist there
// and does not add new ones.
TEST_F(AliasManagerTest, CopiesGoOnlyWhereAFileOfThatNameExists) {
    const std::string quil = sandboxPath("quil");
    const std::string shared = sandboxPath("shared test");
    writeFile(workFile("RT_WIN32/APP.RST"), "old");
    // The lower-case name checks that the existing copy is found regardless of case and rewritten
    // under its own spelling. The last check of the test makes sure that no APP.RST appears beside
    // it.
    writeFile(quil + "/TEST/app.rst", "old");
    writeFile(shared + "/APP.RST", "old");
    // This folder exists but holds no APP.RST, so it must still be without one after the save.
    std::filesystem::create_directories(workFile("RT_JAVA"));
    writeFile(sandboxPath("profile.ini"),
              "[SOFTWARE\\Norvex\\Tessel Client Server for Halix\\Vantix for RPG\\SharedTestDirectory]\n"
              "Data=" + shared + "\n");

    aliases.loadRstFile("APP");
    // QUILDIR switches all copying on, including the copies that do not lie below it: the runtime
    // folder and the shared directory stay "old" here.
    aliases.saveRstFile("APP");  // QUILDIR unset: no copies
    EXPECT_EQ(readFile(workFile("RT_WIN32/APP.RST")), "old");
    EXPECT_EQ(readFile(shared + "/APP.RST"), "old");

    // The trailing slash checks that the folder path is joined correctly in either form.
    platform::setEnv("QUILDIR", quil + "/");
    aliases.saveRstFile("APP");
    EXPECT_EQ(readFile(workFile("RT_WIN32/APP.RST")), kAppWritten);
    EXPECT_EQ(readFile(quil + "/TEST/app.rst"), kAppWritten);
    EXPECT_EQ(readFile(shared + "/APP.RST"), kAppWritten);
    EXPECT_FALSE(std::filesystem::exists(workFile("RT_JAVA/APP.RST")));
    EXPECT_FALSE(std::filesystem::exists(quil + "/TEST/APP.RST"));
}

TEST_F(AliasManagerTest, GlobalManagerIsCreatedOnce) {
    AliasManager& first = DdmGlobal::aliasMgr();
    EXPECT_EQ(&first, &DdmGlobal::aliasMgr());
    // The manager can be tested like a stream: operator! is false and the conversion to const
    // void* is not null while it is usable.
    EXPECT_FALSE(!first);
    EXPECT_NE(static_cast<const void*>(first), nullptr);
}

TEST_F(AliasManagerTest, LastUserReleasingDropsTheHeldFiles) {
    // Takes the count to one, so that the single release below brings it to zero and drops the
    // manager.
    DdmGlobal::addRef();
    std::string location;
    DdmGlobal::aliasMgr().requestRemLoc("APP", "MAIN", location);
    EXPECT_EQ(location, "HALIX1");
    // The manager still holds the old text at this point and would go on answering HALIX1, because
    // a lookup does not reload. NEWLOC can only come from a manager created after the release.
    writeFile(workFile("APP.RST"), "DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(NEWLOC)\n");
    DdmGlobal::release();
    EXPECT_EQ(DdmGlobal::refCount(), 0);
    DdmGlobal::aliasMgr().requestRemLoc("APP", "MAIN", location);  // a new manager reads the file
    EXPECT_EQ(location, "NEWLOC");
}

// ---- The C functions ----------------------------------------------------

struct AliasInfoCase {
    const char* what;
    std::string alias;
    // Kept as an int so that the table can hold values outside the enumeration, such as 6 and 255.
    int type;
    // The size told to the function, not the real one: the buffers have 16 bytes, so a small value
    // here tests the length check without risk to the memory behind them.
    int nameSize;
    int locationSize;
    int result;
    // Empty with result 0 means that the function must leave the name buffer alone, as it does for
    // servers and the NLSS table.
    std::string name;      // expected output (when result 0)
    std::string location;  // expected output (when result 0)
    std::string logged;    // expected log text, "" for none
};

TEST_F(AliasManagerTest, GetAliasInfoResults) {
    const std::string nameTooLong =
        "'CUSTF' specified in the RST file is too long. If it is data area, make sure you do not use library name";
    const std::string locationTooLong = "'HALIX2' specified in the RST file is too long.";
    // Sizes count the terminating NUL: CUSTF has 5 characters, so 5 gives code 7 and 6 succeeds,
    // and HALIX2 needs 7. When both are too long, only the location text is logged.
    const std::vector<AliasInfoCase> cases = {
        {"file", "CUST", 0, 11, 11, 0, "CUSTF", "HALIX2", ""},
        {"file on the workstation", "LOCAL", 0, 11, 11, 0, "local.dat", "*CLIENT", ""},
        {"unknown file alias", "NOFILE", 0, 11, 11, 0, "NOFILE", "HALIX1", ""},
        {"data area", "CTR", 1, 11, 11, 0, "COUNTER", "HALIX1", ""},
        {"user space", "US", 2, 11, 11, 0, "USPACE", "HALIX1", ""},
        {"program", "PAY", 3, 11, 11, 0, "PAYCALC", "HALIX2", ""},
        {"server", "SNA", 4, 11, 11, 0, "", "HALIX2", ""},
        {"NLSS table", "ignored", 5, 11, 11, 0, "", "HALIX2", ""},
        {"name exactly as long as its buffer", "CUST", 0, 5, 11, 7, "", "", nameTooLong},
        {"name with its NUL just fits", "CUST", 0, 6, 7, 0, "CUSTF", "HALIX2", ""},
        {"location too long replaces the name text", "CUST", 0, 5, 6, 7, "", "", locationTooLong},
        {"server location too long, no text", "SNA", 4, 0, 6, 7, "", "", ""},
        {"unknown alias type", "CUST", 6, 11, 11, 14, "", "", ""},
        {"alias type 255", "CUST", 255, 11, 11, 14, "", "", ""},
    };
    for (const auto& c : cases) {
        // Starts each case with an empty log, so that the comparison at the end sees this call's
        // entries alone.
        std::filesystem::remove(errorLogPath());
        char name[16] = "untouched";
        char location[16] = "untouched";
        const int rc = WVCR_Get_Alias_Info("APP", c.alias.c_str(), static_cast<WvcrAliasType>(c.type), name,
                                           c.nameSize, location, c.locationSize);
        EXPECT_EQ(rc, c.result) << c.what;
        if (rc == 0) {
            EXPECT_EQ(location, c.location) << c.what;
            EXPECT_EQ(name, c.name.empty() ? std::string("untouched") : c.name) << c.what;
        } else {
            // A failure writes neither buffer, even when only one of the two values was too long.
            EXPECT_STREQ(name, "untouched") << c.what;
            EXPECT_STREQ(location, "untouched") << c.what;
        }
        EXPECT_EQ(logTexts(), c.logged.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{c.logged})
            << c.what;
    }
    // Null buffers get the same code as buffers that are too small, although the sizes given would
    // be enough.
    EXPECT_EQ(WVCR_Get_Alias_Info("APP", "CUST", WvcrAliasFile, nullptr, 11, nullptr, 11), 7);
}

TEST_F(AliasManagerTest, GetAliasInfoWithoutDefaultServerOrFile) {
    writeFile(workFile("NOSERVER.RST"), "DEFINE_FILE FILE_ALIAS_NAME(F) REMOTE_FILE_NAME(R) SERVER_ALIAS_NAME(S)\n");
    char name[16], location[16];
    EXPECT_EQ(WVCR_Get_Alias_Info("NOSERVER", "F", WvcrAliasFile, name, 16, location, 16), 15);
    EXPECT_EQ(WVCR_Get_Alias_Info("NOSERVER", "X", WvcrAliasServer, name, 16, location, 16), 15);
    // A missing NLSS table is not an error, unlike a missing server: the call succeeds and returns
    // an empty location.
    EXPECT_EQ(WVCR_Get_Alias_Info("NOSERVER", "X", WvcrAliasNlssTable, name, 16, location, 16), 0);
    EXPECT_STREQ(location, "");  // no NLSS table defined
    EXPECT_EQ(WVCR_Get_Alias_Info("MISSING", "F", WvcrAliasFile, name, 16, location, 16), 16);
    EXPECT_EQ(WVCR_Get_Alias_Info(nullptr, nullptr, WvcrAliasFile, name, 16, location, 16), 16);
    EXPECT_TRUE(logHas(messageText(122)));
    // The name was passed as "MISSING", but the message shows it with the .RST extension added.
    EXPECT_TRUE(logHas(messageText(186, {"MISSING.RST"})));
}

TEST_F(AliasManagerTest, LoadRstFileResults) {
    EXPECT_EQ(WVCR_Load_RST_File("APP"), 0);
    EXPECT_EQ(WVCR_Load_RST_File("MISSING"), 16);
    // The load above succeeded, so the file is held. Loading again must go back to the disk and
    // fail instead of answering from memory.
    std::filesystem::remove(workFile("APP.RST"));
    EXPECT_EQ(WVCR_Load_RST_File("APP"), 16);  // a held file that went away
}

TEST_F(AliasManagerTest, FileFoundThroughPath) {
    const std::string bin = sandboxPath("bin");
    writeFile(bin + "/PATHAPP.RST", "DEFINE_SERVER SERVER_ALIAS_NAME(S) REMOTE_LOCATION_NAME(FROMPATH)\n");
    // The first entry does not exist, so the search has to go past it to reach the folder with the
    // file.
    platform::setEnv("PATH", "/nonexistent:" + bin);
    char name[16], location[16];
    // ANY is not defined in that file, so the location comes from its first server.
    ASSERT_EQ(WVCR_Get_Alias_Info("PATHAPP", "ANY", WvcrAliasServer, name, 16, location, 16), 0);
    EXPECT_STREQ(location, "FROMPATH");
}

}  // namespace
}  // namespace hlx::test
