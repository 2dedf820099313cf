// The exported alias functions and the process's alias manager.
#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>

#include "hlx4wvc9_cpp.h"
#include "hlx4wvc9.h"
#include "hostcomm/config/alias_manager_fixture.h"
#include "platform/environment.h"

namespace hlx::test {
namespace {

using diag::messageText;

// Identity is checked by address: two calls must yield the same object. The manager's own
// operators are exercised too, as a created manager must test as present and convert to a non-null
// pointer.
TEST_F(AliasManagerTest, GlobalManagerIsCreatedOnce) {
    AliasManager& first = DdmGlobal::aliasMgr();
    EXPECT_EQ(&first, &DdmGlobal::aliasMgr());
    EXPECT_FALSE(!first);
    EXPECT_NE(static_cast<const void*>(first), nullptr);
}

TEST_F(AliasManagerTest, LastUserReleasingDropsTheHeldFiles) {
    // The count must be back at 0 after the single release below, so this reference has to be the
    // only one outstanding.
    DdmGlobal::addRef();
    std::string location;
    DdmGlobal::aliasMgr().requestRemLoc("APP", "MAIN", location);
    EXPECT_EQ(location, "HALIX1");
    // Rewritten while the reference is still held, after the first request has already read MAIN
    // as HALIX1. NEWLOC can then only come from reading the file again.
    writeFile(workFile("APP.RST"), "DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(NEWLOC)\n");
    DdmGlobal::release();
    EXPECT_EQ(DdmGlobal::refCount(), 0);
    DdmGlobal::aliasMgr().requestRemLoc("APP", "MAIN", location);  // a new manager reads the file
    EXPECT_EQ(location, "NEWLOC");
}

// One call of WVCR_Get_Alias_Info and its outcome. The type is a plain int so that values outside
// the enumeration, such as 6 and 255, can be listed; both sizes include room for the NUL.
struct AliasInfoCase {
    const char* what;
    std::string alias;
    int type;
    int nameSize;
    int locationSize;
    int result;
    std::string name;      // expected output (when result 0)
    std::string location;  // expected output (when result 0)
    std::string logged;    // expected log text, "" for none
};

TEST_F(AliasManagerTest, GetAliasInfoResults) {
    const std::string nameTooLong =
        "'CUSTF' specified in the RST file is too long. If it is data area, make sure you do not use library name";
    const std::string locationTooLong = "'HALIX2' specified in the RST file is too long.";
    // CUSTF needs 6 bytes and HALIX2 needs 7, so sizes 5 and 6 are each one short. When both are
    // short, only the location's text is expected in the log. An unknown file alias succeeds,
    // giving the alias itself as the name and HALIX1 as the location.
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
        // Each case starts without a log, so the texts compared below come from its own call
        // alone.
        std::filesystem::remove(errorLogPath());
        // The marker shows whether the call wrote to a buffer. The arrays are larger than any size
        // passed in the table.
        char name[16] = "untouched";
        char location[16] = "untouched";
        const int rc = WVCR_Get_Alias_Info("APP", c.alias.c_str(), static_cast<WvcrAliasType>(c.type), name,
                                           c.nameSize, location, c.locationSize);
        EXPECT_EQ(rc, c.result) << c.what;
        if (rc == 0) {
            EXPECT_EQ(location, c.location) << c.what;
            // An empty expected name means the name buffer is not written at all, as for the
            // server and NLSS table types.
            EXPECT_EQ(name, c.name.empty() ? std::string("untouched") : c.name) << c.what;
        } else {
            EXPECT_STREQ(name, "untouched") << c.what;
            EXPECT_STREQ(location, "untouched") << c.what;
        }
        EXPECT_EQ(logTexts(), c.logged.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{c.logged})
            << c.what;
    }
    // Null buffers give the same result as buffers that are too small, even with sufficient sizes
    // passed.
    EXPECT_EQ(WVCR_Get_Alias_Info("APP", "CUST", WvcrAliasFile, nullptr, 11, nullptr, 11), 7);
}

TEST_F(AliasManagerTest, GetAliasInfoWithoutDefaultServerOrFile) {
    // The file alias names server S, but no DEFINE_SERVER exists, so neither the file nor the
    // server request can be given a location.
    writeFile(workFile("NOSERVER.RST"), "DEFINE_FILE FILE_ALIAS_NAME(F) REMOTE_FILE_NAME(R) SERVER_ALIAS_NAME(S)\n");
    char name[16], location[16];
    EXPECT_EQ(WVCR_Get_Alias_Info("NOSERVER", "F", WvcrAliasFile, name, 16, location, 16), 15);
    EXPECT_EQ(WVCR_Get_Alias_Info("NOSERVER", "X", WvcrAliasServer, name, 16, location, 16), 15);
    EXPECT_EQ(WVCR_Get_Alias_Info("NOSERVER", "X", WvcrAliasNlssTable, name, 16, location, 16), 0);
    EXPECT_STREQ(location, "");  // no NLSS table defined
    EXPECT_EQ(WVCR_Get_Alias_Info("MISSING", "F", WvcrAliasFile, name, 16, location, 16), 16);
    // A null application name ends in the same result as a file that does not exist.
    EXPECT_EQ(WVCR_Get_Alias_Info(nullptr, nullptr, WvcrAliasFile, name, 16, location, 16), 16);
    EXPECT_TRUE(logHas(messageText(122)));
    EXPECT_TRUE(logHas(messageText(186, {"MISSING.RST"})));
}

// The server alias as the file defines it, without the fall-back to the
// default server WVCR_Get_Alias_Info takes.
TEST_F(AliasManagerTest, GetServerAliasResults) {
    char location[16] = "untouched";
    EXPECT_EQ(WVCR_Get_Server_Alias("APP", "SNA", location, sizeof location), 0);
    EXPECT_STREQ(location, "HALIX2");
    // The successful call above left HALIX2 here. With the marker restored, one check after both
    // failing lookups proves that neither wrote to the buffer.
    std::strcpy(location, "untouched");
    EXPECT_EQ(WVCR_Get_Server_Alias("APP", "NOSUCH", location, sizeof location), 17);
    EXPECT_EQ(WVCR_Get_Server_Alias("APP", "sna", location, sizeof location), 17);  // compared exactly
    EXPECT_STREQ(location, "untouched");
    EXPECT_EQ(WVCR_Get_Server_Alias("APP", "SNA", location, 6), 7);  // HALIX2 and its NUL need 7
    EXPECT_EQ(WVCR_Get_Server_Alias("MISSING", "SNA", location, sizeof location), 16);
}

TEST_F(AliasManagerTest, LoadRstFileResults) {
    EXPECT_EQ(WVCR_Load_RST_File("APP"), 0);
    EXPECT_EQ(WVCR_Load_RST_File("MISSING"), 16);
    std::filesystem::remove(workFile("APP.RST"));
    EXPECT_EQ(WVCR_Load_RST_File("APP"), 16);  // a held file that went away
}

TEST_F(AliasManagerTest, FileFoundThroughPath) {
    const std::string bin = sandboxPath("bin");
    writeFile(bin + "/PATHAPP.RST", "DEFINE_SERVER SERVER_ALIAS_NAME(S) REMOTE_LOCATION_NAME(FROMPATH)\n");
    // The first directory does not exist, so the search has to go on to the second entry.
    platform::setEnv("PATH", "/nonexistent:" + bin);
    char name[16], location[16];
    // ANY is not defined in the file, so the location comes from the fall-back to its one server,
    // S. The assertion stops the test before an unset buffer could be read.
    ASSERT_EQ(WVCR_Get_Alias_Info("PATHAPP", "ANY", WvcrAliasServer, name, 16, location, 16), 0);
    EXPECT_STREQ(location, "FROMPATH");
}

}  // namespace
}  // namespace hlx::test
