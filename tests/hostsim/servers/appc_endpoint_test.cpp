// The APPC endpoint with FVDCROCW: attach checks and remote object call
// envelopes built byte by byte.
#include <gtest/gtest.h>

#include "appc/appc_wire.h"
#include "host_requests.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

namespace wire = hlx::appcwire;
constexpr int kAppcPort = 397;

class AppcClient {
public:
    explicit AppcClient(int port) : client_(port) {}

    std::int32_t attach(const std::string& program, const std::string& user, const std::string& password) {
        Bytes payload;
        wire::encodeAttach({program, "HALIX1", "", user, password}, payload);
        client_.send(wire::encodeFrame(wire::FrameType::kAttach, payload.data(), payload.size()));
        auto reply = frame();
        if (!reply || reply->first != wire::FrameType::kAttachReply) return -1;
        auto decoded = wire::decodeAttachReply(reply->second.data(), reply->second.size());
        return decoded ? decoded->returnCode : -1;
    }
    void send(const Bytes& envelope) {
        client_.send(wire::encodeFrame(wire::FrameType::kData, envelope.data(), envelope.size()));
    }
    std::optional<std::pair<wire::FrameType, Bytes>> frame() {
        auto header = client_.receiveExact(5);
        if (!header) return std::nullopt;
        wire::FrameType type{};
        auto length = wire::payloadLength(header->data(), &type);
        if (!length) return std::nullopt;
        auto payload = client_.receiveExact(*length);
        if (!payload) return std::nullopt;
        return std::make_pair(type, *payload);
    }
    // The reply envelope of one request envelope.
    Bytes call(const Bytes& envelope) {
        send(envelope);
        auto reply = frame();
        EXPECT_TRUE(reply && reply->first == wire::FrameType::kData);
        return reply ? reply->second : Bytes();
    }
    bool closedByPeer() { return client_.closedByPeer(); }

private:
    WireClient client_;
};

