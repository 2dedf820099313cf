/*
 * Checks DdmRstFile, which finds an RST file, parses its DEFINE_ entries into lists and answers
 * look-ups from them. Most tests write a file into the work folder, load it through the fixture,
 * and compare the entries, the look-up results and the logged messages. Look-ups go from an alias
 * to its entry, from there to the server alias and on to the remote location, with the first valid
 * server as the fallback. Parsing records network protocols without applying them, and a file
 * changed on disk is read again only when a load is asked for.
 */
#include "hlx4wvc9_cpp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/exceptions.h"
#include "base/network_types.h"
#include "config/rst_file_name.h"
#include "config/rst_network_settings.h"
#include "platform/environment.h"
#include "rst_test_support.h"

namespace hlx::test {
namespace {

using diag::messageText;

// Besides plain entries, the sample holds the edge cases the tests lean on: a text running over
// two lines, nested parentheses, protocols in lower case or not recognized, a file kept on
// *CLIENT, and a file whose server alias is not defined.
const std::string kSample = R"(// Alias file of the payroll application
DEFINE_SERVER  SERVER_ALIAS_NAME(MAIN)
               REMOTE_LOCATION_NAME(HALIX1)
               NETWORK_PROTOCOL(*tcp)
               TEXT(Main   production
                    host)
DEFINE_SERVER  SERVER_ALIAS_NAME(BACKUP) REMOTE_LOCATION_NAME(HALIX2) NETWORK_PROTOCOL(TCP)
DEFINE_SERVER  SERVER_ALIAS_NAME(OLD) REMOTE_LOCATION_NAME(HALIX3) NETWORK_PROTOCOL(*TCPIP)
DEFINE_FILE    FILE_ALIAS_NAME(CUST) REMOTE_FILE_NAME(CUSTF) SERVER_ALIAS_NAME(BACKUP) TEXT(Customers (all))
DEFINE_FILE    FILE_ALIAS_NAME(LOCAL) REMOTE_FILE_NAME(local.dat) SERVER_ALIAS_NAME(*CLIENT)
DEFINE_FILE    FILE_ALIAS_NAME(ORPHAN) REMOTE_FILE_NAME(ORPH) SERVER_ALIAS_NAME(NOSUCH)
DEFINE_DATAAREA DATAAREA_ALIAS_NAME(CTR) REMOTE_DATAAREA_NAME(COUNTER) SERVER_ALIAS_NAME(MAIN)
DEFINE_PROGRAM PROGRAM_ALIAS_NAME(PAY) REMOTE_PROGRAM_NAME(PAYCALC) SERVER_ALIAS_NAME(OLD)
DEFINE_USERSPACE USERSPACE_ALIAS_NAME(US) REMOTE_USERSPACE_NAME(USPACE) SERVER_ALIAS_NAME(BACKUP)
DEFINE_COMMITMENT_CONTROL SERVER_ALIAS_NAME(BACKUP) LOCK_LEVEL(*CHG)
DEFINE_NLSS_TABLE SERVER_ALIAS_NAME(OLD) TEXT(sort table)
)";

class DdmRstFileTest : public RstTest {
protected:
    // Constructs the object with the bare name, so the file is found through the current
    // directory. The result is returned by value, so DdmRstFile has to stay movable or copyable.
    DdmRstFile loaded(const std::string& content, const std::string& name = "APP.RST") {
        writeFile(workFile(name), content);
        DdmRstFile file(name);
        file.load();
        return file;
    }
};

TEST_F(DdmRstFileTest, LoadsEveryKindAndSetsTheNetworkTypes) {
    DdmRstFile file = loaded(kSample);
    EXPECT_FALSE(file.hasError());
    // The fields are protocol, alias, location and text. The line break and the blanks in MAIN's
    // text have become single blanks, and the two protocols that are not *TCP in any letter case
    // ended up as *SNA.
    EXPECT_EQ(file.requestSetofAmSEntries(),
              (AmServList{{"*TCP", "MAIN", "HALIX1", "Main production host"},
                          {"*SNA", "BACKUP", "HALIX2", ""},
                          {"*SNA", "OLD", "HALIX3", ""}}));
    EXPECT_EQ(file.requestSetofAmFEntries().size(), 3u);
    EXPECT_EQ(file.requestSetofAmFEntries()[0].text, "Customers (all)");
    EXPECT_EQ(file.requestAmCEntry(), (AmCCtlElem{"BACKUP", "*CHG", ""}));
    EXPECT_EQ(file.requestAmNlssEntry(), (AmNlssElem{"OLD", "sort table"}));
    EXPECT_TRUE(file.hasDefaultServer());
    EXPECT_EQ(file.defaultRemoteLocation(), "HALIX1");
    // Parsing records the protocols; applying them is the caller's step.
    EXPECT_EQ(file.networkSettings(), (std::vector<DdmRstFile::NetworkSetting>{
                                          {"HALIX1", "*TCP"}, {"HALIX2", "*SNA"}, {"HALIX3", "*SNA"}}));
    // Still 0 although the file says *tcp, because loading alone does not touch the network type
    // table.
    EXPECT_EQ(networkTypes().isTcp("HALIX1"), 0);
    alias::applyNetworkSettings(file);
    // *tcp is upper-cased; TCP and *TCPIP leave *SNA.
    EXPECT_EQ(networkTypes().isTcp("HALIX1"), 1);
    EXPECT_EQ(networkTypes().isTcp("HALIX2"), 0);
    EXPECT_EQ(networkTypes().isTcp("HALIX3"), 0);
    EXPECT_TRUE(logTexts().empty());
}

TEST_F(DdmRstFileTest, LookUps) {
    const DdmRstFile file = loaded(kSample);
    struct Case {
        const char* what;
        std::string alias;
        std::string name;
        std::string location;
    };
    using Lookup = void (DdmRstFile::*)(const std::string&, std::string&, std::string&) const;
    // An alias that is not found comes back as the name itself, with the default location HALIX1.
    // ORPHAN is found, so it keeps its remote name ORPH, and only its unknown server falls back to
    // HALIX1. For a file on *CLIENT that word itself is returned as the location.
    const std::vector<std::pair<Lookup, Case>> cases = {
        {&DdmRstFile::requestRfnRloc, {"file on its server", "CUST", "CUSTF", "HALIX2"}},
        {&DdmRstFile::requestRfnRloc, {"file on the workstation", "LOCAL", "local.dat", "*CLIENT"}},
        {&DdmRstFile::requestRfnRloc, {"unknown server alias", "ORPHAN", "ORPH", "HALIX1"}},
        {&DdmRstFile::requestRfnRloc, {"unknown file alias", "NOFILE", "NOFILE", "HALIX1"}},
        {&DdmRstFile::requestRfnRloc, {"keys are case-sensitive", "cust", "cust", "HALIX1"}},
        {&DdmRstFile::requestRdnRloc, {"data area", "CTR", "COUNTER", "HALIX1"}},
        {&DdmRstFile::requestRpnRloc, {"program", "PAY", "PAYCALC", "HALIX3"}},
        {&DdmRstFile::requestRunRloc, {"user space", "US", "USPACE", "HALIX2"}},
        {&DdmRstFile::requestRunRloc, {"*CLIENT only for files", "LOCALUS", "LOCALUS", "HALIX1"}},
    };
    for (const auto& [lookup, c] : cases) {
        std::string name, location;
        (file.*lookup)(c.alias, name, location);
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(location, c.location) << c.what;
    }
    std::string location, lockLevel;
    file.requestRemLoc("OLD", location);
    EXPECT_EQ(location, "HALIX3");
    // An unknown server alias gives the default location and raises no error, since the sample has
    // a valid server.
    file.requestRemLoc("NONE", location);
    EXPECT_EQ(location, "HALIX1");
    // The entry names the server alias BACKUP, which is resolved to its location HALIX2. The NLSS
    // table below goes from OLD to HALIX3 in the same way.
    file.requestCommitControlInfo(location, lockLevel);
    EXPECT_EQ(location + "/" + lockLevel, "HALIX2/*CHG");
    file.requestNlssTableInfo(location);
    EXPECT_EQ(location, "HALIX3");
}

TEST_F(DdmRstFileTest, FirstValidServerIsTheDefault) {
    const DdmRstFile file = loaded(
        "DEFINE_SERVER SERVER_ALIAS_NAME(A)\n"
        "DEFINE_SERVER SERVER_ALIAS_NAME(B) REMOTE_LOCATION_NAME(LOCB)\n"
        "DEFINE_SERVER SERVER_ALIAS_NAME(C) REMOTE_LOCATION_NAME(LOCC)\n");
    // Server A has no location, so it is logged as message 110 and dropped. The default is
    // therefore the second entry of the file, and two servers remain.
    EXPECT_EQ(file.defaultRemoteLocation(), "LOCB");
    EXPECT_EQ(file.requestSetofAmSEntries().size(), 2u);
    EXPECT_EQ(logTexts(), std::vector<std::string>{messageText(110)});
}

TEST_F(DdmRstFileTest, NoValidServerRaisesNoDefaultServer) {
    const DdmRstFile file = loaded(
        "DEFINE_SERVER SERVER_ALIAS_NAME(A) TEXT(no location)\n"
        "DEFINE_FILE FILE_ALIAS_NAME(F) REMOTE_FILE_NAME(RF) SERVER_ALIAS_NAME(A)\n"
        "DEFINE_COMMITMENT_CONTROL SERVER_ALIAS_NAME(A) LOCK_LEVEL(*ALL)\n");
    std::string name, location, lockLevel;
    EXPECT_THROW(file.requestRfnRloc("UNKNOWN", name, location), WvccNoDefaultServer);
    // F is a complete entry, but its server A was dropped for lack of a location. The look-up then
    // needs the default server just as an unknown alias does, and there is none.
    EXPECT_THROW(file.requestRfnRloc("F", name, location), WvccNoDefaultServer);
    EXPECT_THROW(file.requestCommitControlInfo(location, lockLevel), WvccNoDefaultServer);
    EXPECT_TRUE(logHas(messageText(122)));
    try {
        file.requestRemLoc("A", location);
        FAIL() << "no exception";
    } catch (const WvccNoDefaultServer& e) {
        EXPECT_EQ(e.errorId(), 122);
    }
}

TEST_F(DdmRstFileTest, BadEntriesAreLoggedAndSkipped) {
    const DdmRstFile file = loaded(
        "DEFINE_SERVER SERVER_ALIAS_NAME(S) REMOTE_LOCATION_NAME(L1)\n"
        "DEFINE_SERVER SERVER_ALIAS_NAME(S) REMOTE_LOCATION_NAME(L2)\n"
        "DEFINE_USER REMOTE_USER_NAME(X) FILE_ALIAS_NAME(INUSER)\n"
        "DEFINE_FILE FILE_ALIAS_NAME(F) REMOTE_FILE_NAME(R1) SERVER_ALIAS_NAME(S)\n"
        "DEFINE_FILE FILE_ALIAS_NAME(F) REMOTE_FILE_NAME(R2) SERVER_ALIAS_NAME(S)\n"
        "DEFINE_FILE FILE_ALIAS_NAME(G) SERVER_ALIAS_NAME(S)\n"
        "DEFINE_PROGRAM PROGRAM_ALIAS_NAME(P) REMOTE_PROGRAM_NAME((unbalanced) SERVER_ALIAS_NAME(S)\n"
        "DEFINE_NLSS_TABLE TEXT(no server)\n");
    EXPECT_FALSE(file.hasError());
    // For a repeated alias the first entry wins: S stays at L1 and, below, F stays at R1.
    EXPECT_EQ(file.requestSetofAmSEntries(), (AmServList{{"*SNA", "S", "L1", ""}}));
    EXPECT_EQ(file.requestSetofAmFEntries(), (AmFileList{{{"F", "R1", "S", ""}}}));
    EXPECT_TRUE(file.requestSetofAmPEntries().empty());
    // The entry without a server is logged, yet its text is kept in the element.
    EXPECT_EQ(file.requestAmNlssEntry(), (AmNlssElem{"", "no server"}));
    // The messages follow the order of the file: the second S, the DEFINE_USER entry, the second
    // F, G without a remote name, P with unbalanced parentheses, and the table without a server.
    EXPECT_EQ(logTexts(), (std::vector<std::string>{messageText(195, {"S"}), messageText(123),
                                                    messageText(195, {"F"}), messageText(110),
                                                    messageText(110), messageText(110)}));
}

TEST_F(DdmRstFileTest, ReloadKeepsTheCommitmentControlOfAnEarlierLoad) {
    DdmRstFile file = loaded(kSample);
    writeFile(workFile("APP.RST"), "DEFINE_SERVER SERVER_ALIAS_NAME(X) REMOTE_LOCATION_NAME(LX)\n");
    file.load();
    EXPECT_EQ(file.requestSetofAmSEntries().size(), 1u);
    EXPECT_TRUE(file.requestSetofAmFEntries().empty());
    // The new file has no commitment control entry, so the one from the first load stays, although
    // its server BACKUP is no longer defined. The server and file lists, in contrast, are
    // replaced.
    EXPECT_EQ(file.requestAmCEntry(), (AmCCtlElem{"BACKUP", "*CHG", ""}));
}

TEST_F(DdmRstFileTest, MissingFileRaisesRstFileNotFound) {
    // Constructing the object for a missing file does not throw. The path falls back to the
    // current directory, and the error comes from the first call that needs the file.
    DdmRstFile file("NOFILE.RST");
    EXPECT_EQ(file.filePath(), workFile("NOFILE.RST"));
    try {
        file.load();
        FAIL() << "no exception";
    } catch (const WvccRstFileNotFound& e) {
        EXPECT_EQ(e.errorId(), 186);
    }
    EXPECT_THROW(file.isRstFileUnchanged(), WvccRstFileNotFound);
    EXPECT_THROW(file.save(), WvccRstFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(workFile("NOFILE.RST")));  // save never creates it
    EXPECT_TRUE(logHas(messageText(186, {"NOFILE.RST"})));
}

TEST_F(DdmRstFileTest, ChangedFileIsReloadedOnlyByLoadDataFromFile) {
    DdmRstFile file = loaded(kSample);
    EXPECT_TRUE(file.isRstFileUnchanged());
    writeFile(workFile("APP.RST"), "DEFINE_SERVER SERVER_ALIAS_NAME(X) REMOTE_LOCATION_NAME(LX)\n");
    // Two writes in quick succession can get the same file time, so the time is moved 5 seconds
    // ahead to make the change certain to be seen.
    const auto later = std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5);
    std::filesystem::last_write_time(workFile("APP.RST"), later);
    EXPECT_FALSE(file.isRstFileUnchanged());
    EXPECT_EQ(file.requestSetofAmSEntries().size(), 3u);  // look-ups never re-read
    file.loadDataFromFile();
    EXPECT_EQ(file.requestSetofAmSEntries().size(), 1u);
    // The load also takes over the new file time, so the file counts as unchanged again.
    EXPECT_TRUE(file.isRstFileUnchanged());
}

