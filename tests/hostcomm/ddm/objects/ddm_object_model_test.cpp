// The datastream object model: wire forms of scalars and compounds, and
// refusal of malformed received bytes.
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "ddm/codec/ds_byte_items.h"
#include "ddm/codec/ds_int_items.h"
#include "ddm/objects/ddm_compound.h"
#include "ddm/objects/ddm_scalar.h"
#include "hostcomm/ddm/ddm_test_bytes.h"
#include "support/log_file.h"

namespace hlx::ddm {
namespace {

using test::Bytes;
using test::cat;
using test::composed;
using test::filled;

// The length is the only thing that varies; callers pick it to land on either side of the limit
// between the plain and the extended header.
DdmScalar charScalar(U2 codePoint, std::size_t valueLength) {
    return DdmScalar(codePoint, std::make_unique<DsCharItem>(std::string(valueLength, 'x')));
}

TEST(DdmScalar, LengthHeaderByValueLength) {
    struct Case {
        std::size_t valueLength;
        Bytes header;  // LL, code point, extended length when used
    };
    // The limit lies where LL would pass 0x7FFF: 32763 + 4 still fits, 32764 + 4 does not. In the
    // extended form 0x8008 stands in LL, and the value's length alone, without any header bytes,
    // follows the code point.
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
        EXPECT_EQ(Bytes(out.begin(), out.begin() + c.header.size()), c.header) << c.valueLength;
        EXPECT_EQ(scalar.getLength(), out.size());
    }
}

TEST(DdmScalar, NoValueIsFourBytes) {
    // The null item is a valid state meaning "no value", and the length then counts just LL and
    // the code point.
    DdmScalar scalar(0x115D, nullptr);
    EXPECT_EQ(composed(scalar), (Bytes{0x00, 0x04, 0x11, 0x5D}));
}

TEST(DdmScalar, LeafValuesAreBigEndian) {
    EXPECT_EQ(composed(DdmScalar(0x1149, std::make_unique<DsU2Item>(0x0102))), (Bytes{0, 6, 0x11, 0x49, 1, 2}));
    EXPECT_EQ(composed(DdmScalar(0x110B, std::make_unique<DsU4Item>(0x01020304))),
              (Bytes{0, 8, 0x11, 0x0B, 1, 2, 3, 4}));
    EXPECT_EQ(composed(DdmScalar(0x11B5, std::make_unique<DsBoolItem>(true))), (Bytes{0, 5, 0x11, 0xB5, 0xF1}));
    // False is the EBCDIC digit zero, 0xF0. A binary 0 here would be read back as true.
    EXPECT_EQ(composed(DdmScalar(0x11B5, std::make_unique<DsBoolItem>(false))), (Bytes{0, 5, 0x11, 0xB5, 0xF0}));
    EXPECT_EQ(composed(DdmScalar(0xD121, std::make_unique<DsU1Item>(0x20))), (Bytes{0, 5, 0xD1, 0x21, 0x20}));
}

TEST(DdmScalar, DecomposesExtendedLength) {
    DecodeContext context;
    // The value is 0x8000 bytes, too long for a plain LL, and the extra 0x99 behind it shows that
    // the reader stops at the stated length and not at the end of the buffer.
    Bytes wire = cat({{0x80, 0x08, 0xD4, 0x05, 0x00, 0x00, 0x80, 0x00}, filled(0x8000, 0x5A), {0x99}});
    DdmScalar scalar(0xD405, std::make_unique<DsCharItem>());
    U4 offset = 0;
    scalar.decompose(wire.data(), static_cast<U4>(wire.size()), offset, context);
    EXPECT_EQ(offset, 8u + 0x8000u);
    EXPECT_EQ(scalar.text(), std::string(0x8000, 'Z'));
}

TEST(DsBoolItem, EveryByteButF0ReadsTrue) {
    DecodeContext context;
    // Four different bytes are expected to read as 1, and 0xF0 alone as 0, so the item normalizes
    // what it receives instead of passing the byte on.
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
    DdmScalar tooShort(0x1149, std::make_unique<DsU2Item>());
    U4 offset = 0;
    // Seven bytes are available, so a reader that checked only the buffer's end would accept this
    // object and take a byte of whatever follows it.
    EXPECT_THROW(tooShort.decompose(shortValue.data(), 7, offset, context), WvccCommException);
    // ... and one of LL 8 (four value bytes) reads its two and skips the rest.
    Bytes longValue{0, 8, 0x11, 0x49, 0x00, 0x08, 0xAA, 0xBB, 0x00, 0x04};
    DdmScalar tooLong(0x1149, std::make_unique<DsU2Item>());
    offset = 0;
    tooLong.decompose(longValue.data(), 10, offset, context);
    EXPECT_EQ(tooLong.asU2(), 8);
    // The object ends where its LL says, at 8, though the value used only bytes 4 and 5. The next
    // object is found correctly only if the surplus is stepped over.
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
    EXPECT_EQ(composed(compound), (Bytes{0, 16, 0x10, 0x5C, 0, 6, 0x11, 0xBA, 0, 1, 0, 6, 0x14, 0x72, 0, 2}));
    EXPECT_NE(compound.findCodePoint(0x1472), nullptr);
    EXPECT_EQ(compound.findCodePoint(0x105C), &compound);
    // A code point that is absent gives null here and is not an error, so callers have to test the
    // result.
    EXPECT_EQ(compound.locateCodePoint(0x1149), nullptr);
    auto copy = compound.clone();
    EXPECT_EQ(composed(*copy), composed(compound));
}

// A compound over 0x7FFF bytes takes the extended form scalars use (LL
// 0x8008, the children's length in 4 bytes), and the reply reader reads both
// forms back to the same children.
TEST(DdmCompound, LongerThan0x7FFFIsWrittenAndReadInTheExtendedForm) {
    struct Case {
        std::size_t valueLength;  // of the one child, a 0xD405 scalar
        Bytes header;
    };
    // The child's own header counts as content of the compound. A value of 0x7FFB - 4 bytes makes
    // a child of 0x7FFB, and 4 more for the compound gives 0x7FFF, the plain maximum. At 40000 the
    // child itself is extended and has 8 header bytes, so the length is 40008 = 0x9C48.
    const Case cases[] = {
        {0x7FFB - 4, {0x7F, 0xFF, 0x10, 0x5C}},                            // 0x7FFB of children: plain
        {0x7FFC - 4, {0x80, 0x08, 0x10, 0x5C, 0x00, 0x00, 0x7F, 0xFC}},  // one more: extended
        {40000, {0x80, 0x08, 0x10, 0x5C, 0x00, 0x00, 0x9C, 0x48}},       // 40000 + 8 of the child
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valueLength);
        DdmCompound compound(0x105C);
        compound.add(std::make_unique<DdmScalar>(charScalar(0xD405, c.valueLength)));
        const Bytes wire = composed(compound);
        // getLength has to choose the same header form as compose, since senders size their buffer
        // by it; a difference would show here as 4 bytes.
        ASSERT_EQ(wire.size(), compound.getLength());
        EXPECT_EQ(Bytes(wire.begin(), wire.begin() + c.header.size()), c.header);

        DecodeContext context;
        // The receiving compound starts without children and creates them from the code points it
        // reads, unlike the scalars above, which are handed their item beforehand.
        DdmReplyCompound received(0x105C);
        U4 offset = 0;
        received.decompose(wire.data(), static_cast<U4>(wire.size()), offset, context);
        EXPECT_EQ(offset, wire.size());
        // The lookup returns the general object type, so the cast also checks that 0xD405 was
        // built as a scalar.
        auto* child = dynamic_cast<DdmScalar*>(received.findCodePoint(0xD405));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->text(), std::string(c.valueLength, 'x'));
    }
    // An extended length that runs past the received bytes is refused.
    Bytes cut = cat({{0x80, 0x08, 0x10, 0x5C, 0x00, 0x01, 0x00, 0x00}, filled(100, 0)});
    // The header announces 0x10000 bytes of children, but only 100 follow it.
    DecodeContext context;
    DdmReplyCompound refused(0x105C);
    U4 offset = 0;
    EXPECT_THROW(refused.decompose(cut.data(), static_cast<U4>(cut.size()), offset, context), WvccCommException);
}

TEST(DsItem, BaseOperationsLogMessage128AndDoNothing) {
    DecodeContext context;
    DsItem base;
    Bytes buffer{1, 2, 3};
    // The offset is neither 0 nor the buffer's end, so any movement by the base operations would
    // be seen.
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
        // Each operation name is searched for in all lines, so the order of the entries does not
        // matter.
        bool found = false;
        for (const auto& l : lines) found = found || hlx::test::logText(l).rfind(op, 0) == 0;
        EXPECT_TRUE(found) << op;
    }
}

}  // namespace
}  // namespace hlx::ddm
