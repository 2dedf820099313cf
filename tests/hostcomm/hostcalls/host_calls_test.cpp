// Program calls, commands and the server CCSID over TCP/IP (the host's
// remote-command server) and over SNA (FVDCROCW through the APPC stand-in),
// against halixsim.
#include <filesystem>
#include <functional>

#include "hlx/ufcb.h"
#include "host_call_fixture.h"
#include "loopback_peer.h"
#include "platform/shared_memory.h"
#include "support/run_program.h"

namespace hlx::test {
namespace {

// Drives the host-call API end to end against a simulator started afresh for each test, with
// credentials already set for its TCP/IP name and its SNA name. ProgramCall lays out the
// parameters, the call runs, and the outcome is read back from the return code, the descriptor and
// data buffer, the message area, the client's error log or the simulator's log. Both names reach
// one simulator, so its state and its log counts are shared between the two paths within a test.
// The later Redirector fixture adds a listener for the host to connect back to.
class HostCalls : public HostCallTest {
protected:
    // The base set-up comes first: it sets the environment and the SNA node state before the
    // simulator starts and any call is made.
    void SetUp() override {
        HostCallTest::SetUp();
        // 500 differs from the 37 expected of an ordinary job, so a test can tell which of the two
        // CCSIDs a call returned.
        startHost({"--server-ccsid", "500"});
        logon(kTcpHost, "HLXDEMO", "DEMOPASS");
        logon(kSnaHost, "HLXDEMO", "DEMOPASS");
    }
};

TEST_F(HostCalls, ServerCcsidIsTheJobCcsidOverTcpAndTheHostCcsidOverSna) {
    U2 ccsid = 0;
    EXPECT_EQ(WVCC_Get_Server_CCSID(kTcpHost, &ccsid), 0);
    EXPECT_EQ(ccsid, 37);
    // Cleared so that the 37 left by the TCP/IP call cannot pass for the SNA answer.
    ccsid = 0;
    EXPECT_EQ(WVCC_Get_Server_CCSID(kSnaHost, &ccsid), 0);
    EXPECT_EQ(ccsid, 37);
    // A job of CCSID 65535 has the server CCSID instead.
    enterHosts({{kTcpHost, host->offset(), false}, {"BINARY", host->offset(), false}});
    // The table was built anew without HALIXSNA, so from here on only the two TCP/IP names can be
    // reached.
    WVCC_Set_Network_Type("BINARY", "*TCP");
    logon("BINARY", "HLXBINARY", "BINPASS");
    EXPECT_EQ(WVCC_Get_Server_CCSID("BINARY", &ccsid), 0);
    EXPECT_EQ(ccsid, 500);
}

TEST_F(HostCalls, ProgramOverTcpReturnsItsOutputPackedIntoTheDescriptor) {
    // QGPL/ECHOPGM: the output parameter gets the inputs, blank-padded; the
    // in/out parameter comes back reversed.
    ProgramCall call;
    // The buffer starts as 13 bytes: ABCD at 0, six places at 4, xyz at 10.
    call.add(WVCC_USAGE_INPUT, "ABCD").add(WVCC_USAGE_OUTPUT, std::string(6, '?')).add(WVCC_USAGE_INPUT_OUTPUT, "xyz");
    ASSERT_EQ(call.run("QGPL/ECHOPGM", kTcpHost), 0);
    // The input parameter is dropped on return: 6 output bytes and 3 in/out bytes make 9, and the
    // indexes shift, so parameter 0 is now the output.
    EXPECT_EQ(call.descriptor[0], 9);
    EXPECT_EQ(call.descriptor[1], 2);
    // Two triples of offset, length and usage follow the two leading words. The vector still has
    // its 11 words, so the comparison stops after the eighth.
    EXPECT_EQ((std::vector<U2>(call.descriptor.begin() + 2, call.descriptor.begin() + 8)),
              (std::vector<U2>{0, 6, WVCC_USAGE_OUTPUT, 6, 3, WVCC_USAGE_INPUT_OUTPUT}));
    EXPECT_EQ(call.parameter(0), "ABCD\x40\x40");
    EXPECT_EQ(call.parameter(1), "zyx");
}

TEST_F(HostCalls, ProgramOverSnaReturnsTheDataBufferInPlace) {
    ProgramCall call;
    call.add(WVCC_USAGE_INPUT, "ABCD").add(WVCC_USAGE_OUTPUT, std::string(6, '?')).add(WVCC_USAGE_INPUT_OUTPUT, "xyz");
    ASSERT_EQ(call.run("QGPL/ECHOPGM", kSnaHost), 0);
    // Unlike over TCP/IP, the input stays in the descriptor, so all three parameters keep their
    // index and offset.
    EXPECT_EQ(call.descriptor[1], 3);
    EXPECT_EQ(call.parameter(0), "ABCD");
    EXPECT_EQ(call.parameter(1), "ABCD\x40\x40");
    EXPECT_EQ(call.parameter(2), "zyx");
}

TEST_F(HostCalls, AFailingProgramGivesItsMessagesOnBothPaths) {
    struct Case {
        const char* location;
        int result;
    };
    // FVDCROCW reports a program that ended with messages with code 8.
    for (const Case& c : {Case{kTcpHost, static_cast<int>(kSevereMessages)}, Case{kSnaHost, 0x30000008}}) {
        // QGPL/MSGPGM ends with escape message CPF9898 (its first parameter
        // as text) after two diagnostics.
        ProgramCall call;
        // The text is converted first because parameter bytes reach the program as they are. The
        // explicit length 4 keeps the leading zero bytes, at which a plain literal would end; the
        // value 2 asks for two diagnostics, hence three entries with the escape message.
        call.add(WVCC_USAGE_INPUT, ebcdic37("Stopped here")).add(WVCC_USAGE_INPUT, std::string("\0\0\0\2", 4));
        MessageAreaBuffer area(400);
        EXPECT_EQ(call.run("QGPL/MSGPGM", c.location, area.data()), c.result) << c.location;
        const auto entries = area.entries();
        ASSERT_EQ(entries.size(), 3u) << c.location;
        EXPECT_EQ(entries[0].id, "CPF9897");
        EXPECT_EQ(entries[2].id, "CPF9898");
        EXPECT_EQ(entries[2].type, "15");
        EXPECT_EQ(entries[2].text, "Stopped here");
        EXPECT_GT(entries[2].severity, 0);
        EXPECT_TRUE(logged("CPF9898")) << c.location;

        // A program that does not exist: MCH3401 last.
        ProgramCall missing;
        missing.add(WVCC_USAGE_INPUT, "X");
        MessageAreaBuffer missingArea(400);
        EXPECT_EQ(missing.run("QGPL/NOSUCHPGM", c.location, missingArea.data()), c.result) << c.location;
        // Must be an ASSERT: back() on an empty list is undefined.
        ASSERT_FALSE(missingArea.entries().empty()) << c.location;
        EXPECT_EQ(missingArea.entries().back().id, "MCH3401");
    }
}

TEST_F(HostCalls, AFailedProgramCallWithoutAMessageAreaIsNoSuccess) {
    ProgramCall call;
    call.add(WVCC_USAGE_INPUT, "X");
    // A program call reports the failure even with a null area, whereas a command over TCP/IP then
    // returns 0.
    EXPECT_EQ(call.run("QGPL/NOSUCHPGM", kTcpHost), static_cast<int>(kSevereMessages));
    EXPECT_TRUE(logged("MCH3401"));
}

TEST_F(HostCalls, CommandsWithAndWithoutAMessageArea) {
    for (const char* location : {kTcpHost, kSnaHost}) {
        MessageAreaBuffer done(300);
        // Each path creates a library of its own, NEWTCP or NEWSNA, as both run on the same host.
        // Comparing pointers is enough here, since the loop copies the constants themselves.
        const std::string create = std::string("CRTLIB NEW") + (location == kTcpHost ? "TCP" : "SNA");
        EXPECT_EQ(WVCC_Run_Host_Cmd(location, create.c_str(), done.data()), 0) << location;
        MessageAreaBuffer failed(300);
        const int result = WVCC_Run_Host_Cmd(location, "DLTLIB NOSUCH", failed.data());
        EXPECT_NE(result, 0) << location;
        ASSERT_FALSE(failed.entries().empty()) << location;
        EXPECT_EQ(failed.entries().front().id, "CPF2110");
        EXPECT_GE(failed.entries().front().severity, 30);
    }
    EXPECT_EQ(WVCC_Run_Host_Cmd(kTcpHost, "DLTLIB NOSUCH", nullptr), 0);  // without an area the reply is not examined
    EXPECT_EQ(WVCC_Run_Host_Cmd(kSnaHost, "DLTLIB NOSUCH", nullptr), 0x30000008);
    // The temporary area lives until the end of the full expression, so its pointer stays valid
    // throughout the call.
    EXPECT_EQ(WVCC_Run_Host_Cmd(kTcpHost, "DLTLIB NOSUCH", MessageAreaBuffer(300).data()), static_cast<int>(kSevereMessages));
}

// The _Alias forms take their server (and program) from the RST file in the
// current folder, then do what the plain call does there; the DDM
// conversation of a file alias tells its datastream CCSID (500) and the DDM
// job's CCSID (the demo user's job: 37). A missing RST file gives 16, one
// without a server 15.
TEST_F(HostCalls, TheAliasFormsTakeTheirServerAndProgramFromTheRstFile) {
    const std::string folder = sandboxPath("rst");
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    writeFile(folder + "/APP.RST",
              "DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(HALIX)\n"
              "DEFINE_SERVER SERVER_ALIAS_NAME(SNA) REMOTE_LOCATION_NAME(HALIXSNA)\n"
              "DEFINE_PROGRAM PROGRAM_ALIAS_NAME(ECHO) REMOTE_PROGRAM_NAME(ECHOPGM) SERVER_ALIAS_NAME(MAIN)\n"
              "DEFINE_PROGRAM PROGRAM_ALIAS_NAME(ECHOSNA) REMOTE_PROGRAM_NAME(ECHOPGM) SERVER_ALIAS_NAME(SNA)\n"
              "DEFINE_FILE FILE_ALIAS_NAME(CUST) REMOTE_FILE_NAME(CUSTF) SERVER_ALIAS_NAME(MAIN)\n");
    writeFile(folder + "/NOSERVER.RST", "DEFINE_FILE FILE_ALIAS_NAME(F) REMOTE_FILE_NAME(R) SERVER_ALIAS_NAME(S)\n");

    const struct {
        const char* server;
        const char* program;
        const char* rst;
        int code;
        const char* reversed;  // the in/out parameter, turned round by ECHOPGM when it ran
    } cases[] = {
        {"MAIN", "ECHO", "APP", 0, "zyx"},
        {"SNA", "ECHOSNA", "APP", 0, "zyx"},
        {"MAIN", "ECHO", "MISSING", WVCC_CALL_NO_RST_FILE, "xyz"},
        {"MAIN", "ECHO", "NOSERVER", WVCC_CALL_NO_DEFAULT_SERVER, "xyz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " " + c.rst);
        U2 ccsid = 0;
        EXPECT_EQ(WVCC_Get_Server_CCSID_Alias(c.server, c.rst, &ccsid), c.code);
        if (c.code == 0) {
            EXPECT_EQ(ccsid, 37);
        }
        MessageAreaBuffer area(300);
        const std::string library = std::string("CRTLIB ALIAS") + (std::string(c.server) == "MAIN" ? "TCP" : "SNA");
        EXPECT_EQ(WVCC_Run_Host_Cmd_Alias(c.server, c.rst, library.c_str(), area.data()), c.code);
        ProgramCall call;
        call.add(WVCC_USAGE_INPUT, "ABCD").add(WVCC_USAGE_INPUT_OUTPUT, "xyz");
        if (call.data.empty()) call.data.push_back(0);
        EXPECT_EQ(WVCC_Run_Server_Pgm_Alias(c.program, c.rst, call.descriptor.data(), call.data.data(), nullptr),
                  c.code);
        // Over TCP/IP the output comes back packed, over SNA in place.
        EXPECT_NE(std::string(call.data.begin(), call.data.end()).find(c.reversed), std::string::npos);
    }
    // The library the command made is there: a second one is refused.
    EXPECT_NE(WVCC_Run_Host_Cmd(kTcpHost, "CRTLIB ALIASTCP", MessageAreaBuffer(300).data()), 0);

    U2 datastream = 0, job = 0;
    ASSERT_EQ(WVCR_Get_Ddm_Datastream_Ccsid("APP", "CUST", &datastream), 0);
    ASSERT_EQ(WVCR_Get_Ddm_Job_Ccsid("APP", "CUST", &job), 0);
    EXPECT_EQ(datastream, 500);
    EXPECT_EQ(job, 37);
    EXPECT_EQ(WVCR_Get_Ddm_Job_Ccsid("MISSING", "CUST", &job), WVCR_FILE_NO_RST_FILE);
    EXPECT_EQ(WVCR_Get_Ddm_Datastream_Ccsid("NOSERVER", "CUST", &datastream), WVCR_FILE_NO_DEFAULT_SERVER);
}

TEST_F(HostCalls, ASecondCallReusesTheConnection) {
    U2 ccsid = 0;
    ASSERT_EQ(WVCC_Get_Server_CCSID(kTcpHost, &ccsid), 0);
    ASSERT_EQ(WVCC_Run_Host_Cmd(kTcpHost, "CRTLIB ONE", nullptr), 0);
    ProgramCall call;
    call.add(WVCC_USAGE_INPUT_OUTPUT, "ab");
    ASSERT_EQ(call.run("QGPL/ECHOPGM", kTcpHost), 0);
    // Three different kinds of call, yet one exchange of seeds and one sign-on.
    EXPECT_EQ(hostLogCount("exchange of seeds"), 1);
    EXPECT_EQ(hostLogCount("start server for user HLXDEMO: accepted"), 1);
    // Ended, the next call connects again.
    WVCC_Shutdown_Server_TCP(kTcpHost);
    // Ending a location that was never connected must do no harm.
    WVCC_Shutdown_Server_TCP("NOTCONNECTED");
    ASSERT_EQ(WVCC_Run_Host_Cmd(kTcpHost, "CRTLIB TWO", nullptr), 0);
    EXPECT_EQ(hostLogCount("start server for user HLXDEMO: accepted"), 2);
}

TEST_F(HostCalls, ParameterAndDataLimits) {
    // 25 parameters are taken, 26 refused before any traffic (the location
    // has no host).
    ProgramCall many;
    // All are in/out, so the repacking after the TCP/IP run drops none and the same object serves
    // for the SNA run.
    for (int i = 0; i < 25; ++i) many.add(WVCC_USAGE_INPUT_OUTPUT, "p");
    EXPECT_EQ(many.run("QGPL/ECHOPGM", kTcpHost), 0);
    EXPECT_EQ(many.run("QGPL/ECHOPGM", kSnaHost), 0);
    many.add(WVCC_USAGE_INPUT, "q");
    WVCC_Set_Network_Type("NOHOST", "*TCP");
    EXPECT_EQ(many.run("QGPL/ECHOPGM", "NOHOST"), WVCC_CALL_TOO_MANY_PARAMETERS);
    EXPECT_EQ(many.run("QGPL/ECHOPGM", "NOHOSTSNA"), WVCC_CALL_TOO_MANY_PARAMETERS);

    // 60000 bytes in use over TCP/IP, 30000 over SNA; one more is refused.
    ProgramCall tcp;
    tcp.add(WVCC_USAGE_INPUT, "0123456789");
    tcp.data.resize(60001);
    // The limit applies to this count of bytes in use, not to the parameter, which stays 10 bytes
    // long.
    tcp.descriptor[0] = 60000;
    EXPECT_EQ(tcp.run("QGPL/ECHOPGM", kTcpHost), 0);
    // Written out whole, because the previous run repacked the descriptor and its input parameter
    // is gone.
    tcp.descriptor = {60001, 1, 0, 10, WVCC_USAGE_INPUT};
    EXPECT_EQ(tcp.run("QGPL/ECHOPGM", "NOHOST"), WVCC_CALL_TOO_MUCH_DATA);

    ProgramCall sna;
    sna.add(WVCC_USAGE_INPUT_OUTPUT, std::string(30000, 'a') );
    sna.data.front() = 'z';
    EXPECT_EQ(sna.run("QGPL/ECHOPGM", kSnaHost), 0);
    EXPECT_EQ(sna.data.back(), 'z');  // reversed in place
    sna.data.push_back(0);
    // Over SNA the descriptor came back unchanged, so raising the byte count is enough.
    sna.descriptor[0] = 30001;
    EXPECT_EQ(sna.run("QGPL/ECHOPGM", "NOHOSTSNA"), WVCC_CALL_TOO_MUCH_DATA);
}

TEST_F(HostCalls, AnAreaOfSixWithTwoMessagesTakesNone) {
    ProgramCall call;
    call.add(WVCC_USAGE_INPUT, ebcdic37("Stopped")).add(WVCC_USAGE_INPUT, std::string("\0\0\0\1", 4));
    // Six bytes hold just the size, used and count words; an entry needs at least 13 more.
    MessageAreaBuffer area(6);
    EXPECT_EQ(call.run("QGPL/MSGPGM", kTcpHost, area.data()), static_cast<int>(kSevereMessages));
    EXPECT_TRUE(logged("message area is too small"));
    EXPECT_EQ(area.count(), 0);
    // The buffer starts with 0 here, so 6 shows that the call did fill in the header.
    EXPECT_EQ(area.used(), 6);
}

TEST_F(HostCalls, DescriptorsPointingPastTheirDataAreRefused) {
    ProgramCall call;
    call.add(WVCC_USAGE_INPUT, "ABCD");
    call.descriptor[2] = 2;  // 4 bytes from offset 2 of a 4-byte buffer
    EXPECT_EQ(call.run("QGPL/ECHOPGM", kTcpHost), WVCC_CALL_FAILED);
    EXPECT_TRUE(logged("lies outside the data buffer"));
}

// Arguments no call can take are refused before anything is sent or anyone
// asked for credentials, each with a line in the error log saying why.
TEST_F(HostCalls, ArgumentsNoCallCanTakeAreRefusedBeforeAnythingIsSent) {
    const std::string longName(10 * 1024, 'L');
    U2 ccsid = 0;
    ProgramCall echo;
    echo.add(WVCC_USAGE_INPUT_OUTPUT, "ab");
    std::vector<unsigned char> block(HLX_UFCB_SIZE);
    auto* ufcb = reinterpret_cast<_UFCB_T*>(block.data());
    const HlxOpenRequest request{"CUSTF", "HLXDATA", nullptr, nullptr, HLX_OPEN_READ_ONLY, 0, 0, HLX_COMMIT_NONE};
    const U2 length = hlxBuildUfcb(ufcb, block.size(), &request);
    struct Case {
        const char* what;
        std::function<int()> call;
        const char* reason;
    };
    const Case cases[] = {
        {"no command", [] { return WVCC_Run_Host_Cmd(kTcpHost, nullptr, nullptr); }, "No command text was given to run."},
        {"a blank command", [] { return WVCC_Run_Host_Cmd(kTcpHost, "   ", nullptr); }, "No command text was given to run."},
        {"no command to submit", [] { return WVCR_Ddm_Submit_Remote_Cmd(kTcpHost, nullptr, 8); },
         "No command text was given to submit."},
        {"an 11-character program", [&] { return echo.run("QGPL/ECHOPGM1234", kTcpHost); },
         "a library and a program name are 1 to 10 characters"},
        {"an 11-character library", [&] { return echo.run("QGPLQGPLQGP/ECHOPGM", kSnaHost); },
         "a library and a program name are 1 to 10 characters"},
        {"no location", [] { return WVCC_Run_Host_Cmd(nullptr, "CRTLIB X", nullptr); }, "No remote location was given."},
        {"an empty location", [&] { return echo.run("QGPL/ECHOPGM", ""); }, "No remote location was given."},
        {"a 10 KB location", [&] { return WVCC_Get_Server_CCSID(longName.c_str(), &ccsid); },
         "bytes) is longer than 255 characters."},
        {"a location with a blank", [] { return WVCC_Run_Host_Cmd("HOST A", "CRTLIB X", nullptr); },
         "holds a blank or a control character."},
        {"an open without a location", [&] { return WVCR_Open(ufcb, length, nullptr); }, "No remote location was given."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = errorLogLines().size();
        EXPECT_EQ(c.call(), 3);
        const auto lines = errorLogLines();
        bool said = false;
        for (std::size_t i = before; i < lines.size(); ++i) said = said || lines[i].find(c.reason) != std::string::npos;
        EXPECT_TRUE(said) << c.reason;
    }
    // A long name is quoted by its beginning only.
    for (const auto& line : errorLogLines()) EXPECT_LT(line.size(), 400u);
    EXPECT_EQ(hostLogCount("start server"), 0);
    EXPECT_EQ(responder.count(HLX4LOG9_LOGON_DIALOG), 0);
    // A name longer than ten characters is a host name like any other.
    enterHosts({{kTcpHost, host->offset(), false}, {"HALIXLONGNAME", host->offset(), false}});
    WVCC_Set_Network_Type("HALIXLONGNAME", "*TCP");
    logon("HALIXLONGNAME", "HLXDEMO", "DEMOPASS");
    EXPECT_EQ(WVCC_Run_Host_Cmd("HALIXLONGNAME", "CRTLIB LONGNAME", nullptr), 0);
}

// A reply larger than the largest receive buffer: a communication failure
// whose reason the last error text gives.
TEST_F(HostCalls, AReplyLargerThanTheLargestReceiveBufferSaysWhy) {
    ProgramCall call;
    call.add(WVCC_USAGE_INPUT, "x").add(WVCC_USAGE_OUTPUT, std::string(40000, ' '));
    EXPECT_EQ(call.run("QGPL/ECHOPGM", kTcpHost), WVCC_CALL_COMM_FAILURE);
    char text[512];
    int size = sizeof text, textLength = 0;
    WVCC_Get_Last_Error_Text(text, &size, &textLength);
    EXPECT_NE(std::string(text, static_cast<std::size_t>(std::min(textLength, size)))
                  .find("does not fit the largest receive buffer of 32767 bytes"),
              std::string::npos);
}

TEST_F(HostCalls, ServerVersionIsAskedOncePerLocation) {
    EXPECT_EQ(WVCR_Get_Server_Version(kTcpHost), 0x00070400u);
    WVCC_Shutdown_Server_TCP(kTcpHost);
    EXPECT_EQ(WVCR_Get_Server_Version(kTcpHost), 0x00070400u);
    // Still one sign-on after the shutdown: the second answer came without a new connection.
    EXPECT_EQ(hostLogCount("start server for user HLXDEMO: accepted"), 1);
    // A location that cannot be reached: 0, logged, nothing thrown.
    WVCC_Set_Network_Type("NOHOST", "*TCP");
    EXPECT_EQ(WVCR_Get_Server_Version("NOHOST.invalid"), 0u);
}

// The host's redirector connects back to the address and port it is given
// (the simulator adds its port offset): a listener of the test's own takes
// the connection and closes it.
class Redirector : public HostCalls {
protected:
    LoopbackPeer listener{[](int) {}};
    // Usable only once SetUp has started the host. With a listener on 40000 and an offset of 30000
    // it gives "10000", to which the simulator adds the offset again.
    std::string port() const { return std::to_string(listener.port() - host->offset()); }
};

TEST_F(Redirector, RunsItsCommandAndRefusesTextsThatWouldChangeIt) {
    EXPECT_EQ(WVCR_Run_Redirector_Pgm(kTcpHost, "0.0.0.0", port().c_str()), 0);
    EXPECT_EQ(hostLogCount("run command CALL PGM(QSYS/QCNSKSVR) PARM('0.0.0.0' '" + port() + "'): done"), 1);
    EXPECT_EQ(hostLogCount("redirector: serving DDM for HLXDEMO"), 1);
    EXPECT_EQ(WVCR_Run_Redirector_Pgm(kTcpHost, std::string(40, 'x').c_str(), std::string(25, 'y').c_str()),
              WVCC_CALL_FAILED);
    // The quote would close the first parameter and slip in another one.
    EXPECT_EQ(WVCR_Run_Redirector_Pgm(kTcpHost, "0.0.0.0') PARM('B", "C"), WVCC_CALL_FAILED);
    // Still the one command from the first call, so neither refused text reached the host. Counted
    // before the next call, which does run on the host.
    EXPECT_EQ(hostLogCount("run command"), 1);
    EXPECT_TRUE(logged("Start redirector failure. The return code is 3"));
    // A redirector the host cannot start: the host's messages are logged.
    EXPECT_EQ(WVCR_Run_Redirector_Pgm(kTcpHost, "0.0.0.0", "notaport"), static_cast<int>(kSevereMessages));
    EXPECT_TRUE(logged("Start redirector failure. The return code is " + std::to_string(kSevereMessages)));
}

TEST_F(Redirector, FvdcrediStartsItWithTheCredentialsItInherits) {
    const std::string location = privateLocation();
    platform::SharedMemory credentials;
    // Two blank-padded fields of ten characters, user then password. The program runs as a process
    // of its own and cannot see credentials set in this one's memory; the object must stay alive
    // while it runs.
    ASSERT_TRUE(credentials.create(location, "HLXDEMO   DEMOPASS  "));
    const std::string program = buildProgram("FVDCREDI");
    const ProgramResult started = runProgram({program, location, "0.0.0.0", port()});
    EXPECT_EQ(started.exitCode, 0) << started.output;
    EXPECT_EQ(hostLogCount("redirector: serving DDM for HLXDEMO"), 1);
    // A refused text ends the program with 1, missing arguments with 2.
    EXPECT_EQ(runProgram({program, location, "IT'S", "X"}).exitCode, 1);
    EXPECT_EQ(runProgram({program, location}).exitCode, 2);
}

}  // namespace
}  // namespace hlx::test