TEST_F(DdmRstFileTest, MalformedFilesNeverCrash) {
    std::string junk;
    // A fixed seed gives the same junk on every run, so a failure can be repeated. The arithmetic
    // is unsigned, where overflow wraps in a defined way, and each step contributes bits 16 to 23
    // of the state.
    unsigned state = 99;
    for (int i = 0; i < 50000; ++i) {
        state = state * 1103515245u + 12345u;
        junk += static_cast<char>(state >> 16);
    }
    // The last content has a null character after DEFINE_FILE. Its length is given as 30 (11 + 1 +
    // 18), because without it the string would end after 11 characters.
    const std::vector<std::string> contents = {
        "DEFINE_SERVER SERVER_ALIAS_NAME((( REMOTE_LOCATION_NAME(L)\n",
        "DEFINE_SERVER SERVER_ALIAS_NAME(S))) REMOTE_LOCATION_NAME(L)\nDEFINE_FILE ((((\n",
        junk,
        "DEFINE_SERVER SERVER_ALIAS_NAME(S) REMOTE_LOCATION_NAME(" + std::string(300000, 'L') + ")\n",
        std::string("DEFINE_FILE\0FILE_ALIAS_NAME(F)", 30),
    };
    for (const auto& content : contents) {
        // The load stands outside the try block, so an exception from parsing any of these
        // contents fails the test. In the look-up, a missing default server is an accepted
        // outcome.
        DdmRstFile file = loaded(content);
        std::string name, location;
        try {
            file.requestRfnRloc("F", name, location);
        } catch (const WvccNoDefaultServer&) {
        }
    }
    // Index 3 is the location of 300000 characters, which must come back whole and not cut to some
    // buffer size.
    DdmRstFile longLine = loaded(contents[3]);
    EXPECT_EQ(longLine.defaultRemoteLocation(), std::string(300000, 'L'));
}

