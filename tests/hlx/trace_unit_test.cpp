// The trace facility on its own: the DSS decomposition, the masking of
// registered and well-placed secrets, and password keywords of commands.
#include <gtest/gtest.h>

#include <string>

#include "base/trace.h"
#include "platform/environment.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

class TraceFacility : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setEnv("HLX_TRACE", "ddm, conversation");
        platform::setEnv("HLX_TRACE_FILE", path);
    }
    // The trace after a dump of the bytes as "send (TCP)".
    std::string traceAfterDump(const void* bytes, std::size_t length) const {
        traceDump(TraceCategory::kConversation, "send (TCP)", bytes, length);
        return readFile(path);
    }
    const std::string path = sandboxPath("unit.trc");
};

TEST_F(TraceFacility, DecomposesEachDssOfAChain) {
    ASSERT_TRUE(traceOn(TraceCategory::kDdm));
    EXPECT_FALSE(traceOn(TraceCategory::kCall));
    // Two DSSs: a chained request (correlator 1) with object 0x1041 holding
    // parameters 0x115E (6 bytes) and 0x11A2 (5), and a reply (correlator 1)
    // with object 0x1443 and no parameters.
    const unsigned char chain[] = {0x00, 0x15, 0xD0, 0x41, 0x00, 0x01, 0x00, 0x0F, 0x10, 0x41, 0x00,
                                   0x06, 0x11, 0x5E, 0xAA, 0xBB, 0x00, 0x05, 0x11, 0xA2, 0xCC,
                                   0x00, 0x0A, 0xD0, 0x02, 0x00, 0x01, 0x00, 0x04, 0x14, 0x43};
    traceDssChain("send", chain, sizeof chain);
    const std::string trace = readFile(path);
    // The names are the DDM architecture's: EXCSAT 0x1041, EXTNAM 0x115E,
    // SECMEC 0x11A2, EXCSATRD 0x1443.
    EXPECT_NE(trace.find(" ddm: send DSS length 21, request, format 0x41, chained, correlator 1; object 0x1041 EXCSAT "
                         "length 15; parameters 0x115E EXTNAM(6) 0x11A2 SECMEC(5)\n"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find(" ddm: send DSS length 10, reply, format 0x02, correlator 1; object 0x1443 EXCSATRD length 4\n"),
              std::string::npos)
        << trace;
}

TEST_F(TraceFacility, TheDataOfAScalarObjectIsNotReadAsParameters) {
    // Record data 0xD405 whose bytes F1F0 F0F1 would read as a parameter of
    // length 0xF1F0.
    const unsigned char dss[] = {0x00, 0x10, 0xD0, 0x03, 0x00, 0x05, 0x00, 0x0A,
                                 0xD4, 0x05, 0xF1, 0xF0, 0xF0, 0xF1, 0x40, 0x40};
    traceDssChain("receive", dss, sizeof dss);
    const std::string trace = readFile(path);
    EXPECT_NE(trace.find(" ddm: receive DSS length 16, object, format 0x03, correlator 5; object 0xD405 record data "
                         "length 10\n"),
              std::string::npos)
        << trace;
}

TEST_F(TraceFacility, DumpsShowSecretsAsStars) {
    const unsigned char secret[] = {0x11, 0x22, 0x33, 0x44, 0x55};
    traceSecret(secret, sizeof secret);
    traceSecret(secret, 3);  // too short to be told from data: not masked
    // A registered secret across a line break of the dump, a DDM PASSWORD
    // item (LL 0008, CP 11A1) and the 3-byte prefix of the secret alone.
    unsigned char bytes[48] = {};
    for (int i = 0; i < 5; ++i) bytes[30 + i] = secret[i];
    const unsigned char password[] = {0x00, 0x08, 0x11, 0xA1, 0xC1, 0xC2, 0xC3, 0xC4};
    for (int i = 0; i < 8; ++i) bytes[36 + i] = password[i];
    bytes[44] = 0x11, bytes[45] = 0x22, bytes[46] = 0x33;
    const std::string trace = traceAfterDump(bytes, sizeof bytes);
    // The text column masks the secret's bytes as "*" too.
    EXPECT_NE(trace.find(" conversation: send (TCP) (48 bytes)\n  0000 00000000 00000000 00000000 00000000 00000000 "
                         "00000000 00000000 0000****  |..............................**|\n"
                         "  0020 ******00 000811A1 ******** 11223300" + std::string(37, ' ') +
                         " |***.....****....|\n"),
              std::string::npos)
        << trace;
}

TEST_F(TraceFacility, PasswordKeywordsOfACommandAreHidden) {
    const struct {
        const char* command;
        const char* shown;
    } cases[] = {
        {"CHGUSRPRF USRPRF(A) PASSWORD(secret) TEXT('PWD(x)')", "CHGUSRPRF USRPRF(A) PASSWORD(**) TEXT('PWD(**)')"},
        {"chgpwd curpwd(old1) newpwd(new2)", "chgpwd curpwd(**) newpwd(**)"},
        {"CHGUSRPRF X NewPwd(Ab1) pwd(c) Pw(d)", "CHGUSRPRF X NewPwd(**) pwd(**) Pw(**)"},
        // Quoted values: a ")" or "(" inside quotes, a doubled quote.
        {"CHGUSRPRF PASSWORD('A)B') TEXT(x)", "CHGUSRPRF PASSWORD(**) TEXT(x)"},
        {"CHGUSRPRF PASSWORD('it''s (') X", "CHGUSRPRF PASSWORD(**) X"},
        {"CHGUSRPRF PASSWORD((A)B) X", "CHGUSRPRF PASSWORD(**) X"},
        // Not closed: hidden to the end.
        {"CHGUSRPRF PASSWORD('A) B", "CHGUSRPRF PASSWORD(**"},
        {"CHGUSRPRF PASSWORD() X", "CHGUSRPRF PASSWORD() X"},
        {"CRTLIB LIB(X) TEXT('*')", "CRTLIB LIB(X) TEXT('*')"},
        {"SBMJOB CMD(X) XPWD(y) PWDX(z) PASSWORD (w)", "SBMJOB CMD(X) XPWD(y) PWDX(z) PASSWORD (w)"},
    };
    for (const auto& c : cases) EXPECT_EQ(traceCommandText(c.command), c.shown) << c.command;
}

// In a dump the bytes of a password keyword's value are "**", in the host's
// EBCDIC as in ASCII. The EBCDIC bytes are CCSID 37's, by hand: X E7, blank
// 40, p 97, w A6, d 84, ( 4D, ' 7D, A C1, ) 5D, b 82, ! 5A, Y E8.
TEST_F(TraceFacility, DumpsHideTheValuesOfPasswordKeywordsInEbcdicAndAscii) {
    // X pwd('A)b!') Y, a 00, then NewPwd(Zz9) in ASCII.
    const unsigned char bytes[] = {0xE7, 0x40, 0x97, 0xA6, 0x84, 0x4D, 0x7D, 0xC1, 0x5D, 0x82, 0x5A, 0x7D, 0x5D, 0x40,
                                   0xE8, 0x00, 'N',  'e',  'w',  'P',  'w',  'd',  '(',  'Z',  'z',  '9',  ')'};
    const std::string trace = traceAfterDump(bytes, sizeof bytes);
    // The text column (no conversion library here: the letters, digits and
    // blank every EBCDIC code page shares): X, blank, p, w, d, then "(" as
    // ".", the value masked, ")" ".", blank, Y; the ASCII bytes are no
    // EBCDIC letters: ".", their masked value "***".
    EXPECT_NE(trace.find(" conversation: send (TCP) (27 bytes)\n  0000 E74097A6 844D**** ******** 5D40E800 4E657750 "
                         "776428** ****29" + std::string(12, ' ') + " |X pwd.******. Y........***.|\n"),
              std::string::npos)
        << trace;
}

// Lines equal to the line before are one "*", as in hexdump -C; the last
// line always shows, so that the dump's end is seen.
TEST_F(TraceFacility, DumpsCollapseRepeatedLines) {
    unsigned char bytes[160] = {};
    bytes[0] = 0xC1;    // A
    bytes[159] = 0xC2;  // B
    const std::string trace = traceAfterDump(bytes, sizeof bytes);
    const std::string zeros = "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000  ";
    EXPECT_NE(trace.find(" (160 bytes)\n  0000 C1000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000  "
                         "|A" + std::string(31, '.') + "|\n  0020 " + zeros + "|" + std::string(32, '.') + "|\n  *\n"
                         "  0080 00000000 00000000 00000000 00000000 00000000 00000000 00000000 000000C2  |" +
                         std::string(31, '.') + "B|\n"),
              std::string::npos)
        << trace;
}

// A host server request is named by its identifier (bytes 18-19) in the
// heading: 0x7002 is the start of a server.
TEST_F(TraceFacility, DumpsNameTheHostServerRequest) {
    unsigned char request[20] = {0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0xE0, 0x08};
    request[18] = 0x70, request[19] = 0x02;
    EXPECT_NE(traceAfterDump(request, sizeof request).find(" (20 bytes) 0x7002 start server\n"), std::string::npos);
}

}  // namespace
}  // namespace hlx::test
