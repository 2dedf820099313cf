// The datastream object model: wire forms of scalars, compounds, DSSs and
// chains, the correlation counter, and refusal of malformed received bytes.
#include <gtest/gtest.h>

#include "ddm/ddm_chain.h"
#include "ddm/ddm_compound.h"
#include "ddm/ddm_dss.h"
#include "ddm/ddm_scalar.h"
#include "ddm/ddm_unknown_object.h"
#include "ddm/ds_byte_items.h"
#include "ddm/ds_int_items.h"
#include "ddm/reply_effects.h"
#include "diag/error_log.h"
#include "ddm_test_bytes.h"
#include "diag/exceptions.h"
#include "support/log_file.h"

namespace hlx::ddm {
namespace {

using test::Bytes;
using test::cat;
using test::composed;
using test::filled;

// The value is valueLength copies of 'x', so the size on the wire depends only on the header form
// that this length selects.
DdmScalar charScalar(U2 codePoint, std::size_t valueLength) {
    return DdmScalar(codePoint, std::make_unique<DsCharItem>(std::string(valueLength, 'x')));
}

TEST(DdmScalar, LengthHeaderByValueLength) {
    struct Case {
        std::size_t valueLength;
        Bytes header;  // LL, code point, extended length when used
    };
    // LL counts its own two bytes and the code point as well as the value, so 32763 value bytes
    // give 32763 + 4 = 32767 = 0x7FFF, the longest plain form. One byte more switches to LL 0x8008
    // followed by a four-byte length. That length counts the value alone: 32764 is 0x7FFC and
    // 70000 is 0x11170.
    const Case cases[] = {
        {0, {0x00, 0x04, 0xD4, 0x05}},
        {1, {0x00, 0x05, 0xD4, 0x05}},
        {32763, {0x7F, 0xFF, 0xD4, 0x05}},
        {32764, {0x80, 0x08, 0xD4, 0x05, 0x00, 0x00, 0x7F, 0xFC}},
        {70000, {0x80, 0x08, 0xD4, 0x05, 0x00, 0x01, 0x11, 0x70}},
    };
    for (const auto& c : cases) {
        DdmScalar scalar = charScalar(0xD405, c.valueLength);
        Bytes out = composed(scalar);
        ASSERT_EQ(out.size(), c.header.size() + c.valueLength) << c.valueLength;
        // Only the header bytes are compared; the value behind them is covered by the size check,
        // which has to stop the test on failure because this range reads header.size() bytes from
        // out.
        EXPECT_EQ(Bytes(out.begin(), out.begin() + c.header.size()), c.header) << c.valueLength;
        EXPECT_EQ(scalar.getLength(), out.size());
    }
}

TEST(DdmScalar, NoValueIsFourBytes) {
    // A scalar may own no item at all; it then composes its header alone, with LL 4.
    DdmScalar scalar(0x115D, nullptr);
    EXPECT_EQ(composed(scalar), (Bytes{0x00, 0x04, 0x11, 0x5D}));
}

TEST(DdmScalar, LeafValuesAreBigEndian) {
    EXPECT_EQ(composed(DdmScalar(0x1149, std::make_unique<DsU2Item>(0x0102))), (Bytes{0, 6, 0x11, 0x49, 1, 2}));
    EXPECT_EQ(composed(DdmScalar(0x110B, std::make_unique<DsU4Item>(0x01020304))),
              (Bytes{0, 8, 0x11, 0x0B, 1, 2, 3, 4}));
    // A boolean travels as an EBCDIC digit, 0xF1 for true and 0xF0 for false, not as binary 1 and
    // 0.
    EXPECT_EQ(composed(DdmScalar(0x11B5, std::make_unique<DsBoolItem>(true))), (Bytes{0, 5, 0x11, 0xB5, 0xF1}));
    EXPECT_EQ(composed(DdmScalar(0x11B5, std::make_unique<DsBoolItem>(false))), (Bytes{0, 5, 0x11, 0xB5, 0xF0}));
    EXPECT_EQ(composed(DdmScalar(0xD121, std::make_unique<DsU1Item>(0x20))), (Bytes{0, 5, 0xD1, 0x21, 0x20}));
}

TEST(DdmScalar, DecomposesExtendedLength) {
    DecodeContext context;
    // The last byte, 0x99, belongs to no object. Decoding has to stop in front of it, at 8 header
    // bytes plus 0x8000 value bytes, although the whole buffer is offered.
    Bytes wire = cat({{0x80, 0x08, 0xD4, 0x05, 0x00, 0x00, 0x80, 0x00}, filled(0x8000, 0x5A), {0x99}});
    DdmScalar scalar(0xD405, std::make_unique<DsCharItem>());
    U4 offset = 0;
    scalar.decompose(wire.data(), static_cast<U4>(wire.size()), offset, context);
    EXPECT_EQ(offset, 8u + 0x8000u);
    // 0x5A is 'Z' in ASCII: the item keeps the received bytes as they are, with no code page
    // conversion.
    EXPECT_EQ(scalar.text(), std::string(0x8000, 'Z'));
}

TEST(DsBoolItem, EveryByteButF0ReadsTrue) {
    DecodeContext context;
    // Reading is not the mirror of writing. True is written as 0xF1, but on input just 0xF0 means
    // false, so even a binary zero reads as true.
    for (int byte : {0x00, 0x01, 0xF1, 0xFF, 0xF0}) {
        Bytes wire{0, 5, 0x11, 0x5B, static_cast<unsigned char>(byte)};
        DdmScalar scalar(0x115B, std::make_unique<DsBoolItem>());
        U4 offset = 0;
        scalar.decompose(wire.data(), 5, offset, context);
        EXPECT_EQ(scalar.asU1(), byte == 0xF0 ? 0 : 1) << byte;
    }
}

TEST(DdmScalar, ValueNeverReadsPastItsLengthAndExtraBytesAreSkipped) {
    DecodeContext context;
    // A U2 value in an object of LL 5 (one value byte) is malformed ...
    Bytes shortValue{0, 5, 0x11, 0x49, 0x00, 0x07, 0x07};
    // The buffer holds 7 bytes, enough for a U2 after the header, so the refusal can come only
    // from LL: 5 - 4 leaves one value byte where two are needed.
    DdmScalar tooShort(0x1149, std::make_unique<DsU2Item>());
    U4 offset = 0;
    EXPECT_THROW(tooShort.decompose(shortValue.data(), 7, offset, context), WvccCommException);
    // ... and one of LL 8 (four value bytes) reads its two and skips the rest.
    Bytes longValue{0, 8, 0x11, 0x49, 0x00, 0x08, 0xAA, 0xBB, 0x00, 0x04};
    DdmScalar tooLong(0x1149, std::make_unique<DsU2Item>());
    offset = 0;
    tooLong.decompose(longValue.data(), 10, offset, context);
    EXPECT_EQ(tooLong.asU2(), 8);
    // The offset moves by LL, not by the 6 bytes that were used. Stopping at 6 would make the
    // reader take 0xAA 0xBB for the length of the next object.
    EXPECT_EQ(offset, 8u);
}

TEST(DdmCompound, WithoutChildrenIsFourBytes) {
    DdmCompound compound(0x1041);
    EXPECT_EQ(composed(compound), (Bytes{0x00, 0x04, 0x10, 0x41}));
}

TEST(DdmCompound, ComposesChildrenInOrderAfterItsHeader) {
    DdmCompound compound(0x105C);
    compound.add(std::make_unique<DdmScalar>(0x11BA, std::make_unique<DsU2Item>(1)));
    compound.add(std::make_unique<DdmScalar>(0x1472, std::make_unique<DsU2Item>(2)));
    // The compound's LL covers its children: 4 header bytes + 6 + 6 = 16. The children follow in
    // the order they were added.
    EXPECT_EQ(composed(compound), (Bytes{0, 16, 0x10, 0x5C, 0, 6, 0x11, 0xBA, 0, 1, 0, 6, 0x14, 0x72, 0, 2}));
    EXPECT_NE(compound.findCodePoint(0x1472), nullptr);
    // The search includes the compound itself, so asking for its own code point gives back the
    // compound and not null.
    EXPECT_EQ(compound.findCodePoint(0x105C), &compound);
    EXPECT_EQ(compound.locateCodePoint(0x1149), nullptr);
    auto copy = compound.clone();
    // The copy is compared by its bytes, which covers the header, the children and their order in
    // one check.
    EXPECT_EQ(composed(*copy), composed(compound));
}

TEST(DdmDss, RequestHeaderAndObjects) {
    DssCorrelation correlation;
    // Passing false takes a new correlation identifier from the counter; passing true reuses the
    // current one. The counter starts so that the first DSS gets 1.
    DdmDss dss(correlation, false);
    dss.add(std::make_unique<DdmScalar>(0x11B5, std::make_unique<DsBoolItem>(true)));
    Bytes out = composed(dss);
    // The DSS header is 6 bytes: LL, 0xD0, the format byte (0x01 for a request) and the two-byte
    // correlation identifier. With the 5-byte boolean scalar, LL is 11.
    EXPECT_EQ(out, (Bytes{0, 11, 0xD0, 0x01, 0, 1, 0, 5, 0x11, 0xB5, 0xF1}));
}

TEST(DdmDss, CorrelationIdentifiersWrapAfter32766) {
    DssCorrelation correlation;
    // Constructing a DSS is what steps the counter, so these temporaries are enough to run through
    // the whole range from 1 to 32766.
    for (U4 expected = 1; expected <= 32766; ++expected) {
        DdmDss dss(correlation, false);
        ASSERT_EQ(dss.getCorrelation(), expected);
    }
    // The step after 32766 yields 0. Reusing the identifier then gives 0 again, and the next step
    // gives 1, so 0 is an ordinary value of the cycle.
    EXPECT_EQ(DdmDss(correlation, false).getCorrelation(), 0);
    EXPECT_EQ(DdmDss(correlation, true).getCorrelation(), 0);
    EXPECT_EQ(DdmDss(correlation, false).getCorrelation(), 1);
    EXPECT_EQ(DdmDss::forReceiving()->getCorrelation(), 0);  // no counter step
    EXPECT_EQ(DdmDss(correlation, false).getCorrelation(), 2);
    // Another conversation's counter is a count of its own.
    DssCorrelation other;
    // The count lives in the DssCorrelation object. Stepping this second one leaves the first at
    // 2, which is why the next line gets 3.
    EXPECT_EQ(DdmDss(other, false).getCorrelation(), 1);
    EXPECT_EQ(DdmDss(correlation, false).getCorrelation(), 3);
}

TEST(DdmChain, ChainingBitsFollowTheCorrelation) {
    struct Case {
        bool sameCorrelation;
        U1 firstFormat;
        U1 secondFormat;
    };
    // The low half of the format byte is the DSS type, 1 for a request and 3 for an object. 0x40
    // says that another DSS follows and 0x10 that it has the same correlation identifier, so 0x41
    // becomes 0x51 when the second DSS reuses it. The last DSS carries neither bit.
    for (const Case& c : {Case{false, 0x41, 0x01}, Case{true, 0x51, 0x03}}) {
        DssCorrelation correlation;
        DdmChain chain(correlation);
        chain.add(std::make_unique<DdmDss>(correlation, false));
        chain.add(std::make_unique<DdmDss>(correlation, c.sameCorrelation, c.sameCorrelation ? DdmDss::kTypeObject : DdmDss::kTypeRequest));
        Bytes out = composed(chain);
        // Two DSSs without objects take 6 bytes each, so the format bytes are at 3 and 6 + 3 = 9.
        // The size must hold before they are indexed.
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
    Bytes wire{0, 6, 0xD0, 0x02, 0, 1};
    U4 offset = 0;
    // This call does not throw. It writes a log entry and leaves the offset where it was, so a
    // caller notices the failure only by the missing progress.
    chain.decompose(wire.data(), 6, offset, context);
    EXPECT_EQ(offset, 0u);
    auto lines = hlx::test::errorLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(hlx::test::logText(lines.back()), "Cannot decompose a DdmChain object; they can only be sent.");
}

TEST(DsItem, BaseOperationsLogMessage128AndDoNothing) {
    DecodeContext context;
    DsItem base;
    Bytes buffer{1, 2, 3};
    // Starting at 1 rather than 0 lets the check tell an untouched offset from one that was reset.
    U4 offset = 1;
    base.compose(buffer.data(), offset);
    base.decompose(buffer.data(), 3, offset, context);
    EXPECT_EQ(base.getLength(), 0u);
    EXPECT_EQ(base.clone(), nullptr);
    EXPECT_EQ(offset, 1u);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3}));
    auto lines = hlx::test::errorLogLines();
    ASSERT_EQ(lines.size(), 5u);  // banner + four entries
    for (const char* op : {"DsItem::compose()", "DsItem::decompose()", "DsItem::getLength()", "DsItem::clone()"}) {
        bool found = false;
        // rfind with position 0 can match only at the start, so this tests whether the entry
        // begins with the operation's name.
        for (const auto& l : lines) found = found || hlx::test::logText(l).rfind(op, 0) == 0;
        EXPECT_TRUE(found) << op;
    }
}

