// What the simulator does with bad input, silent clients, floods and its
// stop signal. Every loop here is bounded.
#include <gtest/gtest.h>

#include <random>

#include "host_requests.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

const int kPorts[] = {397, 8470, 8475, 8476};

// The server still answers a correct sign-on.
void expectServing(SimProcess& sim) {
    WireClient client(sim.port(8475));
    auto reply = signOn(client, kRemoteCommand, "HLXDEMO", "DEMOPASS");
    ASSERT_TRUE(reply.has_value()) << sim.log();
    EXPECT_EQ(get32(*reply, 20), 0u);
}

TEST(RobustnessTest, MalformedRequestsCloseTheConnection) {
    SimProcess sim;
    std::vector<Bytes> malformed;
    Bytes shortLength = {0, 0, 0, 5};                   // below the header length
    Bytes hugeLength = {0x7F, 0xFF, 0xFF, 0xFF};        // far above any request
    Bytes badHeaderId = request(kRemoteCommand, 8, 0x7001, Bytes(8, 0));
    badHeaderId[5] = 1;
    Bytes wrongServer = request(kSignon, 8, 0x7001, Bytes(8, 0));
    Bytes shortSeeds = request(kRemoteCommand, 4, 0x7001, Bytes(4, 0));   // seed cut short
    Bytes badParameter = request(kRemoteCommand, 0x20, 0x7002, Bytes{1, 1, 0, 0, 0, 2, 0x11, 0x04});  // LL 2
    Bytes unknownRequest = request(kRemoteCommand, 0, 0x7777, {});
    Bytes templateTooLong = request(kRemoteCommand, 500, 0x7001, Bytes(8, 0));
    malformed = {shortLength, hugeLength, badHeaderId, wrongServer, shortSeeds, badParameter, unknownRequest,
                 templateTooLong};
    for (std::size_t i = 0; i < malformed.size(); ++i) {
        SCOPED_TRACE(i);
        WireClient client(sim.port(8475));
        ASSERT_TRUE(client.send(malformed[i]));
        EXPECT_TRUE(client.closedByPeer());
    }
    expectServing(sim);
}

TEST(RobustnessTest, MalformedProgramCallsAfterSignOnCloseTheConnection) {
    SimProcess sim;
    Bytes badUsage = programCallRequest("ECHOPGM", "QGPL", {{7, 4, {1, 2, 3, 4}}});
    Bytes dataAboveMaximum = programCallRequest("ECHOPGM", "QGPL", {{1, 2, {1, 2, 3, 4}}});
    Bytes countTooHigh = programCallRequest("ECHOPGM", "QGPL", {{1, 4, {1, 2, 3, 4}}});
    countTooHigh[42] = 9;  // nine parameters announced, one sent
    Bytes hugeRoom = programCallRequest("ECHOPGM", "QGPL", {{2, 0xFFFFFFF0u, {}}});
    for (const Bytes& bad : {badUsage, dataAboveMaximum, countTooHigh, hugeRoom}) {
        auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
        ASSERT_TRUE(client->send(bad));
        EXPECT_TRUE(client->closedByPeer());
    }
    expectServing(sim);
}

TEST(RobustnessTest, SilentClientDoesNotHoldUpOthers) {
    SimProcess sim;
    WireClient silent(sim.port(8475));
    WireClient halfMessage(sim.port(8476));
    ASSERT_TRUE(halfMessage.send(Bytes{0, 0, 0, 52, 0, 0}));
    expectServing(sim);
}

TEST(RobustnessTest, DropAfterMessagesClosesWithoutReply) {
    SimProcess sim({"--drop-after", "2"});
    WireClient client(sim.port(8475));
    auto reply = signOn(client, kRemoteCommand, "HLXDEMO", "DEMOPASS");
    ASSERT_TRUE(reply);
    EXPECT_EQ(get32(*reply, 20), 0u);
    ASSERT_TRUE(client.send(exchangeAttributesRequest(1252)));
    EXPECT_FALSE(client.receiveReply(3000).has_value());
}

TEST(RobustnessTest, BoundedSoakOfConnectsAndRandomBytes) {
    SimProcess sim({"--max-connections", "16"});
    std::mt19937 random(12345);
    for (int round = 0; round < 100; ++round) {
        for (int port : kPorts) {
            WireClient client(sim.port(port));
            ASSERT_TRUE(client.connected()) << "round " << round;
        }
    }
    for (int round = 0; round < 40; ++round) {
        for (int port : kPorts) {
            WireClient client(sim.port(port));
            Bytes noise(1 + random() % 300);
            for (auto& b : noise) b = static_cast<std::uint8_t>(random());
            if (round % 2 == 0 && noise.size() >= 20) {
                // A plausible header with random contents behind it.
                noise[0] = 0;
                noise[1] = 0;
                noise[2] = static_cast<std::uint8_t>(noise.size() >> 8);
                noise[3] = static_cast<std::uint8_t>(noise.size());
                noise[4] = noise[5] = 0;
            }
            client.send(noise);
        }
    }
    EXPECT_TRUE(sim.running());
    expectServing(sim);
    EXPECT_EQ(sim.stop(), 0);
}

TEST(RobustnessTest, StopsCleanlyOnSigtermWithClientsConnected) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    WireClient idle(sim.port(8476));
    EXPECT_EQ(sim.stop(), 0);
    EXPECT_NE(sim.log().find("stopped"), std::string::npos);
}

}  // namespace
}  // namespace hlx::test
