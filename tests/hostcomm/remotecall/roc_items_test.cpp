// The remote object call datastream of FVDCROCW: requests as they go out,
// replies built byte by byte as the host sends them, and replies that are
// not what they announce.
#include <gtest/gtest.h>

#include <vector>

#include "base/exceptions.h"
#include "hostcomm/big_endian_bytes.h"
#include "ddm/codec/ds_bounds.h"
#include "remotecall/roc_items.h"
#include "remotecall/roc_request.h"

namespace hlx::roc {
namespace {

using test::append;
using test::Bytes;
using test::put16;
using test::put32;

// An object with a length in front: length, code point, correlation, body.
Bytes object(unsigned codePoint, unsigned correlation, const Bytes& body) {
    Bytes b;
    // The length counts its own 6-byte header, so an empty body gives 6.
    put16(b, 6 + static_cast<unsigned>(body.size()));
    put16(b, codePoint);
    put16(b, correlation);
    append(b, body);
    return b;
}

// The envelope has no correlation, so its header is 4 bytes and an empty body gives a length of 4.
Bytes envelopeOf(const Bytes& body) {
    Bytes b;
    put16(b, 4 + static_cast<unsigned>(body.size()));
    put16(b, 0x0001);
    append(b, body);
    return b;
}

// Puts 4 + 6 + 6 = 16 header bytes in front of the item. The offsets that the broken replies below
// patch are counted from this nesting.
Bytes reply(const Bytes& item) { return envelopeOf(object(0x0003, 7, object(0x0005, 7, item))); }

// A host message item: id CPF9898, type "15", severity 40, text "Ended" (the
// texts here are ASCII; the check reply hands them on as bytes).
Bytes messageItem(const std::string& text) {
    Bytes body;
    for (char c : std::string("CPF9898")) body.push_back(static_cast<unsigned char>(c));
    body.push_back('1');
    body.push_back('5');
    put16(body, 40);
    body.insert(body.end(), 20, ' ');
    put16(body, 0);
    // The text length is the last field before the text, which lets a test find it by counting
    // back from the end of a reply.
    put16(body, static_cast<unsigned>(text.size()));
    for (char c : text) body.push_back(static_cast<unsigned char>(c));
    Bytes b;
    put16(b, 0x400A);
    // Unlike in object(), this length leaves out the item's own 4-byte header. For "Ended" it is 7
    // + 2 + 2 + 20 + 2 + 2 + 5 = 40.
    put16(b, static_cast<unsigned>(body.size()));
    append(b, body);
    return b;
}

// For replies that must decode: the offset has to end exactly at the last byte, so a decoder that
// stops early fails here. Tests of refused replies call decompose themselves, since they need the
// exception.
void decode(RocEnvelope& envelope, const Bytes& bytes) {
    ddm::DecodeContext context;
    ddm::U4 offset = 0;
    envelope.decompose(bytes.data(), static_cast<ddm::U4>(bytes.size()), offset, context);
    EXPECT_EQ(offset, bytes.size());
}

// compose is given no buffer size, so getLength must be right beforehand. The final offset shows
// that both agree.
Bytes composed(const RocEnvelope& envelope) {
    Bytes bytes(envelope.getLength());
    ddm::U4 offset = 0;
    envelope.compose(bytes.data(), offset);
    EXPECT_EQ(offset, bytes.size());
    return bytes;
}

TEST(RocRequest, HoldsTheLeadingValueTheEmptyNameTheCodeAndTheCount) {
    const unsigned correlation = 1;
    const auto first = rocRequest(correlation, kCcsidQuery, {});
    const auto second = rocRequest(correlation + 1, kHostCommand, {});
    const Bytes bytes = composed(*first);
    Bytes expected;
    // The lengths nest: the innermost fields take 12 bytes, their object 6 + 12 = 18, the outer
    // object 6 + 18 = 24 and the envelope 4 + 24 = 28.
    put16(expected, 28);
    put16(expected, 0x0001);
    put16(expected, 24);
    put16(expected, 0x0002);
    put16(expected, correlation);
    put16(expected, 18);
    put16(expected, 0x0004);
    put16(expected, correlation);  // the body repeats its object's value
    put16(expected, 13);
    put16(expected, 0x4002);
    put16(expected, 0);
    put32(expected, 0x00000400);
    put16(expected, 0);
    EXPECT_EQ(bytes, expected);
    const Bytes next = composed(*second);
    // The outer correlation sits at 8, after 4 envelope bytes, a length and a code point. The
    // inner header starts at 10, which puts its correlation at 14. Both must carry the second
    // request's value.
    EXPECT_EQ(static_cast<unsigned>(next[8] << 8 | next[9]), correlation + 1);
    EXPECT_EQ(static_cast<unsigned>(next[14] << 8 | next[15]), correlation + 1);
}

TEST(RocReply, WithoutAFailureItemIsSuccessAndCarriesItsCcsid) {
    Bytes ccsid;
    put16(ccsid, 0x400B);
    put16(ccsid, 0);
    put32(ccsid, 273);
    RocEnvelope envelope;
    decode(envelope, reply(ccsid));
    EXPECT_EQ(checkRocReply(envelope).result, 0u);
    // The cast gives null both when the item is missing and when it has another type, so the
    // assertion has to come before value() is read.
    auto* item = dynamic_cast<RocValueItem*>(envelope.findCodePoint(kCcsidItem));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value(), 273u);
}

TEST(RocReply, AFailureItemGivesItsReturnCodeAndEveryMessage) {
    Bytes failure;
    put16(failure, 0x4001);
    put32(failure, 5);
    // This count must match the number of message items appended after it, because the decoder
    // refuses a reply that counts more than it holds.
    put16(failure, 2);
    append(failure, messageItem("First"));
    append(failure, messageItem("Ended"));
    RocEnvelope envelope;
    decode(envelope, reply(failure));
    const RocReplyCheck check = checkRocReply(envelope);
    // The host's return code 5 comes back combined with 0x30000000, so a caller does not see the
    // bare code.
    EXPECT_EQ(check.result, 0x30000005u);
    ASSERT_EQ(check.messages.size(), 2u);
    EXPECT_EQ(check.messages[1].id, "CPF9898");
    EXPECT_EQ(check.messages[1].type, "15");
    EXPECT_EQ(check.messages[1].severity, 40);
    EXPECT_EQ(check.messages[1].text, "Ended");
}

TEST(RocReply, WithoutItsObjectsIsResultOne) {
    // The first reply is an empty envelope, the second has the outer object but not the 0x0005 one
    // inside it. Both decode without an error, and it is the check that turns them into 1.
    for (const Bytes& bytes : {envelopeOf({}), envelopeOf(object(0x0003, 1, {}))}) {
        RocEnvelope envelope;
        decode(envelope, bytes);
        EXPECT_EQ(checkRocReply(envelope).result, 1u);
    }
}

TEST(RocReply, AnUnknownCodePointIsRefusedByName) {
    Bytes unknown;
    put16(unknown, 0x4004);
    put16(unknown, 0);
    RocEnvelope envelope;
    ddm::DecodeContext context;
    const Bytes bytes = reply(unknown);
    ddm::U4 offset = 0;
    // The text of the exception is needed, so it is caught here instead of using EXPECT_THROW.
    // FAIL covers the case where decoding succeeds.
    try {
        envelope.decompose(bytes.data(), static_cast<ddm::U4>(bytes.size()), offset, context);
        FAIL() << "decoded";
    } catch (const RocUnKnownCP& e) {
        EXPECT_NE(e.text().find("0x4004"), std::string::npos) << e.text();
    }
}

TEST(RocReply, LengthsThatDoNotFitAreRefused) {
    Bytes message = messageItem("Ended");
    Bytes failure;
    put16(failure, 0x4001);
    put32(failure, 5);
    put16(failure, 1);
    append(failure, message);
    const Bytes whole = reply(failure);
    // The cuts leave the announced lengths as they were. 3 bytes end inside the envelope header,
    // 11 end one byte into the inner object's header (4 + 6 + 1), and the last cut drops just the
    // final byte of text.
    std::vector<Bytes> broken;
    // Cut short anywhere inside.
    for (std::size_t cut : {std::size_t{3}, std::size_t{11}, whole.size() - 1}) broken.emplace_back(whole.begin(), whole.begin() + cut);
    // A message text length past its item.
    Bytes longText = whole;
    // The five text bytes end the reply, so size - 6 is the low byte of the text length, which
    // goes from 5 to 127.
    longText[longText.size() - 6] = 0x7F;
    broken.push_back(longText);
    // Two failure items counted, one sent.
    Bytes overCounted = whole;
    // The sum skips the envelope header, two object headers, the code point and the return code,
    // then one more byte to reach the low half of the message count.
    overCounted[4 + 6 + 6 + 2 + 4 + 1] = 2;
    broken.push_back(overCounted);
    for (const auto& bytes : broken) {
        RocEnvelope envelope;
        ddm::DecodeContext context;
        ddm::U4 offset = 0;
        EXPECT_THROW(envelope.decompose(bytes.data(), static_cast<ddm::U4>(bytes.size()), offset, context),
                     WvccCommException)
            << bytes.size();
    }
}

TEST(RocReply, DeepNestingIsRefused) {
    Bytes inner = object(0x0003, 1, {});
    // This makes 201 nested objects of 6 header bytes each, 1206 bytes in all. That fits the
    // 16-bit lengths and each length is correct, so depth alone is what can be refused.
    for (int i = 0; i < 200; ++i) inner = object(0x0003, 1, inner);
    const Bytes bytes = envelopeOf(inner);
    RocEnvelope envelope;
    ddm::DecodeContext context;
    ddm::U4 offset = 0;
    EXPECT_THROW(envelope.decompose(bytes.data(), static_cast<ddm::U4>(bytes.size()), offset, context),
                 ddm::DdmMalformedObject);
}

}  // namespace
}  // namespace hlx::roc