TEST(DdmDss, TwoChainedDssDecomposeOneAtATimeFromOneBuffer) {
    DecodeContext context;
    Bytes wire = cat({{0, 10, 0xD0, 0x52, 0, 7, 0, 4, 0x12, 0x34},  // chained, same correlator
                      {0, 11, 0xD0, 0x02, 0, 7, 0, 5, 0x11, 0x4A, 0x00}});
    U4 offset = 0;
    auto first = DdmDss::forReceiving();
    // The decoder is offered the whole buffer but takes only the 10 bytes its own LL names. The
    // 0x40 bit in 0x52 is just reported through isChained; reading the next DSS is left to the
    // caller.
    first->decompose(wire.data(), static_cast<U4>(wire.size()), offset, context);
    EXPECT_EQ(offset, 10u);
    EXPECT_TRUE(first->isReply());
    EXPECT_TRUE(first->isChained());
    EXPECT_EQ(first->getCorrelation(), 7);
    auto second = DdmDss::forReceiving();
    // The offset left by the first DSS is the start of the second, so both calls must share the
    // variable.
    second->decompose(wire.data(), static_cast<U4>(wire.size()), offset, context);
    EXPECT_EQ(offset, wire.size());
    EXPECT_FALSE(second->isChained());
    EXPECT_EQ(first->count(), 1u);
    EXPECT_EQ(second->count(), 1u);
}

