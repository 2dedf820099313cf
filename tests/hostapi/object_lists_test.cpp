// Object lists, server lists and their cache against halixsim.
#include <filesystem>
#include <fstream>

#include "hapi_fixture.h"
#include "support/run_program.h"

namespace hlx::test {
namespace {

// The base of the list tests: it points the cache at a sandbox folder but starts no simulator.
// Each test calls startAndSelect itself, because one of them needs a larger host fixture.
class ObjectLists : public HapiTest {
protected:
    void SetUp() override {
        HapiTest::SetUp();
        cacheRoot = sandboxPath("cache");
        platform::setEnv("CODECACHEDIR", cacheRoot);
    }

    // RmtList of the objects of a type in a library.
    std::vector<std::string> list(const char* object, const char* library, const char* type, int flags = 0,
                                  int* code = nullptr, const char* attribute = "") {
        // Room for 4000 names of 10 characters, so even the 2000 objects of BIGLIB fit without
        // being cut.
        ListBlock block(40000);
        const int rc = RmtList(object, library, type, attribute, nullptr, block.block(), nullptr, 0, nullptr, 0, nullptr,
                               0, nullptr, flags);
        // A caller that expects a failure passes code and checks it itself; without it, anything
        // but HAPI_OK fails the test here.
        if (code) *code = rc;
        else EXPECT_EQ(rc, HAPI_OK) << object << " " << library << " " << type;
        // Equal lengths prove that the list was not cut to the block. The checks also run after a
        // failed call, where the block must report an empty list in all three fields.
        EXPECT_EQ(block.block()->listLength, block.block()->bytesCopied);
        EXPECT_EQ(block.block()->entryCount * 10, block.block()->listLength);
        return names(block.list());
    }

