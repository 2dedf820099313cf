// DSSs and chains: their wire form, the correlation counter, decomposing
// several from one buffer, refusal of malformed lengths, unknown objects.
#include <gtest/gtest.h>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "ddm/codec/ds_int_items.h"
#include "ddm/objects/ddm_scalar.h"
#include "ddm/objects/ddm_unknown_object.h"
#include "ddm/session/reply_effects.h"
#include "ddm/stream/ddm_chain.h"
#include "ddm/stream/ddm_dss.h"
#include "hostcomm/ddm/ddm_test_bytes.h"
#include "support/log_file.h"

namespace hlx::ddm {
namespace {

using test::Bytes;
using test::cat;
using test::composed;

// The counter is new, so the request draws correlation 1. Every length is counted by hand, which
// keeps the expected bytes independent of the composing code.
TEST(DdmDss, RequestHeaderAndObjects) {
    DssCorrelation correlation;
    DdmDss dss(correlation, false);
    dss.add(std::make_unique<DdmScalar>(0x11B5, std::make_unique<DsBoolItem>(true)));
    Bytes out = composed(dss);
    // LL 11 is the 6-byte DSS header plus one object of 5. The object's own LL of 5 covers its 2
    // length bytes, the code point 0x11B5 and one value byte, 0xF1 for true.
    EXPECT_EQ(out, (Bytes{0, 11, 0xD0, 0x01, 0, 1, 0, 5, 0x11, 0xB5, 0xF1}));
}

// Constructing a DSS is what draws a number, so the throwaway objects here each move the counter
// and the order of these lines matters.
TEST(DdmDss, CorrelationIdentifiersWrapAfter32766) {
    DssCorrelation correlation;
    // The loop uses up 1 to 32766. The next draw gives 0, which only appears after a wrap, since a
    // fresh counter starts at 1.
    for (U4 expected = 1; expected <= 32766; ++expected) {
        DdmDss dss(correlation, false);
        ASSERT_EQ(dss.getCorrelation(), expected);
    }
    EXPECT_EQ(DdmDss(correlation, false).getCorrelation(), 0);
    // With true the DSS repeats the number drawn last, here 0, and leaves the counter alone. That
    // is why the next line gets 1 and not 2.
    EXPECT_EQ(DdmDss(correlation, true).getCorrelation(), 0);
    EXPECT_EQ(DdmDss(correlation, false).getCorrelation(), 1);
    EXPECT_EQ(DdmDss::forReceiving()->getCorrelation(), 0);  // no counter step
    EXPECT_EQ(DdmDss(correlation, false).getCorrelation(), 2);
    // Another conversation's counter is a count of its own.
    DssCorrelation other;
    EXPECT_EQ(DdmDss(other, false).getCorrelation(), 1);
    // The draw from the other counter in between must not show here: this one stood at 2 and goes
    // on with 3.
    EXPECT_EQ(DdmDss(correlation, false).getCorrelation(), 3);
}

// The format byte of a DSS depends on its successor, so the first DSS can only get its final value
// once the second is in the chain.
TEST(DdmChain, ChainingBitsFollowTheCorrelation) {
    struct Case {
        bool sameCorrelation;
        U1 firstFormat;
        U1 secondFormat;
    };
    // 0x41 is request type 0x01 plus 0x40 for "another DSS follows". 0x51 adds 0x10 because the
    // follower has the same correlation. The last DSS carries its bare type, 0x01 for a request or
    // 0x03 for an object DSS.
    for (const Case& c : {Case{false, 0x41, 0x01}, Case{true, 0x51, 0x03}}) {
        DssCorrelation correlation;
        DdmChain chain(correlation);
        chain.add(std::make_unique<DdmDss>(correlation, false));
        chain.add(std::make_unique<DdmDss>(correlation, c.sameCorrelation, c.sameCorrelation ? DdmDss::kTypeObject : DdmDss::kTypeRequest));
        Bytes out = composed(chain);
        // Two DSSs without objects are two bare 6-byte headers. The format byte is the fourth of
        // each header, hence index 3 and index 6 + 3 = 9.
        ASSERT_EQ(out.size(), 12u);
        EXPECT_EQ(out[3], c.firstFormat);
        EXPECT_EQ(out[9], c.secondFormat);
        EXPECT_EQ(chain.getLength(), 12u);
    }
}

TEST(DdmChain, CannotBeDecomposed) {
    DecodeContext context;
    DssCorrelation correlation;
    DdmChain chain(correlation);
    // These bytes are a well-formed empty reply DSS, so the refusal comes from the chain itself
    // and not from its input.
    Bytes wire{0, 6, 0xD0, 0x02, 0, 1};
    U4 offset = 0;
    chain.decompose(wire.data(), 6, offset, context);
    // The refusal is a log line and not an exception. A caller notices it by the offset, which has
    // not moved.
    EXPECT_EQ(offset, 0u);
    auto lines = hlx::test::errorLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(hlx::test::logText(lines.back()), "Cannot decompose a DdmChain object; they can only be sent.");
}

TEST(DdmDss, TwoChainedDssDecomposeOneAtATimeFromOneBuffer) {
    DecodeContext context;
    // Format 0x52 is reply 0x02 plus 0x40 (chained) plus 0x10 (same correlation). The first DSS
    // takes bytes 0 to 9 and the second bytes 10 to 20.
    Bytes wire = cat({{0, 10, 0xD0, 0x52, 0, 7, 0, 4, 0x12, 0x34},  // chained, same correlator
                      {0, 11, 0xD0, 0x02, 0, 7, 0, 5, 0x11, 0x4A, 0x00}});
    U4 offset = 0;
    auto first = DdmDss::forReceiving();
    // The size passed is that of the whole buffer, yet decoding must stop at the DSS's own LL of
    // 10 and leave the rest for the next call.
    first->decompose(wire.data(), static_cast<U4>(wire.size()), offset, context);
    EXPECT_EQ(offset, 10u);
    EXPECT_TRUE(first->isReply());
    EXPECT_TRUE(first->isChained());
    EXPECT_EQ(first->getCorrelation(), 7);
    auto second = DdmDss::forReceiving();
    // The offset carries over from the first call. Resetting it to 0 would decode the first DSS
    // again.
    second->decompose(wire.data(), static_cast<U4>(wire.size()), offset, context);
    EXPECT_EQ(offset, wire.size());
    EXPECT_FALSE(second->isChained());
    EXPECT_EQ(first->count(), 1u);
    EXPECT_EQ(second->count(), 1u);
}

TEST(DdmDss, MalformedLengthsAreRefusedWithoutReadingPastTheBytes) {
    DecodeContext context;
    // Each entry breaks one length or header rule. In the second, LL says 12 but 10 bytes are
    // there. In the extended form, 0x8008 announces 8 header bytes whose last four give a data
    // length of 9, while the DSS of 14 bytes ends right there. The last entry is shorter than a
    // DSS header, so the size has to be checked before the header is read.
    const Bytes cases[] = {
        {0, 5, 0xD0, 0x02, 0, 1},                          // LL below the header
        {0, 12, 0xD0, 0x02, 0, 1, 0, 4, 0x11, 0x49},       // LL beyond the bytes received
        {0, 10, 0xD0, 0x02, 0, 1, 0, 3, 0x11, 0x49},       // object LL below its header
        {0, 10, 0xD0, 0x02, 0, 1, 0, 9, 0x11, 0x49},       // object LL beyond the DSS
        {0, 9, 0xD0, 0x02, 0, 1, 0, 4, 0x11},              // object header cut off
        {0, 6, 0xD1, 0x02, 0, 1},                          // not a DSS
        {0, 14, 0xD0, 0x02, 0, 1, 0x80, 0x08, 0xD4, 0x05, 0, 0, 0, 9},  // extended length too long
        {0, 3},
    };
    for (const Bytes& wire : cases) {
        // An exact-size heap copy lets AddressSanitizer see any read past the end.
        std::vector<unsigned char> exact(wire);
        auto dss = DdmDss::forReceiving();
        U4 offset = 0;
        try {
            dss->decompose(exact.data(), static_cast<U4>(exact.size()), offset, context);
            ADD_FAILURE() << "accepted a malformed DSS of " << wire.size() << " bytes";
        } catch (const WvccCommException& e) {
            // All the cases share one error number, so a caller need not tell the kinds of
            // malformed length apart.
            EXPECT_EQ(e.errorId(), 175);
        }
    }
}

TEST(DdmDss, UnknownCodePointsAreSkippedWithMessage132) {
    DecodeContext context;
    // LL 16 is the header of 6 plus two objects of 5, with code points 0xABCD and 0xABCE and one
    // value byte each.
    Bytes wire{0, 16, 0xD0, 0x02, 0, 1, 0, 5, 0xAB, 0xCD, 0x01, 0, 5, 0xAB, 0xCE, 0x02};
    auto dss = DdmDss::forReceiving();
    U4 offset = 0;
    dss->decompose(wire.data(), 16, offset, context);
    ASSERT_EQ(dss->count(), 2u);
    // An unknown object stays in the DSS as a placeholder that answers with the placeholder
    // class's code point and not with the 0xABCD it had on the wire.
    EXPECT_EQ(dss->child(0)->getCodePoint(), DdmUnknownObject::kCodePoint);
    EXPECT_TRUE(hlx::test::errorLogLines().empty()) << "decoding writes no log";
    // Messages about unknown objects are written only in this step, so a reply that is decoded but
    // never applied leaves no trace in the log.
    applyReplyEffects(*dss, diag::errorLog());
    auto lines = hlx::test::errorLogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(hlx::test::logText(lines[1]).find("43981"), std::string::npos);  // 0xABCD
}

// A reply DSS holding reply messages 0x126F nested `depth` deep.
Bytes nestedReply(int depth) {
    // Built from the inside out, because each LL includes everything nested below it. Depth 2
    // gives 0,4,0x12,0x6F first, then 0,8,0x12,0x6F in front of it, and a DSS LL of 6 + 8 = 14.
    Bytes objects;
    for (int i = 0; i < depth; ++i) {
        const U4 ll = 4 + static_cast<U4>(objects.size());
        objects = cat({{static_cast<unsigned char>(ll >> 8), static_cast<unsigned char>(ll), 0x12, 0x6F}, objects});
    }
    // Both length bytes are needed: 64 levels give 6 + 64 * 4 = 262, which is 0x0106.
    const U4 ll = 6 + static_cast<U4>(objects.size());
    return cat({{static_cast<unsigned char>(ll >> 8), static_cast<unsigned char>(ll), 0xD0, 0x02, 0, 1}, objects});
}

TEST(DdmDss, NestingBeyondTheContextsLimitIsRefused) {
    struct Case {
        int depth;       // reply messages inside the DSS
        int maxNesting;  // the context's limit; the DSS is one level itself
        bool accepted;
    };
    // With a limit of 3, the DSS and two messages use all three levels and pass, while a third
    // message would be level 4. The 62 and 64 cases check the default limit from both sides in the
    // same way.
    for (const Case& c : {Case{62, DecodeContext::kMaxNesting, true}, Case{64, DecodeContext::kMaxNesting, false},
                          Case{2, 3, true}, Case{3, 3, false}}) {
        const Bytes wire = nestedReply(c.depth);
        DecodeContext context;
        context.maxNesting = c.maxNesting;
        auto dss = DdmDss::forReceiving();
        U4 offset = 0;
        if (c.accepted) {
            dss->decompose(wire.data(), static_cast<U4>(wire.size()), offset, context);
            EXPECT_EQ(offset, wire.size()) << c.depth;
        } else {
            EXPECT_THROW(dss->decompose(wire.data(), static_cast<U4>(wire.size()), offset, context), WvccCommException)
                << c.depth;
        }
        // One context may serve several decodes in a row. A level left over after a refusal would
        // make later, valid replies hit the limit too early.
        EXPECT_EQ(context.nesting, 0) << "the depth is unwound on every path, " << c.depth;
    }
}

}  // namespace
}  // namespace hlx::ddm
