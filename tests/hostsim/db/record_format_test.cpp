// Decimal fields and the sortable form of keys, against values worked out by
// hand from the packed and zoned formats (digit nibbles, sign nibble F or D).
#include <gtest/gtest.h>

#include <algorithm>

#include "decimal_codec.h"
#include "record_format.h"

namespace halixsim::db {
namespace {

TEST(DecimalCodecTest, PackedAndZonedByHand) {
    struct Case {
        Scaled value;
        std::size_t digits;
        Bytes packed, zoned;
    };
    const Case cases[] = {
        {125075, 9, {0x00, 0x01, 0x25, 0x07, 0x5F}, {0xF0, 0xF0, 0xF0, 0xF1, 0xF2, 0xF5, 0xF0, 0xF7, 0xF5}},
        {-4210, 9, {0x00, 0x00, 0x04, 0x21, 0x0D}, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF4, 0xF2, 0xF1, 0xD0}},
        {1001, 6, {0x00, 0x01, 0x00, 0x1F}, {0xF0, 0xF0, 0xF1, 0xF0, 0xF0, 0xF1}},
        {0, 1, {0x0F}, {0xF0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<long long>(c.value));
        EXPECT_EQ(encodePacked(c.value, c.digits), c.packed);
        EXPECT_EQ(encodeZoned(c.value, c.digits), c.zoned);
        EXPECT_EQ(decodePacked(c.packed.data(), c.packed.size()), c.value);
        EXPECT_EQ(decodeZoned(c.zoned.data(), c.zoned.size()), c.value);
    }
    // B and D are negative signs, A, C and E positive; anything else is no decimal.
    Bytes packedB = {0x12, 0x3B}, packedC = {0x12, 0x3C}, badDigit = {0x1A, 0x3F}, badSign = {0x12, 0x34};
    EXPECT_EQ(decodePacked(packedB.data(), 2), -123);
    EXPECT_EQ(decodePacked(packedC.data(), 2), 123);
    EXPECT_FALSE(decodePacked(badDigit.data(), 2));
    EXPECT_FALSE(decodePacked(badSign.data(), 2));
    Bytes badZone = {0x40, 0xF1};
    EXPECT_FALSE(decodeZoned(badZone.data(), 2));
}

TEST(DecimalCodecTest, DecimalTexts) {
    EXPECT_EQ(parseDecimal("1250.75", 9, 2), 125075);
    EXPECT_EQ(parseDecimal("-42.1", 9, 2), -4210);
    EXPECT_EQ(parseDecimal("7", 3, 0), 7);
    EXPECT_EQ(parseDecimal("0.500", 3, 2), 50);  // trailing zeros past the decimals are fine
    EXPECT_FALSE(parseDecimal("0.505", 3, 2));
    EXPECT_FALSE(parseDecimal("1000", 3, 0));    // too many digits
    EXPECT_FALSE(parseDecimal("1e3", 9, 0));
    EXPECT_FALSE(parseDecimal("", 9, 0));
}

FileDescription keyedFile(char type, int length, bool descending, bool nullable) {
    FileDescription file;
    FieldDescription key;
    key.name = "K";
    key.type = type;
    key.length = length;
    key.byteLength = fieldByteLength(type, length);
    key.nullable = nullable;
    file.fields.push_back(key);
    file.recordLength = key.byteLength;
    file.keys.push_back({0, descending});
    return file;
}

TEST(SortableKeyTest, ByteOrderIsKeyOrder) {
    // Zoned numbers in value order, whatever their signs.
    FileDescription zoned = keyedFile('S', 3, false, false);
    std::vector<Bytes> keys;
    for (int v : {-120, -5, 0, 7, 300}) keys.push_back(*sortableSearchKey(zoned, encodeZoned(v, 3), 1));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Descending: the other way round.
    FileDescription down = keyedFile('P', 5, true, false);
    keys.clear();
    for (int v : {300, 7, 0, -5}) keys.push_back(*sortableSearchKey(down, encodePacked(v, 5), 1));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Characters by their EBCDIC value: "a" (0x81) before "A" (0xC1) before "1" (0xF1).
    FileDescription text = keyedFile('A', 1, false, true);
    Bytes nulls = {0xF0};
    Bytes a = *sortableKey(text, Bytes{0x81}.data(), nulls, 1), upper = *sortableKey(text, Bytes{0xC1}.data(), nulls, 1),
          one = *sortableKey(text, Bytes{0xF1}.data(), nulls, 1);
    Bytes isNull = *sortableKey(text, Bytes{0x40}.data(), Bytes{0xF1}, 1);
    EXPECT_LT(a, upper);
    EXPECT_LT(upper, one);
    EXPECT_LT(one, isNull);  // null after every value
    // Binary: signed.
    FileDescription binary = keyedFile('B', 4, false, false);
    EXPECT_LT(*sortableSearchKey(binary, Bytes{0xFF, 0xFE}, 1), *sortableSearchKey(binary, Bytes{0x00, 0x01}, 1));
    // A key value of the wrong length or with bad digits is no key.
    EXPECT_FALSE(sortableSearchKey(zoned, Bytes{0xF1, 0xF2}, 1));
    EXPECT_FALSE(sortableSearchKey(zoned, Bytes{0xF1, 0x42, 0xF3}, 1));
}

}  // namespace
}  // namespace halixsim::db
