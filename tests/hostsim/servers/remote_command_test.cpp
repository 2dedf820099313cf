// The remote-command server: attributes, program calls by usage, commands
// with their host messages, job information.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "host_requests.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

// Runs the remote-command server of a simulator process and checks its replies byte by byte. Each
// test starts its own SimProcess, opens a signed-on session on port 8475, sends one request at a
// time and reads the reply before the next. Fields are read at fixed offsets: the reply id at 18,
// the return code at 20, what belongs to the reply kind from 22 on. A session stands for one job,
// so what a command changes is still there for later requests on the same connection. The host's
// messages are read from replies with replyMessages.
Bytes bigEndian32(std::uint32_t value) {
    Bytes b;
    put32(b, value);
    return b;
}

// QUSRJOBI as the run-time calls it for the job CCSID; the reply.
Bytes jobInformation(WireClient& client, const std::string& format, std::uint32_t length) {
    // Each entry is usage, length and input data. The output receiver comes first and has no data,
    // only the room it offers; the second parameter tells the program the same length, so the two
    // must stay equal.
    std::vector<CallParameter> parameters = {
        {2, length, {}},
        {1, 4, bigEndian32(length)},
        {1, 8, ebcdic(format, 8)},
        {1, 26, ebcdic("*", 26)},
        {1, 16, ebcdic("", 16)},
    };
    EXPECT_TRUE(client.send(programCallRequest("QUSRJOBI", "QSYS", parameters)));
    auto reply = client.receiveReply();
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(Bytes(20, 0));
}

// The CCSID at 22 is the one the job's texts travel in: the job CCSID, or
// for a job of 65535 the server CCSID.
TEST(RemoteCommandTest, ExchangeAttributesReportsTheSettings) {
    // The release comes back at 30 with one byte each for version, release and modification:
    // V5R4M0 reads as 0x00050400. Server CCSID 500 differs from the 37 of HLXDEMO, so a mix-up of
    // the two settings would show.
    SimProcess sim({"--release", "V5R4M0", "--server-ccsid", "500"});
    for (const auto& [user, password, ccsid] : {std::tuple{"HLXDEMO", "DEMOPASS", 37u}, std::tuple{"HLXBINARY", "BINPASS", 500u}}) {
        SCOPED_TRACE(user);
        auto client = remoteCommandSession(sim.port(8475), user, password);
        Bytes request = exchangeAttributesRequest(1252);
        ASSERT_TRUE(client->send(request));
        auto reply = client->receiveReply();
        ASSERT_TRUE(reply);
        expectFrame(*reply, request);
        // 22 bytes up to the CCSID, then 4 for the CCSID, 4 for the EBCDIC digits, 4 for the
        // release and 2 for the last field make 36.
        EXPECT_EQ(reply->size(), 36u);
        EXPECT_EQ(get16(*reply, 18), 0x8001);
        EXPECT_EQ(get16(*reply, 20), 0);
        EXPECT_EQ(get32(*reply, 22), ccsid);
        EXPECT_EQ(fromEbcdic(*reply, 26, 4), "2924");
        EXPECT_EQ(get32(*reply, 30), 0x00050400u);
        EXPECT_EQ(get16(*reply, 34), 11);
    }
}

// Unlike the exchange of attributes, which puts the server CCSID in place of 65535, the job
// information must give 65535 as it is.
TEST(RemoteCommandTest, JobCcsidSitsWhereTheClientReadsIt) {
    struct Case {
        std::vector<std::string> options;
        const char* user;
        const char* password;
        std::uint32_t ccsid;
    };
    // The first two cases take the CCSID that goes with the user; the last two show that
    // --job-ccsid overrides it, turning the 37 of HLXDEMO into 65535 or 273.
    const Case cases[] = {
        {{}, "HLXDEMO", "DEMOPASS", 37},
        {{}, "HLXBINARY", "BINPASS", 65535},
        {{"--job-ccsid", "65535"}, "HLXDEMO", "DEMOPASS", 65535},
        {{"--job-ccsid", "273"}, "HLXDEMO", "DEMOPASS", 273},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        SimProcess sim(c.options);
        auto client = remoteCommandSession(sim.port(8475), c.user, c.password);
        Bytes reply = jobInformation(*client, "JOBI0400", 372);
        EXPECT_EQ(get16(reply, 18), 0x8003);
        EXPECT_EQ(get16(reply, 22), 1);            // only the receiver comes back
        EXPECT_EQ(get32(reply, 30), 372u);         // its data length
        // The first returned parameter starts at 24 and its data 12 bytes later, at 36, so format
        // offset 300 is reply offset 336. The 372 bytes asked for cover it.
        EXPECT_EQ(get32(reply, 336), c.ccsid);     // JOBI0400 offset 300
        // The name field is blank-padded to 10: HLXDEMO gets three blanks, HLXBINARY one. The
        // padding is computed unsigned, so a user name in the table may have at most 10
        // characters.
        EXPECT_EQ(fromEbcdic(reply, 36 + 18, 10), std::string(c.user) + std::string(10 - std::strlen(c.user), ' '));
    }
}