TEST(RstFileName, Prepare) {
    // Only a dot in the last part of the path counts as an extension: dir.d/myapp still gets .RST,
    // while myapp.cfg and app.rst stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"myapp", "myapp.RST"},          {"myapp.cfg", "myapp.cfg"},
        {"MYAPP", "MYAPP.RST"},          {"dir.d/myapp", "dir.d/myapp.RST"},
        {"/a/b.c/app.rst", "/a/b.c/app.rst"}, {"", ".RST"},
    };
    for (const auto& [name, prepared] : cases) EXPECT_EQ(alias::prepareRstFileName(name), prepared) << name;
}

TEST_F(DdmRstFileTest, LocatesInTheCurrentDirectoryThenOnPath) {
    const std::string bin1 = sandboxPath("bin1"), bin2 = sandboxPath("bin2");
    writeFile(bin2 + "/ONPATH.RST", "");
    writeFile(bin1 + "/other.txt", "");
    writeFile(bin2 + "/lower.rst", "");
    writeFile(workFile("HERE.RST"), "");
    writeFile(bin1 + "/HERE.RST", "");
    // The empty entries, the folder that does not exist and bin1, which lacks the file, must all
    // be passed over before bin2 is reached.
    platform::setEnv("PATH", "::" + bin1 + ":" + sandboxPath("missing") + ":" + bin2);
    EXPECT_EQ(DdmRstFile("ONPATH.RST").filePath(), bin2 + "/ONPATH.RST");
    EXPECT_EQ(DdmRstFile("LOWER.RST").filePath(), bin2 + "/lower.rst");
    // HERE.RST exists in the current directory and in bin1, and the current directory wins.
    EXPECT_EQ(DdmRstFile("HERE.RST").filePath(), workFile("HERE.RST"));
    EXPECT_EQ(DdmRstFile("NOWHERE.RST").filePath(), workFile("NOWHERE.RST"));
    // A name with a folder is used as it is (its case resolved).
    EXPECT_EQ(DdmRstFile(bin2 + "/LOWER.RST").filePath(), bin2 + "/lower.rst");
    // A name with a folder is not searched for on PATH, so the ONPATH.RST in bin2 is not picked up
    // and the relative path is returned unchanged.
    EXPECT_EQ(DdmRstFile("sub/ONPATH.RST").filePath(), "sub/ONPATH.RST");
    EXPECT_TRUE(logTexts().empty());
}

TEST_F(DdmRstFileTest, UnreadableCurrentDirectoryUsesTheBareName) {
    const std::string gone = sandboxPath("gone");
    std::filesystem::create_directories(gone);
    // Removing the folder the process stands in makes asking for the current directory fail on
    // Linux. The constructor then logs two messages and keeps the bare name instead of throwing.
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    platform::setEnv("PATH", "");
    EXPECT_EQ(DdmRstFile("APP.RST").filePath(), "APP.RST");
    EXPECT_EQ(logTexts(), (std::vector<std::string>{messageText(108, {"DosQueryModuleName"}),
                                                    messageText(114)}));
}

}  // namespace
}  // namespace hlx::test
