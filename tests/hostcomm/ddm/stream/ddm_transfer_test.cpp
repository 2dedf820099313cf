// Sending chains in one write or in segments, and receiving chained and
// continued replies through the conversation callbacks.
#include <gtest/gtest.h>

#include <deque>

#include "base/exceptions.h"
#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_parameters.h"
#include "ddm/stream/ddm_chain.h"
#include "ddm/stream/ddm_transfer.h"
#include "hostcomm/ddm/ddm_test_bytes.h"

namespace hlx::ddm {
namespace {

using test::Bytes;
using test::cat;
using test::composed;
using test::filled;

// Records every write; fails the write numbered `failAt` (1-based) with 1054.
struct WriteRecorder {
    std::vector<Bytes> writes;
    // 0 matches no write, since numbering starts at 1, so by default nothing fails.
    int failAt = 0;
    DsSend sender() {
        // The callback keeps a pointer to this recorder, so the recorder must outlive the send
        // that uses it.
        return [this](const DsItem& item) {
            // The refused write is not recorded, so the count stays put and any further attempt
            // fails as well.
            if (static_cast<int>(writes.size()) + 1 == failAt) return 1054;
            writes.push_back(composed(item));
            return 0;
        };
    }
};

// A DSS of exactly `total` bytes: header, then one 0xD405 object.
std::unique_ptr<DdmDss> dssOfLength(DssCorrelation& correlation, U4 total, unsigned char fill) {
    auto dss = std::make_unique<DdmDss>(correlation, false);
    // Takes off the DSS header (6) and the object header (4), and 4 more when the value is too
    // long for a plain LL. A total of 100 leaves 90 bytes; 40000 leaves 39990, above 32763, and so
    // 39986. The arithmetic is unsigned, so total must be at least 10.
    const U4 value = total - 6 - 4 - (total - 10 > 0x7FFF - 4 ? 4 : 0);
    Bytes data(value, fill);
    dss->add(std::make_unique<DdmRecordData>(data.data(), value));
    // Catches a wrong header calculation here, before it shows up as a puzzling segment size in a
    // test.
    EXPECT_EQ(dss->getLength(), total);
    return dss;
}

TEST(SendChain, ShortChainGoesInOneWrite) {
    DssCorrelation correlation;
    DdmChain chain(correlation);
    chain.add(dssOfLength(correlation, 100, 0x11));
    // 100 + 32667 is exactly 0x7FFF, the largest total that the low 15 bits of an LL can hold, so
    // the chain sits right at the limit for one write.
    chain.add(dssOfLength(correlation, 32667, 0x22));  // 32767 in all
    WriteRecorder rec;
    EXPECT_EQ(sendChain(chain, rec.sender()), 0);
    ASSERT_EQ(rec.writes.size(), 1u);
    EXPECT_EQ(rec.writes[0].size(), 32767u);
}

TEST(SendChain, DssOf40000BytesGoesAsTwoSegments) {
    DssCorrelation correlation;
    DdmChain chain(correlation);
    chain.add(dssOfLength(correlation, 40000, 0x33));
    // The unsegmented form is the reference. Its first two bytes are left out of the comparisons
    // because each segment has an LL of its own.
    const Bytes whole = composed(*chain.dss(0));
    WriteRecorder rec;
    EXPECT_EQ(sendChain(chain, rec.sender()), 0);
    ASSERT_EQ(rec.writes.size(), 2u);
    EXPECT_EQ(rec.writes[0].size(), 2u + 32765u);
    // 0x7FFF with the high bit set: a full segment of 32767 bytes, and more to come.
    EXPECT_EQ((Bytes{rec.writes[0][0], rec.writes[0][1]}), (Bytes{0xFF, 0xFF}));
    // From the DSS's byte 2 on: 0xD0, format, correlation, the object.
    EXPECT_EQ(Bytes(rec.writes[0].begin() + 2, rec.writes[0].end()), Bytes(whole.begin() + 2, whole.begin() + 32767));
    // 32767 bytes of the DSS are covered by the first write, its LL included. The remaining 7233
    // plus a new 2-byte LL make 7235, and the clear high bit marks the last segment.
    EXPECT_EQ(rec.writes[1].size(), 7235u);
    EXPECT_EQ((Bytes{rec.writes[1][0], rec.writes[1][1]}), (Bytes{0x1C, 0x43}));  // 7235
    EXPECT_EQ(Bytes(rec.writes[1].begin() + 2, rec.writes[1].end()), Bytes(whole.begin() + 32767, whole.end()));
}

TEST(SendChain, LongChainSendsEachDssAndStopsAtTheFirstFailure) {
    DssCorrelation correlation;
    DdmChain chain(correlation);
    chain.add(dssOfLength(correlation, 20000, 0x44));
    // Together 40000 bytes, too long for one write, but each DSS fits by itself, so the chain is
    // split between DSSs and no segments are needed.
    chain.add(dssOfLength(correlation, 20000, 0x55));
    WriteRecorder ok;
    EXPECT_EQ(sendChain(chain, ok.sender()), 0);
    ASSERT_EQ(ok.writes.size(), 2u);
    // Going out in a write of its own does not change the header: the first DSS still announces
    // its successor.
    EXPECT_EQ(ok.writes[0][3], 0x41);  // chained, request
    WriteRecorder failing;
    failing.failAt = 1;
    // The sender's code comes back unchanged, so callers can tell which transport error it was.
    EXPECT_EQ(sendChain(chain, failing.sender()), 1054);
    EXPECT_TRUE(failing.writes.empty());
}

// Delivers queued wire units one receive at a time, like the conversation.
struct UnitFeeder {
    std::deque<Bytes> units;
    int failWith = 0;
    DsReceive receiver() {
        return [this](DsItem& item, DecodeContext& context) {
            // An empty queue always fails: without failWith it returns 1054, so a receive too many
            // cannot pass for success.
            if (units.empty()) return failWith != 0 ? failWith : 1054;
            // Copied before pop_front, which destroys the element that front() refers to.
            Bytes unit = units.front();
            units.pop_front();
            U4 offset = 0;
            item.decompose(unit.data(), static_cast<U4>(unit.size()), offset, context);
            // Each unit must be used up by the item it was handed to; leftover bytes would be
            // lost, as the feeder does not keep them.
            EXPECT_EQ(offset, unit.size());
            return 0;
        };
    }
};

TEST(ReceiveReply, ChainedDssUntilTheChainedBitIsClear) {
    UnitFeeder feed;
    // 0x52 has the chained bit 0x40 set and asks for another receive; 0x02 has it clear and ends
    // the reply. Both carry correlation 3, the number expected below.
    feed.units = {{0, 12, 0xD0, 0x52, 0, 3, 0, 6, 0x11, 0x49, 0, 4},
                  {0, 12, 0xD0, 0x02, 0, 3, 0, 6, 0x11, 0x49, 0, 8}};
    DecodeContext context;
    DdmReplyList reply;
    ReplyCorrelation correlation({3});
    EXPECT_EQ(receiveReply(reply, feed.receiver(), context, correlation), 0);
    ASSERT_EQ(reply.count(), 2u);
    EXPECT_TRUE(reply.hasError());
}

TEST(ReceiveReply, ContinuedDssIsReassembledFromItsSegments) {
    // One 0xD405 object of 40000 value bytes split over three units.
    const Bytes content = cat({{0x80, 0x08, 0xD4, 0x05, 0x00, 0x00, 0x9C, 0x40}, filled(40000, 0x61)});
    const Bytes header{0xFF, 0xFF, 0xD0, 0x02, 0x00, 0x09};
    // The first unit is full at 0x7FFF bytes including the 6-byte header, which leaves 32761 for
    // content. That cuts the object in the middle of its data.
    const U4 firstContent = 0x7FFF - 6;
    UnitFeeder feed;
    feed.units.push_back(cat({header, Bytes(content.begin(), content.begin() + firstContent)}));
    const U4 secondCount = 5000;
    // A segment's LL counts its own 2 bytes: 5002 is 0x138A, and with the high bit for "more
    // follow" it is sent as 0x938A.
    feed.units.push_back(cat({{static_cast<unsigned char>(0x80 | ((secondCount + 2) >> 8)), static_cast<unsigned char>((secondCount + 2) & 0xFF)},
                              Bytes(content.begin() + firstContent, content.begin() + firstContent + secondCount)}));
    // The content is 8 header bytes plus 40000 data bytes, so 40008 - 32761 - 5000 = 2247 remain.
    // Their LL of 2249 has the high bit clear, which ends the DSS.
    const U4 rest = static_cast<U4>(content.size()) - firstContent - secondCount;
    feed.units.push_back(cat({{static_cast<unsigned char>((rest + 2) >> 8), static_cast<unsigned char>((rest + 2) & 0xFF)},
                              Bytes(content.begin() + firstContent + secondCount, content.end())}));
    DecodeContext context;
    DdmReplyList reply;
    ReplyCorrelation correlation({9});
    EXPECT_EQ(receiveReply(reply, feed.receiver(), context, correlation), 0);
    ASSERT_EQ(reply.count(), 1u);
    auto* data = dynamic_cast<DdmScalar*>(reply.findCodePoint(cp::kRecordData));
    ASSERT_NE(data, nullptr);
    // Comparing the whole text would show a segment LL left in the data or bytes lost at a joint.
    EXPECT_EQ(data->text(), std::string(40000, 'a'));
    // Only the first unit has a correlation; the segments after it bring just an LL and data.
    EXPECT_EQ(reply.dss(0).getCorrelation(), 9);
}

TEST(ReceiveReply, FailingReceiveDropsThePartialDss) {
    UnitFeeder feed;
    feed.units = {{0, 12, 0xD0, 0x52, 0, 3, 0, 6, 0x11, 0x49, 0, 4}, {0xFF, 0xFF, 0xD0, 0x02, 0, 3}};
    feed.units.back().resize(0x7FFF, 0);  // a continued DSS whose segments never arrive
    feed.failWith = 1054;
    DecodeContext context;
    DdmReplyList reply;
    ReplyCorrelation correlation({3});
    EXPECT_EQ(receiveReply(reply, feed.receiver(), context, correlation), 1054);
    // The DSS received in full before the failure stays in the list. The one whose segments are
    // missing is never added, so callers must go by the return code and not by the count.
    EXPECT_EQ(reply.count(), 1u);
}

TEST(ReceiveReply, TruncatedContinuationIsRefused) {
    UnitFeeder feed;
    // The continued content announces an object of 0x100 bytes but ends early.
    Bytes first = cat({{0xFF, 0xFF, 0xD0, 0x02, 0, 3}, {0x01, 0x00, 0xD4, 0x05}, filled(0x7FFF - 10, 0)});
    // The second unit is an LL of 2 with the high bit clear: it ends the continuation without
    // adding a byte.
    feed.units = {first, {0x00, 0x02}};
    DecodeContext context;
    DdmReplyList reply;
    ReplyCorrelation correlation({3});
    // Malformed content is thrown as an exception, whereas a failing receive comes back as a
    // return code; callers have to handle both.
    EXPECT_THROW(receiveReply(reply, feed.receiver(), context, correlation), WvccCommException);
}

}  // namespace
}  // namespace hlx::ddm
