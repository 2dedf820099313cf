// What the simulator does with bad input, silent clients, floods and its
// stop signal. Every loop here is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "host_requests.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

const int kPorts[] = {397, 449, 8470, 8475, 8476};

// The server still answers a correct sign-on, once the connections of a
// flood have ended (at most a few seconds; a sanitized build under load is
// slow to end them).
void expectServing(SimProcess& sim) {
    std::optional<Bytes> reply;
    for (int attempt = 0; attempt < 20 && !reply; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        WireClient client(sim.port(8475));
        reply = signOn(client, kRemoteCommand, "HLXDEMO", "DEMOPASS");
    }
    ASSERT_TRUE(reply.has_value()) << sim.log();
    EXPECT_EQ(get32(*reply, 20), 0u);
}

// Requests before the start server: a request that cannot be framed or is
// for another server closes the connection; a sign-on request that breaks
// its layout gets its sign-on return code.
TEST(RobustnessTest, MalformedRequestsGetTheirCodeOrAClose) {
    SimProcess sim;
    struct Case {
        const char* what;
        Bytes request;
        std::uint16_t replyId;  // 0: the connection is closed without a reply
        std::uint32_t code;
    };
    Bytes shortLength = {0, 0, 0, 5};
    Bytes hugeLength = {0x7F, 0xFF, 0xFF, 0xFF};
    Bytes badParameter = request(kRemoteCommand, 0x20, 0x7002, Bytes{1, 1, 0, 0, 0, 2, 0x11, 0x04});  // LL 2
    const Case cases[] = {
        {"length below the header", shortLength, 0, 0},
        {"length far above any request", hugeLength, 0, 0},
        {"another server's id", request(kSignon, 8, 0x7001, Bytes(8, 1)), 0, 0},
        {"unknown request before start server", request(kRemoteCommand, 0, 0x7777, {}), 0, 0},
        {"seed cut short", request(kRemoteCommand, 4, 0x7001, Bytes(4, 1)), 0xF001, 0x00010001},
        {"seed of zeros", request(kRemoteCommand, 8, 0x7001, Bytes(8, 0)), 0xF001, 0x00010004},
        {"seed above 0xDFFF...", request(kRemoteCommand, 8, 0x7001, Bytes(8, 0xE0)), 0xF001, 0x00010004},
        {"start server item LL 2", badParameter, 0xF002, 0x0001000A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WireClient client(sim.port(8475));
        ASSERT_TRUE(client.send(c.request));
        if (c.replyId == 0) {
            EXPECT_TRUE(client.closedByPeer());
            continue;
        }
        auto reply = client.receiveReply();
        ASSERT_TRUE(reply);
        expectFrame(*reply, c.request);
        EXPECT_EQ(get16(*reply, 18), c.replyId);
        EXPECT_EQ(get32(*reply, 20), c.code);
        if (c.replyId == 0xF001) {
            EXPECT_EQ(reply->size(), 32u);
        }
    }
    expectServing(sim);
}

// Program calls that break their layout: the remote-command code of the
// fault; the server ends the connection where a client would, and keeps it
// for "maximum exceeded".
TEST(RobustnessTest, MalformedProgramCallsGetTheirReturnCode) {
    SimProcess sim;
    Bytes countTooHigh = programCallRequest("ECHOPGM", "QGPL", {{1, 4, {1, 2, 3, 4}}});
    countTooHigh[42] = 9;  // nine parameters announced, one sent
    Bytes shortItem = programCallRequest("ECHOPGM", "QGPL", {{1, 4, {1, 2, 3, 4}}});
    shortItem[46] = 11;    // LL 11, below an item's 12 header bytes
    Bytes wrongCodePoint = programCallRequest("ECHOPGM", "QGPL", {{1, 4, {1, 2, 3, 4}}});
    wrongCodePoint[48] = 0x02;  // CP 0x1102
    Bytes trailing = programCallRequest("ECHOPGM", "QGPL", {{1, 4, {1, 2, 3, 4}}});
    trailing.push_back(0);
    trailing[3] = static_cast<std::uint8_t>(trailing.size());
    struct Case {
        const char* what;
        Bytes request;
        std::uint16_t code;
        bool closes;
    };
    const Case cases[] = {
        {"usage 7", programCallRequest("ECHOPGM", "QGPL", {{7, 4, {1, 2, 3, 4}}}), 0x0302, true},
        {"data above its maximum", programCallRequest("ECHOPGM", "QGPL", {{1, 2, {1, 2, 3, 4}}}), 0x0302, true},
        {"fewer items than announced", countTooHigh, 0x0203, true},
        {"item LL below 12", shortItem, 0x0201, true},
        {"item code point not 0x1103", wrongCodePoint, 0x0301, true},
        {"bytes after the last item", trailing, 0x0301, true},
        {"message option 7", [] {
             Bytes b = programCallRequest("ECHOPGM", "QGPL", {});
             b[40] = 7;
             return b;
         }(), 0x0302, true},
        {"4 GiB of output room", programCallRequest("ECHOPGM", "QGPL", {{2, 0xFFFFFFF0u, {}}}), 0x0303, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
        ASSERT_TRUE(client->send(c.request));
        auto reply = client->receiveReply();
        ASSERT_TRUE(reply);
        expectFrame(*reply, c.request);
        EXPECT_EQ(get16(*reply, 18), 0x8003);
        EXPECT_EQ(get16(*reply, 20), c.code);
        EXPECT_EQ(get16(*reply, 22), 0);
        if (c.closes) {
            EXPECT_TRUE(client->closedByPeer());
        } else {
            ASSERT_TRUE(client->send(programCallRequest("ECHOPGM", "QGPL", {{3, 2, {1, 2}}})));
            auto next = client->receiveReply();
            ASSERT_TRUE(next);
            EXPECT_EQ(get16(*next, 20), 0);
        }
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

// A connection beyond the limit waits its turn, as a host queues it: it is
// answered once a connection served before it ends.
TEST(RobustnessTest, ConnectionBeyondTheLimitIsServedWhenAnotherEnds) {
    SimProcess sim({"--max-connections", "1"});
    auto first = std::make_unique<WireClient>(sim.port(8475));
    ASSERT_TRUE(signOn(*first, kRemoteCommand, "HLXDEMO", "DEMOPASS"));
    WireClient second(sim.port(8475));
    ASSERT_TRUE(second.connected());
    ASSERT_TRUE(second.send(seedsRequest(kRemoteCommand, Seed{1, 2, 3, 4, 5, 6, 7, 8})));
    EXPECT_FALSE(second.receiveReply(500).has_value()) << "served beside the only connection allowed";
    first.reset();
    EXPECT_TRUE(second.receiveReply(5000).has_value()) << sim.log();
}

// One that has waited the queue's time is closed.
TEST(RobustnessTest, ConnectionThatWaitedTheQueuesTimeIsClosed) {
    SimProcess sim({"--max-connections", "1", "--queue-wait", "1"});
    WireClient first(sim.port(8475));
    ASSERT_TRUE(signOn(first, kRemoteCommand, "HLXDEMO", "DEMOPASS"));
    WireClient second(sim.port(8476));
    EXPECT_TRUE(second.closedByPeer(10000));
    EXPECT_NE(sim.log().find("waited 1 s"), std::string::npos) << sim.log();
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
