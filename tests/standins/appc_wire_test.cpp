/*
 * Checks the byte format of the messages exchanged when a conversation is attached, answered and
 * ended. An attach is encoded to a payload, wrapped in a frame whose header carries length and
 * type, then read back in the reverse order: header first, payload after it. The decoders must
 * refuse a length that does not fit the bytes at hand.
 */
#include "appc_wire.h"

#include <gtest/gtest.h>

namespace hlx::appcwire {
namespace {

TEST(AppcWire, AttachRoundTripAndByteLayout) {
    Attach attach{"REDIVOZI", "HALIX1", "#INTER", "USER1", "secret"};
    std::vector<std::uint8_t> payload;
    ASSERT_TRUE(encodeAttach(attach, payload));
    // Each field is a two-byte length, high byte first, then its characters: 0x0008 before the
    // eight letters of REDIVOZI, 0x0006 before HALIX1.
    const std::vector<std::uint8_t> expectedStart = {0x00, 0x08, 'R', 'E', 'D', 'I', 'V', 'O', 'Z', 'I', 0x00, 0x06};
    ASSERT_GE(payload.size(), expectedStart.size());
    EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), payload.begin()));
    auto frame = encodeFrame(FrameType::kAttach, payload.data(), payload.size());
    FrameType type{};
    auto length = payloadLength(frame.data(), &type);
    ASSERT_TRUE(length);
    EXPECT_EQ(*length, payload.size());
    EXPECT_EQ(type, FrameType::kAttach);
    // The payload starts right behind the header, and its length is the one the header gave.
    auto decoded = decodeAttach(frame.data() + kFrameHeaderSize, *length);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->programName, "REDIVOZI");
    EXPECT_EQ(decoded->userId, "USER1");
    EXPECT_EQ(decoded->password, "secret");
}

TEST(AppcWire, HostileLengthsAreRefused) {
    std::vector<std::uint8_t> payload;
    ASSERT_TRUE(encodeAttach({"TP", "LOC", "MODE", "U", "P"}, payload));
    // Every truncation and one byte too many are refused.
    for (std::size_t size = 0; size < payload.size(); ++size)
        EXPECT_FALSE(decodeAttach(payload.data(), size)) << size;
    payload.push_back(0);
    EXPECT_FALSE(decodeAttach(payload.data(), payload.size()));
    // A field length pointing past the end.
    const std::uint8_t lying[] = {0x00, 0x40, 'A'};
    // The length says 0x0040, that is 64 bytes, but only one follows.
    EXPECT_FALSE(decodeAttach(lying, sizeof lying));
    EXPECT_FALSE(encodeAttach({std::string(kMaxAttachField + 1, 'x'), "", "", "", ""}, payload));

    // Four length bytes and a type byte: a length of zero, one far too large, and a valid length
    // with an unknown type.
    const std::uint8_t zero[] = {0, 0, 0, 0, 3};
    const std::uint8_t huge[] = {0x7F, 0xFF, 0xFF, 0xFF, 3};
    const std::uint8_t badType[] = {0, 0, 0, 1, 9};
    EXPECT_FALSE(payloadLength(zero, nullptr));
    EXPECT_FALSE(payloadLength(huge, nullptr));
    EXPECT_FALSE(payloadLength(badType, nullptr));
    EXPECT_FALSE(decodeAttachReply(zero, 4));
    EXPECT_FALSE(decodeDeallocate(zero, 5));
}

TEST(AppcWire, ReplyAndDeallocateRoundTrip) {
    auto reply = encodeAttachReply({6, 0x080F6051});
    auto decoded = decodeAttachReply(reply.data(), reply.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->returnCode, 6);
    EXPECT_EQ(decoded->senseData, 0x080F6051u);
    auto dealloc = encodeDeallocate(kAppcDeallocatedNormal);
    // The literal 12 fixes the number that kAppcDeallocatedNormal stands for on the wire.
    EXPECT_EQ(decodeDeallocate(dealloc.data(), dealloc.size()), 12);
}

}  // namespace
}  // namespace hlx::appcwire