TEST(RemoteCommandTest, JobInformationLibraryListFollowsTheJob) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    // This must go over the same connection as the query below, since the library list belongs to
    // the job. The reply is taken off the connection first, or jobInformation would read it as its
    // own.
    ASSERT_TRUE(client->send(runCommandRequest("ADDLIBLE LIB(HLXDEMO)")));
    ASSERT_TRUE(client->receiveReply());
    Bytes reply = jobInformation(*client, "JOBI0700", 500);
    ASSERT_EQ(get16(reply, 18), 0x8003);
    const std::size_t data = 36;
    // Four counts sit at 64 to 76 and the library entries follow from 80 on in the same order, 11
    // bytes each. The system count is not checked, only used to find the user part.
    std::uint32_t system = get32(reply, data + 64), product = get32(reply, data + 68), current = get32(reply, data + 72),
                  user = get32(reply, data + 76);
    EXPECT_EQ(product, 1u);  // the tools' product library, on the list from release 5.1 on
    EXPECT_EQ(current, 1u);
    ASSERT_EQ(user, 4u);
    // With 4 system libraries, for example, the user part would start at 36 + 80 + 11 * (4 + 1 +
    // 1) = 182.
    std::size_t firstUser = data + 80 + 11 * (system + product + current);
    // ADDLIBLE without a position puts the library at the head of the user part, so HLXDEMO stands
    // before QGPL.
    EXPECT_EQ(fromEbcdic(reply, firstUser, 11), "HLXDEMO    ");
    EXPECT_EQ(fromEbcdic(reply, firstUser + 11, 11), "QGPL       ");
    EXPECT_EQ(get32(reply, data + 0), get32(reply, data + 4));  // bytes returned = available (room was enough)

    // An unknown format is an error of the called program, not of the request: the reply id stays
    // 0x8003, and the return code and one message tell of the failure.
    Bytes bad = jobInformation(*client, "JOBI9999", 372);
    EXPECT_EQ(get16(bad, 18), 0x8003);
    EXPECT_EQ(get16(bad, 20), 0x0501);
    auto messages = replyMessages(bad);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, "CPF3C21");
}

TEST(RemoteCommandTest, ProgramCallReturnsOutputParametersByUsage) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    // Usage 1 is input, 2 output, 3 both. Inputs stand on both sides of the returned parameters,
    // so the reply shows whether the server picks by usage rather than by position.
    std::vector<CallParameter> parameters = {
        {1, 3, {0xC1, 0xC2, 0xC3}},          // input "ABC"
        {3, 4, {1, 2, 3, 4}},                // input-output: comes back reversed
        {2, 6, {}},                          // output: the inputs, blank-padded
        {1, 2, {0xF1, 0xF2}},                // input "12"
    };
    ASSERT_TRUE(client->send(programCallRequest("ECHOPGM", "*LIBL", parameters)));
    auto reply = client->receiveReply();
    ASSERT_TRUE(reply);
    ASSERT_EQ(get16(*reply, 18), 0x8003);
    // Only the usage 3 and usage 2 parameters come back, in the order of the call.
    ASSERT_EQ(get16(*reply, 22), 2);
    std::size_t at = 24;
    // The length of an entry counts its own 12 leading bytes: 12 + 4 data bytes = 16, which is
    // also the step to the next entry.
    EXPECT_EQ(get32(*reply, at), 16u);
    EXPECT_EQ(get32(*reply, at + 6), 4u);
    EXPECT_EQ(get16(*reply, at + 10), 3);
    EXPECT_EQ(Bytes(reply->begin() + at + 12, reply->begin() + at + 16), (Bytes{4, 3, 2, 1}));
    at += 16;
    EXPECT_EQ(get32(*reply, at + 6), 6u);
    EXPECT_EQ(get16(*reply, at + 10), 2);
    // The two inputs give 3 + 2 bytes; one EBCDIC blank, 0x40, fills the sixth.
    EXPECT_EQ(Bytes(reply->begin() + at + 12, reply->begin() + at + 18), (Bytes{0xC1, 0xC2, 0xC3, 0xF1, 0xF2, 0x40}));
    // The second entry starts at 40 and ends at 58, and nothing may follow it.
    EXPECT_EQ(at + 18, reply->size());
}

