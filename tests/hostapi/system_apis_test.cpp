// The host system API wrappers against halixsim: receivers read at the
// host's documented offsets after conversion, a receiver too small, the
// error code filled with the exception, the library-list state per server
// and the system values.
#include <array>
#include <cstring>

#include "hapi_fixture.h"

namespace hlx::test {
namespace {

class SystemApis : public HapiTest {
protected:
    void SetUp() override {
        HapiTest::SetUp();
        startAndSelect();
    }
};

TEST_F(SystemApis, ObjectDescriptionOfEachLevelAtTheHostOffsets) {
    std::array<char, 667> receiver{};
    error_code errorCode = fullErrorCode();
    ASSERT_EQ(QUSROBJD(receiver.data(), 667, "OBJD0400", "ORDENTRY  HLXDEMO", "*PGM", &errorCode), HAPI_OK);
    EXPECT_EQ(errorCode.bytesAvailable, 0);
    EXPECT_EQ(native(receiver.data(), 0), 667);
    EXPECT_EQ(native(receiver.data(), 4), 667);
    EXPECT_EQ(text(receiver.data(), 8, 30), "ORDENTRY  HLXDEMO   *PGM      ");
    EXPECT_EQ(text(receiver.data(), 52, 10), "HLXDEMO   ");
    EXPECT_EQ(text(receiver.data(), 90, 10), "RPGLE     ");
    EXPECT_EQ(text(receiver.data(), 100, 11), "Order entry");
    EXPECT_EQ(text(receiver.data(), 150, 30), "QRPGLESRC HLXDEMO   ORDENTRY  ");
    // Object size in bytes: units at 472 times the multiplier at 476.
    EXPECT_EQ(static_cast<long long>(native(receiver.data(), 472)) * native(receiver.data(), 476), 245760);

    // *LIBL: the library it was found in is the return library at 38.
    ASSERT_EQ(QUSROBJD(receiver.data(), 90, "OBJD0100", "SALESHIST *LIBL", "*FILE", &errorCode), HAPI_OK);
    EXPECT_EQ(text(receiver.data(), 38, 10), "HLXDATA   ");
    // QTEMP as a library is answered without the host.
    const int calls = programCalls("QUSROBJD");
    EXPECT_EQ(QUSROBJD(receiver.data(), 90, "OBJD0100", "QTEMP", "*LIB", &errorCode), HAPI_OK);
    EXPECT_EQ(programCalls("QUSROBJD"), calls);
}

TEST_F(SystemApis, AReceiverTooSmallConvertsOnlyTheFieldsItHolds) {
    std::array<char, 64> receiver{};
    std::int32_t length = 60;
    error_code errorCode = fullErrorCode();
    ASSERT_EQ(VUSROBJD(receiver.data(), &length, "OBJD0200", "CUSTINQ   HLXDEMO", "*PGM", &errorCode), HAPI_OK);
    EXPECT_EQ(native(receiver.data(), 0), 60);   // bytes returned
    EXPECT_EQ(native(receiver.data(), 4), 180);  // bytes available: the whole format
    EXPECT_EQ(text(receiver.data(), 8, 10), "CUSTINQ   ");
    // The run from 52 ends past bytes returned: it stays in the host CCSID.
    EXPECT_EQ(text(receiver.data(), 52, 1), "\xC8");  // EBCDIC "H" of HLXDEMO
    EXPECT_EQ(receiver[60], 0);  // nothing past the receiver length
}

TEST_F(SystemApis, ExceptionsComeBackInTheErrorCodeWithTheirData) {
    struct Case {
        const char* object;
        const char* id;
        int code;
        std::string data;
    };
    const Case cases[] = {
        {"NOSUCH    HLXDEMO", "CPF9801", HAPI_RC_NOT_FOUND, "NOSUCH    HLXDEMO   PGM    "},
        {"ORDENTRY  NOLIB", "CPF9810", HAPI_RC_LIBRARY_NOT_FOUND, "NOLIB     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        std::array<char, 90> receiver{};
        error_code errorCode = fullErrorCode();
        EXPECT_EQ(QUSROBJD(receiver.data(), 90, "OBJD0100", c.object, "*PGM", &errorCode), c.code);
        EXPECT_EQ(errorCode.bytesProvided, 116);
        EXPECT_EQ(errorCode.bytesAvailable, 16 + static_cast<int>(c.data.size()));
        EXPECT_EQ(std::string(errorCode.exceptionId, 7), c.id);
        EXPECT_EQ(std::string(errorCode.exceptionData, c.data.size()), c.data);
    }
    // With bytes provided 0 the exception ends the program: the same code
    // through the message, and the caller's structure is left alone.
    error_code quiet{};
    std::array<char, 90> receiver{};
    EXPECT_EQ(QUSROBJD(receiver.data(), 90, "OBJD0100", "NOSUCH    HLXDEMO", "*PGM", &quiet), HAPI_RC_NOT_FOUND);
    EXPECT_EQ(quiet.bytesAvailable, 0);
    EXPECT_EQ(QUSROBJD(receiver.data(), 90, "OBJD0100", "NOSUCH    HLXDEMO", "*PGM", nullptr), HAPI_RC_NOT_FOUND);
}

TEST_F(SystemApis, JobLibraryListUserAndCurrentLibrary) {
    std::array<char, 1024> receiver{};
    error_code errorCode = fullErrorCode();
    ASSERT_EQ(QUSRJOBI(receiver.data(), 1024, "JOBI0700", "*", "", &errorCode), HAPI_OK);
    // 4 system, 1 product (DAZAR from release 5.1 on), a current library, 3 user.
    EXPECT_EQ(native(receiver.data(), 64), 4);
    EXPECT_EQ(native(receiver.data(), 68), 1);
    EXPECT_EQ(native(receiver.data(), 72), 1);
    EXPECT_EQ(native(receiver.data(), 76), 3);
    EXPECT_EQ(text(receiver.data(), 80 + 4 * 11, 11), "DAZAR      ");

    NameList all, user;
    ASSERT_EQ(GetJobLIBL("*LIBL", &all.text, &errorCode), HAPI_OK);
    EXPECT_EQ(names(all.str()), (std::vector<std::string>{"QSYS", "QSYS2", "QHLPSYS", "QUSRSYS", "DAZAR", "HLXDEMO",
                                                           "QGPL", "QTEMP", "HLXDATA"}));
    ASSERT_EQ(GetJobLIBL("*USRLIBL", &user.text, &errorCode), HAPI_OK);
    EXPECT_EQ(names(user.str()), (std::vector<std::string>{"HLXDEMO", "QGPL", "QTEMP", "HLXDATA"}));

    char current[11] = "x";
    EXPECT_EQ(GetCurLib(current), HAPI_OK);
    EXPECT_STREQ(current, "HLXDEMO");
    std::array<char, 1024> user0300{};
    ASSERT_EQ(QSYRUSRI(user0300.data(), 1024, "USRI0300", "*CURRENT", &errorCode), HAPI_OK);
    EXPECT_EQ(text(user0300.data(), 8, 10), "HLXDEMO   ");
    EXPECT_EQ(text(user0300.data(), 138, 10), "HLXDEMO   ");
    EXPECT_EQ(native(user0300.data(), 440), 37);  // the profile's CCSID, a binary field
}

TEST_F(SystemApis, SystemValuesAndDates) {
    std::array<char, 1024> receiver{};
    error_code errorCode = fullErrorCode();
    std::int32_t length = 1024, count = 2;
    ASSERT_EQ(VWCRSVAL(receiver.data(), &length, &count, "QDATFMT   QCCSID    ", &errorCode), HAPI_OK);
    EXPECT_EQ(native(receiver.data(), 0), 2);
    const std::int32_t first = native(receiver.data(), 4), second = native(receiver.data(), 8);
    EXPECT_EQ(text(receiver.data(), static_cast<std::size_t>(first), 12), "QDATFMT   C ");
    EXPECT_EQ(native(receiver.data(), static_cast<std::size_t>(first) + 12), 3);
    EXPECT_EQ(text(receiver.data(), static_cast<std::size_t>(first) + 16, 3), "MDY");
    EXPECT_EQ(text(receiver.data(), static_cast<std::size_t>(second), 11), "QCCSID    B");
    EXPECT_EQ(native(receiver.data(), static_cast<std::size_t>(second) + 16), 65535);

    char currency[2], decimal[2], dbcs[2], date[8], format[4], dateSep[2], timeSep[2];
    ASSERT_EQ(RirSystemValues1(currency, decimal, dbcs, date, format, dateSep, timeSep, 0), HAPI_OK);
    EXPECT_STREQ(currency, "$");
    EXPECT_STREQ(format, "MDY");
    EXPECT_STREQ(dateSep, "/");
    EXPECT_STREQ(timeSep, ":");
    EXPECT_STREQ(dbcs, "0");
    EXPECT_EQ(std::strlen(date), 7u);  // CYYMMDD

    char value[17];
    ASSERT_EQ(QWCCVTDT("*CURRENT", "", "*YYMD", value, &errorCode), HAPI_OK);
    EXPECT_EQ(std::string(value, 2), "20");
    EXPECT_EQ(std::string(value).find_first_not_of("0123456789"), std::string::npos) << value;
}

TEST_F(SystemApis, UserSpaceRoundTrip) {
    error_code errorCode = fullErrorCode();
    ASSERT_EQ(QUSCRTUS("MYSPACE   QTEMP", "", 4096, "", "*ALL", "", "*YES", &errorCode, nullptr), HAPI_OK);
    std::array<char, 180> receiver{};
    ASSERT_EQ(QUSROBJD(receiver.data(), 180, "OBJD0200", "MYSPACE   QTEMP", "*USRSPC", &errorCode), HAPI_OK);
    EXPECT_EQ(text(receiver.data(), 100, 50), "QUIL Client/2                              RIZADIV");
    EXPECT_EQ(QUSCRTUS("MYSPACE   QTEMP", "", 4096, "", "*ALL", "", "*NO", &errorCode, nullptr), HAPI_RC_OTHER_MESSAGE);
    EXPECT_EQ(std::string(errorCode.exceptionId, 7), "CPF9870");

    char bytes[21] = {};
    errorCode = fullErrorCode();
    ASSERT_EQ(QUSRTVUS("DEMOSPACE HLXDEMO", 1, 21, bytes, &errorCode), HAPI_OK);
    EXPECT_EQ(std::string(bytes, 21), ebcdic37("Halix demo user space"));  // as stored
    char pointer[16] = {};
    EXPECT_EQ(QUSPTRUS("MYSPACE   QTEMP", pointer, &errorCode), HAPI_OK);
    EXPECT_EQ(QUSDLTUS("MYSPACE   QTEMP", &errorCode), HAPI_OK);
    EXPECT_EQ(QUSDLTUS("MYSPACE   QTEMP", &errorCode), HAPI_RC_NOT_FOUND);
}

// `text` in CCSID 37 (capital letters, digits, blank, "-", "#", "*"), as
// the published code page has them.
std::string cp37(const std::string& text, std::size_t length) {
    std::string out(length, '\x40');
    for (std::size_t i = 0; i < text.size() && i < length; ++i) {
        const char c = text[i];
        out[i] = static_cast<char>(c >= '0' && c <= '9' ? 0xF0 + (c - '0')
                                   : c >= 'A' && c <= 'I' ? 0xC1 + (c - 'A')
                                   : c >= 'J' && c <= 'R' ? 0xD1 + (c - 'J')
                                   : c >= 'S' && c <= 'Z' ? 0xE2 + (c - 'S')
                                   : c == '-' ? 0x60 : c == '#' ? 0x7B : c == '*' ? 0x5C : 0x40);
    }
    return out;
}

// The by-reference forms give what their plain forms give; the system
// values from a receiver the caller asked for; the protocol of a server.
TEST_F(SystemApis, TheByReferenceFormsAndTheSystemValuesOfAReceiver) {
    std::array<char, 1024> job{}, user{}, values{};
    error_code errorCode = fullErrorCode();
    const std::int32_t length = 1024;
    ASSERT_EQ(VUSRJOBI(job.data(), &length, "JOBI0700", "*", "", &errorCode), HAPI_OK);
    EXPECT_EQ(native(job.data(), 64), 4);
    EXPECT_EQ(native(job.data(), 76), 3);
    EXPECT_EQ(text(job.data(), 80 + 5 * 11, 10), "HLXDEMO   ");
    ASSERT_EQ(VSYRUSRI(user.data(), &length, "USRI0300", "*CURRENT", &errorCode), HAPI_OK);
    EXPECT_EQ(text(user.data(), 138, 10), "HLXDEMO   ");

    const std::int32_t count = 7;
    ASSERT_EQ(VWCRSVAL(values.data(), &length, &count, "QCURSYM   QDECFMT   QIGC      QDATE     QDATFMT   QDATSEP   QTIMSEP   ",
                       &errorCode),
              HAPI_OK);
    char currency[2] = "x", decimal[2] = "x", dbcs[2] = "x", date[8] = "x", format[4] = "x", dateSep[2] = "x",
         timeSep[2] = "x";
    getRirSystemValues1(values.data(), currency, decimal, dbcs, date, format, dateSep, timeSep);
    EXPECT_STREQ(currency, "$");
    EXPECT_STREQ(format, "MDY");
    EXPECT_STREQ(dateSep, "/");
    EXPECT_STREQ(timeSep, ":");
    EXPECT_STREQ(dbcs, "0");
    EXPECT_EQ(std::strlen(date), 7u);
    getRirSystemValues1(values.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

    ListBlock block(400);
    const int none = 0, flags = 0;
    ASSERT_EQ(VObjList("*ALL", "HLXDEMO", "*USRSPC", "", nullptr, block.block(), nullptr, &none, nullptr, &none,
                       nullptr, &none, nullptr, &flags),
              HAPI_OK);
    EXPECT_EQ(names(block.list()), std::vector<std::string>{"DEMOSPACE"});

    EXPECT_EQ(SetServerType(kTcpHost, "*SNA"), 0);
    EXPECT_EQ(WVCC_Get_Network_Type(kTcpHost), WVCC_NETWORK_SNA);
    EXPECT_EQ(VSetServerType(kTcpHost, "*TCP"), 0);
    EXPECT_EQ(WVCC_Get_Network_Type(kTcpHost), WVCC_NETWORK_TCP);
}

// Object list entries in host form: OBJL0100 (name, library, type: 30
// bytes), OBJL0200 (extended attribute at 31, file type at 91: 108 bytes);
// the attribute filter is workstation text.
TEST_F(SystemApis, TheListBuilderKeepsTheEntriesItsModeAndFilterAsk) {
    NameList probe;
    ASSERT_EQ(GetJobLIBL("*LIBL", &probe.text, nullptr), HAPI_OK);  // the host CCSID, 37
    std::string libraries;
    for (const char* name : {"QGPL", "QSYS", "#RPGLIB", "MYLIB", "QUSRV1", "QS36F"})
        libraries += cp37(name, 10) + cp37("QSYS", 10) + cp37("*LIB", 10);
    const struct {
        int mode;
        std::vector<std::string> kept;
    } libraryCases[] = {
        {1, {"QGPL", "QSYS", "#RPGLIB", "MYLIB", "QUSRV1", "QS36F"}},
        {2, {"QGPL", "MYLIB", "QUSRV1", "QS36F"}},
    };
    for (const auto& c : libraryCases) {
        NameList list;
        ASSERT_EQ(BuildList(libraries.data(), 6, "", 1, &list.text, "OBJL0100", c.mode), 0);
        EXPECT_EQ(names(list.str()), c.kept) << "mode " << c.mode;
    }
    auto entry = [](const char* name, const char* attribute, const char* fileType) {
        std::string e(108, '\x40');
        e.replace(0, 10, cp37(name, 10));
        e.replace(31, 10, cp37(attribute, 10));
        e.replace(91, 10, cp37(fileType, 10));
        return e;
    };
    const std::string files = entry("CUSTF", "PF", "PF-DTA") + entry("CUSTL", "LF", "CPF9899") +
                              entry("QRPGSRC", "PF", "PF-SRC") + entry("SCREEN", "DSPF", "CPF9899") +
                              entry("REMOTE", "DDMF", "CPF9899");
    const struct {
        const char* filter;
        std::vector<std::string> kept;
    } fileCases[] = {
        {"PF", {"CUSTF", "QRPGSRC"}},                    // the extended attribute
        {"PF-SRC", {"QRPGSRC"}},                         // the file type
        {"LF", {"CUSTL"}},                               // two characters and a file type "CPF..."
        {"*DATABASE", {"CUSTF", "CUSTL", "REMOTE"}},     // PF-DTA, LF and DDMF
    };
    for (const auto& c : fileCases) {
        NameList list;
        ASSERT_EQ(BuildList(files.data(), 5, c.filter, 0, &list.text, "OBJL0200", 1), 0);
        EXPECT_EQ(names(list.str()), c.kept) << c.filter;
    }
}

TEST_F(SystemApis, ServerSelectionKeepsEachServersLibraryState) {
    EXPECT_STREQ(GetServer(), kTcpHost);
    EXPECT_EQ(SetServer("HALIX trailing words"), 0);
    EXPECT_STREQ(GetServer(), "HALIX");
    // Server, user and password: the credentials go to the logon list.
    const std::string other = privateLocation();
    EXPECT_EQ(SetServer((other + "/HLXTEST / TESTPASS ").c_str()), 0);
    EXPECT_STREQ(GetServer(), other.c_str());
    char user[HLX_CREDENTIAL_MAX + 1], password[HLX_CREDENTIAL_MAX + 1];
    ASSERT_EQ(WVCC_GetUidPwd(other.c_str(), user, password), 0);
    EXPECT_STREQ(user, "HLXTEST");
    EXPECT_STREQ(password, "TESTPASS");
    char current[11];
    EXPECT_EQ(GetCurLib(current), HAPI_OK);
    EXPECT_STREQ(current, "HLXDATA");  // HLXTEST's current library
    EXPECT_EQ(VSetServer("HALIX/ignored"), 0);
    EXPECT_STREQ(GetServer(), "HALIX");
}

// Below release 5.1 the tools' product library is added once per server,
// and again after a failure that means the host job ended.
TEST_F(HapiTest, ProductLibraryAddedOnceAndAgainAfterTheJobEnded) {
    startAndSelect({"--release", "V4R5M0"});
    EXPECT_EQ(AddProdLibraryList("DAZAR", 1, nullptr, nullptr), HAPI_OK);
    EXPECT_EQ(programCalls("QLICHGLL"), 1);
    EXPECT_EQ(AddProdLibraryList("DAZAR", 1, nullptr, nullptr), HAPI_OK);
    EXPECT_EQ(programCalls("QLICHGLL"), 1);
    NameList libraries;
    error_code errorCode = fullErrorCode();
    ASSERT_EQ(GetJobLIBL("*LIBL", &libraries.text, &errorCode), HAPI_OK);
    EXPECT_EQ(names(libraries.str())[4], "DAZAR");

    EXPECT_EQ(ResetLIBL("DAZAR", HAPI_RC_OTHER_MESSAGE), 0);  // not a code of a lost job
    EXPECT_EQ(AddProdLibraryList("DAZAR", 1, nullptr, nullptr), HAPI_OK);
    EXPECT_EQ(programCalls("QLICHGLL"), 1);
    EXPECT_EQ(ResetLIBL("DAZAR", 24150), 0);
    // Already on the list (CPF2103) counts as success.
    EXPECT_EQ(AddProdLibraryList("DAZAR", 1, nullptr, nullptr), HAPI_OK);
    EXPECT_EQ(programCalls("QLICHGLL"), 2);
    // ADDLIBLE for ZIZI, once.
    EXPECT_EQ(AddLibraryList("ZIZI", nullptr, nullptr), HAPI_OK);
    EXPECT_EQ(AddLibraryList("ZIZI", nullptr, nullptr), HAPI_OK);
    EXPECT_EQ(hostLogCount("run command ADDLIBLE ZIZI"), 1);
    // Libraries other than the two product libraries are left alone.
    EXPECT_EQ(AddProdLibraryList("HLXDATA", 2, nullptr, nullptr), HAPI_OK);
    EXPECT_EQ(programCalls("QLICHGLL"), 2);
}

TEST_F(HapiTest, ARelease51HostNeverGetsDazar) {
    startAndSelect({"--release", "V5R1M0"});
    EXPECT_EQ(AddProdLibraryList("DAZAR", 1, nullptr, nullptr), HAPI_OK);
    EXPECT_EQ(AddLibraryList("DAZAR", nullptr, nullptr), HAPI_OK);
    EXPECT_EQ(ResetLIBL("DAZAR", 24150), 0);
    NameList programs;
    error_code errorCode = fullErrorCode();
    EXPECT_EQ(QVDELIBL("QVDEOBJL  QTEMP", "OBJL0100", "*ALL      HLXDEMO", "*PGM", "", &errorCode, &programs.text,
                       nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0),
              HAPI_OK);
    EXPECT_EQ(programCalls("QLICHGLL"), 0);
    EXPECT_EQ(hostLogCount("ADDLIBLE"), 0);
    EXPECT_EQ(names(programs.str()), (std::vector<std::string>{"CUSTINQ", "ORDENTRY"}));
}

}  // namespace
}  // namespace hlx::test