    std::string cacheRoot;
};

// A fixture of the demo host plus a library BIGLIB of `count` data areas.
std::string bigFixture(int count) {
    std::ifstream in(demoFixturePath());
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string objects;
    // The number is padded with zeros to five digits, so the order by name is also the order by
    // number, and the entry at index 1234 can be expected to be DA01234.
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "DA%05d", i);
        objects += std::string(R"({"library": "BIGLIB", "name": ")") + name + R"(", "type": "*DTAARA"},)";
    }
    // The new entries go directly behind the opening bracket of the array. Each ends with a comma,
    // so the demo fixture must already have at least one entry there for the JSON to stay valid.
    const auto at = json.find("\"objects\"");
    json.insert(json.find('[', at) + 1, objects);
    // The position is searched afresh because the insertion above may have moved it. The inserted
    // objects hold the key "library", which the search for "libraries" does not match.
    json.insert(json.find('[', json.find("\"libraries\"")) + 1, R"({"name": "BIGLIB", "text": "Many objects"},)");
    const std::string path = sandboxPath("big.json");
    writeFile(path, json);
    return path;
}

TEST_F(ObjectLists, ListsOfATypeWithGenericNamesAndAttributes) {
    startAndSelect();
    EXPECT_EQ(list("*ALL", "HLXDEMO", "*PGM"), (std::vector<std::string>{"CUSTINQ", "ORDENTRY"}));
    // With type *ALL a generic name spans object types: ORDENTRY is a program, ORDENTD a display
    // file.
    EXPECT_EQ(list("ORD*", "HLXDEMO", "*ALL"), (std::vector<std::string>{"ORDENTD", "ORDENTRY", "ORDLIST"}));
    EXPECT_EQ(list("CUST?NQ", "HLXDEMO", "*PGM"), (std::vector<std::string>{"CUSTINQ"}));
    EXPECT_EQ(list("*ALL", "HLXDEMO", "*FILE", 0, nullptr, "DSPF"),
              (std::vector<std::string>{"CTLDSPF", "CUSTINQD", "ORDENTD", "TOOLDSPF"}));
    // The described files and the file database's data files; its source files are PF-SRC.
    EXPECT_EQ(list("*ALL", "HLXDATA", "*FILE", 0, nullptr, "*DATABASE"),
              (std::vector<std::string>{"ARCHIVEF", "CUSTF", "ORDDATEL", "ORDERF", "SALESHIST", "TOOLREF", "WIDEF"}));
    EXPECT_EQ(list("*ALL", "HLXDEMO", "*FILE", 0, nullptr, "PF-SRC"), (std::vector<std::string>{"QRPGLESRC"}));
    // Libraries: the job's list, its user part, the current library, user libraries.
    EXPECT_EQ(list("*USRLIBL", "", "*LIB"), (std::vector<std::string>{"HLXDEMO", "QGPL", "QTEMP", "HLXDATA"}));
    EXPECT_EQ(list("*CURLIB", "", "*LIB"), (std::vector<std::string>{"HLXDEMO"}));
    EXPECT_EQ(list("*ALLUSR", "QSYS", "*LIB"), (std::vector<std::string>{"DAZAR", "HLXDATA", "HLXDEMO", "QGPL", "QUSRSYS",
                                                                      "ZIZI"}));
    // QTEMP as a library is answered without asking the host, so the count of list calls must be
    // the same before and after.
    const int calls = programCalls("QVDEOBJL");
    EXPECT_EQ(list("QTEMP", "", "*LIB"), (std::vector<std::string>{"QTEMP"}));
    EXPECT_EQ(programCalls("QVDEOBJL"), calls);
    int code = 0;
    EXPECT_TRUE(list("*ALL", "NOLIB", "*PGM", 0, &code).empty());
    EXPECT_EQ(code, HAPI_RC_LIBRARY_NOT_FOUND);
}

TEST_F(ObjectLists, AListLongerThanTheReceiverIsReadOnFromTheUserSpace) {
    // OBJL0100 entries of 30 bytes: about 930 fit the receiver.
    startAndSelect({}, bigFixture(2000));
    // The 2000 entries of 30 bytes make 60000 bytes, about twice what the receiver holds, so the
    // remainder has to come through QUSRTVUS. The first, a middle and the last name show that no
    // entry is lost or repeated where the parts join.
    const std::vector<std::string> all = list("*ALL", "BIGLIB", "*DTAARA");
    ASSERT_EQ(all.size(), 2000u);
    EXPECT_EQ(all.front(), "DA00000");
    EXPECT_EQ(all[1234], "DA01234");
    EXPECT_EQ(all.back(), "DA01999");
    // Only a lower bound, since the number of reads depends on how much each one fetches.
    EXPECT_GE(programCalls("QUSRTVUS"), 1);
    // A block smaller than the list gets its start and the whole length.
    ListBlock small(25);
    ASSERT_EQ(RmtList("*ALL", "BIGLIB", "*DTAARA", "", nullptr, small.block(), nullptr, 0, nullptr, 0, nullptr, 0,
                      nullptr, 0),
              HAPI_OK);
    // The call succeeds although the list is cut, so a caller must compare bytesCopied with
    // listLength. Here 25 bytes hold two whole names and the first five characters of a third,
    // while listLength is 2000 * 10 = 20000.
    EXPECT_EQ(small.block()->bytesCopied, 25);
    EXPECT_EQ(small.block()->listLength, 20000);
    EXPECT_EQ(small.block()->entryCount, 2000);
    EXPECT_EQ(small.list(), "DA00000   DA00001   DA000");
}

TEST_F(ObjectLists, ServerListsOverBothNetworkTypes) {
    startAndSelect();
    writeFile(sandboxPath("ProgramFiles/Norvex/Shared Files/FVDCTCP.TXT"), "HALIX\nHALIXTWO\nOTHER\n");
    ListBlock tcp(200, "*TCP");
    ASSERT_EQ(VServerL(tcp.block(), "HAL*"), HAPI_OK);
    // TCP names have different lengths and are separated by a blank, hence the entry length 0
    // below. The filtered list keeps the blank after its last name; the full list further down
    // ends without one.
    EXPECT_EQ(tcp.list(), "HALIX HALIXTWO ");
    EXPECT_EQ(tcp.block()->entryCount, 2);
    EXPECT_EQ(tcp.block()->entryLength, 0);
    ListBlock everyTcp(200, "*TCP");
    ASSERT_EQ(VServerL(everyTcp.block(), "*TCP"), HAPI_OK);
    EXPECT_EQ(everyTcp.list(), "HALIX HALIXTWO OTHER");

    // SNA: the partners of the node, each 10 characters.
    ListBlock sna(200);
    // The block's network type is left blank here, so the name "*SNA" alone selects the network.
    ASSERT_EQ(VServerL(sna.block(), "*SNA"), HAPI_OK);
    EXPECT_EQ(sna.list(), "HALIXSNA  ");
    EXPECT_EQ(sna.block()->entryCount, 1);
    EXPECT_EQ(sna.block()->entryLength, 10);
}

TEST_F(ObjectLists, CacheUsedAskedForRefreshedAndATruncatedFileIsMissing) {
    startAndSelect();
    error_code errorCode = fullErrorCode();
    // No cache file exists yet, so this call goes to the host despite HAPI_USE_CACHE and writes
    // the file that the following steps rely on.
    EXPECT_EQ(list("*ALL", "HLXDEMO", "*USRSPC", HAPI_USE_CACHE), (std::vector<std::string>{"DEMOSPACE"}));
    EXPECT_EQ(programCalls("QVDEOBJL"), 1);
    char path[HAPI_CACHE_PATH_MAX];
    ASSERT_EQ(BuildCacheDirName(path, kTcpHost, "HLXDEMO", nullptr, nullptr, nullptr, "USRSPC.SRV"), HAPI_OK);
    EXPECT_EQ(std::string(path), cacheRoot + "/HALIX48a/HLXDE848/USRSPC.SRV");
    uint32_t size = 0;
    ASSERT_EQ(GetCacheFileSize(path, &size), HAPI_OK);
    // A header of 32 bytes and one name of 10.
    EXPECT_EQ(size, 42u);

    // A new object: the cache still answers, without the host, a generic
    // name is filtered from it; 0x40 only asks whether it is there.
    ASSERT_EQ(QUSCRTUS("NEWSPACE  HLXDEMO", "", 100, "", "*ALL", "", "*YES", &errorCode, nullptr), HAPI_OK);
    EXPECT_EQ(list("*ALL", "HLXDEMO", "*USRSPC", HAPI_USE_CACHE), (std::vector<std::string>{"DEMOSPACE"}));
    // NEWSPACE is on the host by now, yet the answer is empty: the generic name is matched against
    // the old cache only. After the refresh the same request finds it.
    EXPECT_TRUE(list("NEW*", "HLXDEMO", "*USRSPC", HAPI_USE_CACHE).empty());
    // The helper demands HAPI_OK, so the return code is what says that the cache is there; no
    // names are delivered.
    EXPECT_TRUE(list("*ALL", "HLXDEMO", "*USRSPC", HAPI_USE_CACHE | HAPI_CACHE_EXISTS).empty());
    EXPECT_EQ(programCalls("QVDEOBJL"), 1);
    // Refresh: the host is asked and the cache rewritten.
    EXPECT_EQ(list("*ALL", "HLXDEMO", "*USRSPC", HAPI_USE_CACHE | HAPI_REFRESH),
              (std::vector<std::string>{"DEMOSPACE", "NEWSPACE"}));
    EXPECT_EQ(programCalls("QVDEOBJL"), 2);
    EXPECT_EQ(list("NEW*", "HLXDEMO", "*USRSPC", HAPI_USE_CACHE), (std::vector<std::string>{"NEWSPACE"}));
    EXPECT_EQ(programCalls("QVDEOBJL"), 2);

    // A cache cut short (a crash while it was written) is not used.
    std::filesystem::resize_file(path, 40);
    // The header still promises 32 + 2 * 10 = 52 bytes but the file has 40, and this mismatch is
    // what marks it as unusable.
    EXPECT_EQ(GetCacheFileSize(path, &size), HAPI_RC_CACHE_MISSING);
    // The unusable file is no error for the caller: the host is asked a third time and the cache
    // is written anew, back to its 52 bytes.
    EXPECT_EQ(list("*ALL", "HLXDEMO", "*USRSPC", HAPI_USE_CACHE), (std::vector<std::string>{"DEMOSPACE", "NEWSPACE"}));
    EXPECT_EQ(programCalls("QVDEOBJL"), 3);
    ASSERT_EQ(GetCacheFileSize(path, &size), HAPI_OK);
    EXPECT_EQ(size, 52u);

    // System values from the cache, without the host.
    char format[4] = "", separator[2] = "";
    // This first call may go to the host and fills the cache. The calls are therefore counted only
    // after it, and the second call must add none.
    ASSERT_EQ(RirSystemValues1(nullptr, nullptr, nullptr, nullptr, format, separator, nullptr, HAPI_USE_CACHE), HAPI_OK);
    const int calls = programCalls("QWCRSVAL");
    // A fresh empty buffer, so that "MDY" can only come from the second call and not be left over
    // from the first.
    char cachedFormat[4] = "";
    ASSERT_EQ(RirSystemValues1(nullptr, nullptr, nullptr, nullptr, cachedFormat, separator, nullptr, HAPI_USE_CACHE),
              HAPI_OK);
    EXPECT_EQ(programCalls("QWCRSVAL"), calls);
    EXPECT_STREQ(cachedFormat, "MDY");
    EXPECT_STREQ(separator, "/");
}

// With the host gone, 45 says "neither the cache nor the host": only when
// the cache was read and had no file. A refresh does not read it, and the
// failure of the host is told as such (connection refused, 10061 - 9000 =
// 1061, is 24161). The host is gone before the server is selected: the
// run-time never learned its CCSID.
TEST_F(ObjectLists, AHostThatCannotBeReachedIsToldApartFromAMissingCache) {
    host = std::make_unique<SimProcess>();
    enterHosts({{kTcpHost, host->offset(), false}});
    WVCC_Set_Network_Type(kTcpHost, "*TCP");
    logon(kTcpHost, "HLXDEMO", "DEMOPASS");
    host.reset();
    SetServer(kTcpHost);
    const struct {
        int flags, expected;
    } cases[] = {
        {HAPI_USE_CACHE, HAPI_RC_CACHE_MISSING},
        {HAPI_USE_CACHE | HAPI_REFRESH, 24161},
        {0, 24161},
    };
    for (const auto& c : cases) {
        int code = -1;
        EXPECT_TRUE(list("*ALL", "HLXDEMO", "*USRSPC", c.flags, &code).empty());
        EXPECT_EQ(code, c.expected) << "object list, flags " << c.flags;
        char format[4] = "";
        EXPECT_EQ(RirSystemValues1(nullptr, nullptr, nullptr, nullptr, format, nullptr, nullptr, c.flags), c.expected)
            << "system values, flags " << c.flags;
    }
}

// The example runs as a process of its own, so it does not share the logon made in this test and
// gets its user and password through the environment. The simulator must be running before it
// starts.
TEST_F(ObjectLists, TheCExampleListsLibrariesProgramsAndTheDateFormat) {
    startAndSelect();
    const auto run = runProgram({buildProgram("hapi_lists_example"), kTcpHost, "HLXDEMO"},
                                {"HLX_USER=HLXDEMO", "HLX_PASSWORD=DEMOPASS"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("== Library list of the job on HALIX\n  QSYS      \n"), std::string::npos) << run.output;
    // The text spans the end of one section and the start of the next, which also proves that
    // HLXDATA is the last library listed and that exactly two programs follow. Names are printed
    // padded to 10 characters.
    EXPECT_NE(run.output.find("  HLXDATA   \n== Programs of HLXDEMO (2)\n  CUSTINQ   \n  ORDENTRY  \n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("== System date format MDY, date separator '/', time separator ':'"), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace hlx::test