TEST(RemoteCommandTest, FailingProgramsAndCommandsReturnTheirMessages) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");

    ASSERT_TRUE(client->send(programCallRequest("MSGPGM", "QGPL", {{1, 20, ebcdic("Something broke", 20)}})));
    auto reply = client->receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(get16(*reply, 18), 0x8003);
    EXPECT_EQ(get16(*reply, 20), 0x0501);  // the program ended with an error
    auto messages = replyMessages(*reply);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, "CPF9898");
    EXPECT_EQ(messages[0].type, "15");
    EXPECT_EQ(messages[0].severity, 40);
    // The parameter was padded to 20 bytes, but the message text comes back without the five
    // trailing blanks.
    EXPECT_EQ(messages[0].text, "Something broke");

    ASSERT_TRUE(client->send(programCallRequest("NOSUCHPGM", "QGPL", {})));
    reply = client->receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(get16(*reply, 18), 0x8003);
    EXPECT_EQ(get16(*reply, 20), 0x0500);  // not resolved
    messages = replyMessages(*reply);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, "MCH3401");
    EXPECT_EQ(messages[0].text, "Cannot resolve to object NOSUCHPGM. Type and Subtype X'0201' Authority X'0000'.");

    struct CommandCase {
        const char* command;
        std::vector<std::pair<std::string, std::uint16_t>> messages;  // identifier, severity
    };
    // The order matters, as all commands run in one session: NEWLIB is created, refused as a
    // duplicate and deleted only after that. Success may bring a completion message of severity 0
    // or, as with SNDMSG, none.
    const CommandCase commands[] = {
        {"CRTLIB LIB(NEWLIB) TEXT('Made by a test')", {{"CPC2102", 0}}},
        {"CRTLIB LIB(NEWLIB)", {{"CPF2111", 40}}},
        {"DLTLIB NOSUCHLIB", {{"CPF2110", 40}}},
        {"DLTLIB LIB(NEWLIB)", {{"CPC2194", 0}}},
        {"SNDMSG MSG('Hello') TOUSR(QSYSOPR)", {}},
        {"CALL PGM(QSYS/QCNSKSVR) PARM('A' 'B')", {{"CPF9898", 40}}},  // 'A' is no address
        {"NOSUCHCMD FOO(1)", {{"CPD0030", 30}, {"CPF0006", 30}}},
        {"CRTLIB LIB(BROKEN", {{"CPF0001", 30}}},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(client->send(runCommandRequest(c.command)));
        reply = client->receiveReply();
        ASSERT_TRUE(reply);
        // A failed command has the same reply id as a successful one; only the messages tell them
        // apart here.
        EXPECT_EQ(get16(*reply, 18), 0x8002);
        messages = replyMessages(*reply);
        // Stops on a different count, because the loop below indexes both lists with the same i.
        ASSERT_EQ(messages.size(), c.messages.size());
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].id, c.messages[i].first);
            EXPECT_EQ(messages[i].severity, c.messages[i].second);
        }
    }
}

TEST(RemoteCommandTest, RunCommandRequestOfTheDocumentedLengthIsAccepted) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    Bytes request = runCommandRequest("DSPLIB LIB");
    // The command has 10 characters, the rest is 27 bytes. The length at 16 leaves out the 20-byte
    // header: 37 - 20 = 17, command text included.
    EXPECT_EQ(request.size(), 37u);
    EXPECT_EQ(get16(request, 16), 17);
    ASSERT_TRUE(client->send(request));
    auto reply = client->receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(get16(*reply, 18), 0x8002);
}

}  // namespace
}  // namespace hlx::test