TEST(DdmDss, MalformedLengthsAreRefusedWithoutReadingPastTheBytes) {
    DecodeContext context;
    // Lengths are checked at each level: the DSS against the bytes received, then each object
    // against its DSS. The extended case claims 9 value bytes although LL 14 leaves none after the
    // 6 + 8 header bytes.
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
            // ADD_FAILURE does not leave the test, so the remaining cases still run after one is
            // wrongly accepted.
            ADD_FAILURE() << "accepted a malformed DSS of " << wire.size() << " bytes";
        } catch (const WvccCommException& e) {
            EXPECT_EQ(e.errorId(), 175);
        }
    }
}

TEST(DdmDss, UnknownCodePointsAreSkippedWithMessage132) {
    DecodeContext context;
    Bytes wire{0, 16, 0xD0, 0x02, 0, 1, 0, 5, 0xAB, 0xCD, 0x01, 0, 5, 0xAB, 0xCE, 0x02};
    auto dss = DdmDss::forReceiving();
    U4 offset = 0;
    dss->decompose(wire.data(), 16, offset, context);
    ASSERT_EQ(dss->count(), 2u);
    // An unknown object keeps its place among the children but answers with a fixed placeholder
    // code point. The code point from the wire shows up in the log message instead.
    EXPECT_EQ(dss->child(0)->getCodePoint(), DdmUnknownObject::kCodePoint);
    EXPECT_TRUE(hlx::test::errorLogLines().empty()) << "decoding writes no log";
    // Decoding only collects what is to be reported; this step writes it. Without the call the two
    // unknown code points would leave no trace in the log.
    applyReplyEffects(*dss, diag::errorLog());
    auto lines = hlx::test::errorLogLines();
    // The three lines are the banner and one entry for each unknown object, so lines[1] belongs to
    // the first of them, 0xABCD.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(hlx::test::logText(lines[1]).find("43981"), std::string::npos);  // 0xABCD
}

}  // namespace
}  // namespace hlx::ddm
