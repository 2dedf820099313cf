/*
 * Holds the client side of a framed conversation: attach to a program, send envelopes as data
 * frames and read the answers frame by frame. The free functions build the nested envelope of a
 * request and unwrap that of a reply. The attach comes first. Frames are handed out in the order
 * they arrive, so a reply to a plain send has to be read with frame before the next call, or call
 * returns the older one.
 */
#include "appc_client.h"

#include <gtest/gtest.h>

#include "host_requests.h"

namespace hlx::test {

namespace wire = hlx::appcwire;

std::int32_t AppcClient::attach(const std::string& program, const std::string& user, const std::string& password) {
    Bytes payload;
    wire::encodeAttach({program, "HALIX1", "", user, password}, payload);
    client_.send(wire::encodeFrame(wire::FrameType::kAttach, payload.data(), payload.size()));
    auto reply = frame();
    // The value -1 stands for no frame, a frame of another type and a payload that can't be
    // decoded alike.
    if (!reply || reply->first != wire::FrameType::kAttachReply) return -1;
    auto decoded = wire::decodeAttachReply(reply->second.data(), reply->second.size());
    return decoded ? decoded->returnCode : -1;
}

void AppcClient::send(const Bytes& envelope) {
    client_.send(wire::encodeFrame(wire::FrameType::kData, envelope.data(), envelope.size()));
}

std::optional<std::pair<wire::FrameType, Bytes>> AppcClient::frame() {
    auto header = client_.receiveExact(5);
    if (!header) return std::nullopt;
    wire::FrameType type{};
    auto length = wire::payloadLength(header->data(), &type);
    if (!length) return std::nullopt;
    auto payload = client_.receiveExact(*length);
    if (!payload) return std::nullopt;
    return std::make_pair(type, *payload);
}

Bytes AppcClient::call(const Bytes& envelope) {
    send(envelope);
    auto reply = frame();
    EXPECT_TRUE(reply && reply->first == wire::FrameType::kData);
    // A frame of the wrong type is recorded as a failure but its payload is still returned. Only a
    // missing frame gives empty bytes.
    return reply ? reply->second : Bytes();
}

Bytes rocItem(std::uint16_t codePoint, const Bytes& data) {
    Bytes b;
    put16(b, codePoint);
    put16(b, static_cast<std::uint16_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes rocEnvelope(std::uint16_t correlation, std::uint32_t code, const std::vector<Bytes>& items) {
    // The envelope is built from the inside out, since each length needs the finished content.
    // Without items, inner is 12 bytes, object4 18, object2 24 and the envelope 28.
    Bytes inner;
    put16(inner, 13);
    Bytes empty = rocItem(0x4002, {});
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

Bytes rocReplyItem(const Bytes& reply, std::uint16_t correlation) {
    EXPECT_GE(reply.size(), 16u);
    // EXPECT_GE doesn't stop the function, so this return is what protects the reads below.
    if (reply.size() < 16) return {};
    EXPECT_EQ(get16(reply, 0), reply.size());
    EXPECT_EQ(get16(reply, 2), 0x0001);
    // Each length counts from its own start to the end of the reply. A reply of 30 bytes holds 30,
    // 26 and 20, and the item is the last 14.
    EXPECT_EQ(get16(reply, 4), reply.size() - 4);
    EXPECT_EQ(get16(reply, 6), 0x0003);
    EXPECT_EQ(get16(reply, 8), correlation);
    EXPECT_EQ(get16(reply, 10), reply.size() - 10);
    EXPECT_EQ(get16(reply, 12), 0x0005);
    EXPECT_EQ(get16(reply, 14), correlation);
    return Bytes(reply.begin() + 16, reply.end());
}

}  // namespace hlx::test