Bytes item(std::uint16_t codePoint, const Bytes& data) {
    Bytes b;
    put16(b, codePoint);
    put16(b, static_cast<std::uint16_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// envelope → 0x0002 → 0x0004: 13, empty 0x4002, request code, count, items.
Bytes envelope(std::uint16_t correlation, std::uint32_t code, const std::vector<Bytes>& items) {
    Bytes inner;
    put16(inner, 13);
    Bytes empty = item(0x4002, {});
    inner.insert(inner.end(), empty.begin(), empty.end());
    put32(inner, code);
    put16(inner, static_cast<std::uint16_t>(items.size()));
    for (const auto& i : items) inner.insert(inner.end(), i.begin(), i.end());
    Bytes object4;
    put16(object4, static_cast<std::uint16_t>(inner.size() + 6));
    put16(object4, 0x0004);
    put16(object4, correlation);
    object4.insert(object4.end(), inner.begin(), inner.end());
    Bytes object2;
    put16(object2, static_cast<std::uint16_t>(object4.size() + 6));
    put16(object2, 0x0002);
    put16(object2, correlation);
    object2.insert(object2.end(), object4.begin(), object4.end());
    Bytes env;
    put16(env, static_cast<std::uint16_t>(object2.size() + 4));
    put16(env, 0x0001);
    env.insert(env.end(), object2.begin(), object2.end());
    return env;
}

// Checks the reply frame around the one item and returns the item.
Bytes replyItem(const Bytes& reply, std::uint16_t correlation) {
    EXPECT_GE(reply.size(), 16u);
    if (reply.size() < 16) return {};
    EXPECT_EQ(get16(reply, 0), reply.size());
    EXPECT_EQ(get16(reply, 2), 0x0001);
    EXPECT_EQ(get16(reply, 4), reply.size() - 4);
    EXPECT_EQ(get16(reply, 6), 0x0003);
    EXPECT_EQ(get16(reply, 8), correlation);
    EXPECT_EQ(get16(reply, 10), reply.size() - 10);
    EXPECT_EQ(get16(reply, 12), 0x0005);
    EXPECT_EQ(get16(reply, 14), correlation);
    return Bytes(reply.begin() + 16, reply.end());
}

TEST(AppcEndpointTest, AttachChecksProgramAndCredentials) {
    SimProcess sim;
    struct Case {
        const char* program;
        const char* user;
        const char* password;
        std::int32_t code;
    };
    const Case cases[] = {
        {"FVDCROCW", "hlxdemo", "demopass", 0},
        {"FVDCROCW", "HLXDEMO", "WRONG", 7},
        {"FVDCROCW", "NOBODY", "DEMOPASS", 7},
        {"FVDCROCW", "HLXEXPIRED", "OLDPASS1", 7},
        {"NOSUCHTP", "HLXDEMO", "DEMOPASS", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        AppcClient client(sim.port(kAppcPort));
        EXPECT_EQ(client.attach(c.program, c.user, c.password), c.code);
    }
}

TEST(AppcEndpointTest, CcsidQueryCommandsAndProgramCalls) {
    SimProcess sim({"--job-ccsid", "273"});
    AppcClient client(sim.port(kAppcPort));
    ASSERT_EQ(client.attach("FVDCROCW", "HLXDEMO", "DEMOPASS"), 0);

    Bytes ccsid = replyItem(client.call(envelope(1, 0x0400, {})), 1);
    ASSERT_EQ(ccsid.size(), 8u);
    EXPECT_EQ(get16(ccsid, 0), 0x400B);
    EXPECT_EQ(get32(ccsid, 4), 273u);

    Bytes done = replyItem(client.call(envelope(2, 0x1301, {item(0x4002, ebcdic("CRTLIB LIB(ROCLIB)"))})), 2);
    EXPECT_EQ(get16(done, 0), 0x4000);

    // The failure: 0x4001, return code, count, one 0x400A per message.
    Bytes failed = replyItem(client.call(envelope(3, 0x1301, {item(0x4002, ebcdic("DLTLIB NOSUCH"))})), 3);
    ASSERT_GE(failed.size(), 12u);
    EXPECT_EQ(get16(failed, 0), 0x4001);
    EXPECT_NE(get32(failed, 2), 0u);
    EXPECT_EQ(get16(failed, 6), 1);
    EXPECT_EQ(get16(failed, 8), 0x400A);
    EXPECT_EQ(get16(failed, 10), failed.size() - 12);
    const std::size_t m = 12;
    EXPECT_EQ(fromEbcdic(failed, m, 7), "CPF2110");
    EXPECT_EQ(fromEbcdic(failed, m + 7, 2), "15");
    EXPECT_EQ(get16(failed, m + 9), 40);
    std::uint16_t replacement = get16(failed, m + 31);
    std::uint16_t textLength = get16(failed, m + 33 + replacement);
    EXPECT_EQ(fromEbcdic(failed, m + 35 + replacement, textLength), "Library NOSUCH not found.");

    // Program call: data block and descriptors (offset, length, usage).
    Bytes block = {0xC1, 0xC2, 1, 2, 3, 0, 0, 0, 0};
    Bytes descriptors;
    for (std::uint16_t w : {0, 2, 1, 2, 3, 3, 5, 4, 2}) put16(descriptors, w);
    Bytes output = replyItem(client.call(envelope(4, 0x1403, {item(0x4002, ebcdic("QGPL/ECHOPGM")), item(0x4008, block),
                                                              item(0x4009, descriptors)})), 4);
    ASSERT_EQ(get16(output, 0), 0x4008);
    EXPECT_EQ(Bytes(output.begin() + 4, output.end()), (Bytes{0xC1, 0xC2, 3, 2, 1, 0xC1, 0xC2, 0x40, 0x40}));
}

TEST(AppcEndpointTest, MalformedEnvelopeDeallocatesTheConversation) {
    SimProcess sim;
    const std::vector<Bytes> malformed = {
        Bytes{0, 9, 0, 1},                      // length does not match
        Bytes{0, 4, 0, 2},                      // wrong marker
        Bytes{0, 10, 0, 1, 0, 6, 0, 2, 0, 0},   // 0x0002 without its 0x0004
    };
    for (const auto& bad : malformed) {
        AppcClient client(sim.port(kAppcPort));
        ASSERT_EQ(client.attach("FVDCROCW", "HLXDEMO", "DEMOPASS"), 0);
        client.send(bad);
        auto reply = client.frame();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->first, wire::FrameType::kDeallocate);
        EXPECT_TRUE(client.closedByPeer());
    }
    AppcClient good(sim.port(kAppcPort));
    EXPECT_EQ(good.attach("FVDCROCW", "HLXDEMO", "DEMOPASS"), 0);
}

}  // namespace
}  // namespace hlx::test
