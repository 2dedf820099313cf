// The APPC endpoint with FVDCROCW: attach checks and remote object call
// envelopes built byte by byte.
#include <gtest/gtest.h>

#include "appc_client.h"
#include "host_requests.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

namespace wire = hlx::appcwire;

TEST(AppcEndpointTest, AttachChecksProgramAndCredentials) {
    SimProcess sim;
    struct Case {
        const char* program;
        const char* user;
        const char* password;
        std::int32_t code;
    };
    // The lower-case first row expects 0, so user and password are accepted whatever their case.
    // Code 7 stands alike for a wrong password, an unknown user and an expired one. The last row
    // has good credentials, so its 8 can only come from the program name.
    const Case cases[] = {
        {"FVDCROCW", "hlxdemo", "demopass", 0},
        {"FVDCROCW", "HLXDEMO", "WRONG", 7},
        {"FVDCROCW", "NOBODY", "DEMOPASS", 7},
        {"FVDCROCW", "HLXEXPIRED", "OLDPASS1", 7},
        {"NOSUCHTP", "HLXDEMO", "DEMOPASS", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // A new client for each row keeps a refused attach from affecting the next one.
        AppcClient client(sim.port(kAppcPort));
        EXPECT_EQ(client.attach(c.program, c.user, c.password), c.code);
    }
}

TEST(AppcEndpointTest, CcsidQueryCommandsAndProgramCalls) {
    SimProcess sim({"--job-ccsid", "273"});
    AppcClient client(sim.port(kAppcPort));
    ASSERT_EQ(client.attach("FVDCROCW", "HLXDEMO", "DEMOPASS"), 0);

    // The number given to rocReplyItem repeats the first argument of rocEnvelope; each later
    // request on this conversation takes the next one.
    Bytes ccsid = rocReplyItem(client.call(rocEnvelope(1, 0x0400, {})), 1);
    ASSERT_EQ(ccsid.size(), 8u);
    EXPECT_EQ(get16(ccsid, 0), 0x400B);
    EXPECT_EQ(get32(ccsid, 4), 273u);

    Bytes done = rocReplyItem(client.call(rocEnvelope(2, 0x1301, {rocItem(0x4002, ebcdic("CRTLIB LIB(ROCLIB)"))})), 2);
    EXPECT_EQ(get16(done, 0), 0x4000);

    // The failure: 0x4001, return code, count, one 0x400A per message.
    Bytes failed = rocReplyItem(client.call(rocEnvelope(3, 0x1301, {rocItem(0x4002, ebcdic("DLTLIB NOSUCH"))})), 3);
    ASSERT_GE(failed.size(), 12u);
    EXPECT_EQ(get16(failed, 0), 0x4001);
    EXPECT_NE(get32(failed, 2), 0u);
    EXPECT_EQ(get16(failed, 6), 1);
    EXPECT_EQ(get16(failed, 8), 0x400A);
    // The item's length leaves out its own 4-byte header, and with a single message its data runs
    // to the end of the reply.
    EXPECT_EQ(get16(failed, 10), failed.size() - 12);
    const std::size_t m = 12;
    EXPECT_EQ(fromEbcdic(failed, m, 7), "CPF2110");
    EXPECT_EQ(fromEbcdic(failed, m + 7, 2), "15");
    EXPECT_EQ(get16(failed, m + 9), 40);
    // The replacement data has variable length, so the text moves with it: with 10 bytes of data,
    // the text length is at m + 43 and the text at m + 45.
    std::uint16_t replacement = get16(failed, m + 31);
    std::uint16_t textLength = get16(failed, m + 33 + replacement);
    EXPECT_EQ(fromEbcdic(failed, m + 35 + replacement, textLength), "Library NOSUCH not found.");

    // Program call: data block and descriptors (offset, length, usage).
    Bytes block = {0xC1, 0xC2, 1, 2, 3, 0, 0, 0, 0};
    Bytes descriptors;
    // Three triples cover the nine bytes: 2 at offset 0 as input (1), 3 at offset 2 as
    // input-output (3), 4 at offset 5 as output (2).
    for (std::uint16_t w : {0, 2, 1, 2, 3, 3, 5, 4, 2}) put16(descriptors, w);
    Bytes output = rocReplyItem(client.call(rocEnvelope(4, 0x1403, {rocItem(0x4002, ebcdic("QGPL/ECHOPGM")),
                                                                    rocItem(0x4008, block), rocItem(0x4009, descriptors)})),
                                4);
    ASSERT_EQ(get16(output, 0), 0x4008);
    // The input stays as sent, 1 2 3 comes back reversed, and the output area holds the input C1
    // C2 padded with EBCDIC blanks.
    EXPECT_EQ(Bytes(output.begin() + 4, output.end()), (Bytes{0xC1, 0xC2, 3, 2, 1, 0xC1, 0xC2, 0x40, 0x40}));
}

TEST(AppcEndpointTest, MalformedEnvelopeDeallocatesTheConversation) {
    SimProcess sim;
    // The second and third entries state their true lengths, 4 and 10, so a length check alone
    // would let them through.
    const std::vector<Bytes> malformed = {
        Bytes{0, 9, 0, 1},                      // length does not match
        Bytes{0, 4, 0, 2},                      // wrong marker
        Bytes{0, 10, 0, 1, 0, 6, 0, 2, 0, 0},   // 0x0002 without its 0x0004
    };
    for (const auto& bad : malformed) {
        AppcClient client(sim.port(kAppcPort));
        ASSERT_EQ(client.attach("FVDCROCW", "HLXDEMO", "DEMOPASS"), 0);
        client.send(bad);
        // The deallocate frame has to be read before the check that the peer has closed.
        auto reply = client.frame();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->first, wire::FrameType::kDeallocate);
        EXPECT_TRUE(client.closedByPeer());
    }
    // The same simulator must still accept an attach after ending three conversations.
    AppcClient good(sim.port(kAppcPort));
    EXPECT_EQ(good.attach("FVDCROCW", "HLXDEMO", "DEMOPASS"), 0);
}

}  // namespace
}  // namespace hlx::test
