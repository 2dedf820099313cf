// The run-length compression of program call parameters, against vectors
// worked out by hand from the record format (1B b1 b2 count: the pair b1 b2
// count times; 1B 1B: one 1B; other bytes as they are).
#include <gtest/gtest.h>

#include <random>

#include "rle_compression.h"

namespace halixsim {
namespace {

// Checks expandRle and compressRle against hand-made vectors, then against each other with random
// data. Expansions go through expand, which adds guard bytes behind the buffer and hands back the
// bytes with the error code, so each of them is also a test for writes past the capacity.
// compressRle gives no value when compression would not make the data shorter, and the tests treat
// that as a proper result.
struct Expanded {
    Bytes bytes;
    RleError error;
};

// Expands into a buffer of `capacity` bytes inside a larger one whose tail
// must stay untouched.
Expanded expand(const Bytes& compressed, std::size_t capacity) {
    // The 16 bytes of 0xEE behind the capacity are the guard; a capacity of 0 thus still has a
    // real buffer behind it.
    Bytes buffer(capacity + 16, 0xEE);
    RleExpansion result = expandRle(compressed.data(), compressed.size(), buffer.data(), capacity);
    for (std::size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "written past the capacity at " << i;
    EXPECT_LE(result.length, capacity);
    // Bytes expanded before an error are returned too, so a caller must look at the error before
    // it relies on them.
    return {Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(result.length)), result.error};
}

TEST(RleCompressionTest, ExpandsRecordsEscapesAndPlainBytes) {
    struct Case {
        Bytes compressed;
        Bytes expanded;
    };
    // The count is two bytes, high byte first. After 1B the next byte decides: another 1B makes an
    // escape, so four 1B in a row are two escapes and not a record. A pair may therefore have 1B
    // as its second byte but not as its first.
    const Case cases[] = {
        {{0x41, 0x1B, 0xC1, 0xC2, 0x00, 0x03, 0x42}, {0x41, 0xC1, 0xC2, 0xC1, 0xC2, 0xC1, 0xC2, 0x42}},
        {{0x1B, 0x1B}, {0x1B}},
        {{0x1B, 0x1B, 0x1B, 0x1B, 0x00}, {0x1B, 0x1B, 0x00}},
        {{0x1B, 0x41, 0x42, 0x00, 0x00}, {}},                     // a count of 0
        {{0x1B, 0x00, 0x1B, 0x00, 0x02}, {0x00, 0x1B, 0x00, 0x1B}},  // 1B as the second byte of a pair
        {{}, {}},
    };
    for (const auto& c : cases) {
        auto result = expand(c.compressed, 64);
        EXPECT_EQ(result.error, RleError::kNone);
        EXPECT_EQ(result.bytes, c.expanded);
    }
    // 65535 pairs, the most one record holds.
    auto large = expand({0x1B, 0xAB, 0xCD, 0xFF, 0xFF}, 131070);
    EXPECT_EQ(large.error, RleError::kNone);
    // 2 * 65535 = 131070 fills the capacity exactly; the last pair sits in the final two bytes.
    ASSERT_EQ(large.bytes.size(), 131070u);
    EXPECT_EQ(large.bytes[131068], 0xAB);
    EXPECT_EQ(large.bytes[131069], 0xCD);
}

TEST(RleCompressionTest, ExpansionStopsAtTheCapacityAndAtCutRecords) {
    // A record can be cut after the 1B, in the pair or between the two count bytes; a half count
    // must not be used.
    EXPECT_EQ(expand({0x1B}, 8).error, RleError::kTruncated);
    EXPECT_EQ(expand({0x41, 0x1B}, 8).error, RleError::kTruncated);
    EXPECT_EQ(expand({0x1B, 0x41, 0x42, 0x00}, 8).error, RleError::kTruncated);
    EXPECT_EQ(expand({0x1B, 0x00, 0x00, 0x00, 0x05}, 9).error, RleError::kTooLong);   // 10 bytes into 9
    EXPECT_EQ(expand({0x1B, 0x00, 0x00, 0x00, 0x05}, 10).error, RleError::kNone);
    // The capacity binds plain bytes and escapes as well as records.
    EXPECT_EQ(expand({0x41, 0x42, 0x43}, 2).error, RleError::kTooLong);
    EXPECT_EQ(expand({0x1B, 0x1B}, 0).error, RleError::kTooLong);
    // The largest count against no room at all: 131070 bytes must be refused without touching the
    // guard.
    EXPECT_EQ(expand({0x1B, 0x00, 0x00, 0xFF, 0xFF}, 0).error, RleError::kTooLong);
}

TEST(RleCompressionTest, CompressesAsTheHostsClientsDo) {
    struct Case {
        const char* what;
        Bytes data;
        std::optional<Bytes> compressed;
    };
    // One 1B and 20 zeros. The escape is doubled on its own and the zeros become ten pairs, count
    // 0x0A.
    Bytes escapeThenZeros = {0x1B};
    escapeThenZeros.resize(21, 0x00);
    Bytes byteEscapeZeros = {0x41, 0x1B};
    byteEscapeZeros.resize(22, 0x00);
    // 65536 pairs, one more than a count can hold: a full record of 0xFFFF, then the last pair as
    // plain bytes.
    Bytes largest(2 * 65536, 0x00);
    // A run of five pairs gets a record, a run of four is copied. A single 1B would grow to two
    // bytes, so it gives no value.
    const Case cases[] = {
        {"2000 zeros", Bytes(2000, 0x00), Bytes{0x1B, 0x00, 0x00, 0x03, 0xE8}},
        {"11 zeros: a run of five pairs and a byte", Bytes(11, 0x00), Bytes{0x1B, 0x00, 0x00, 0x00, 0x05, 0x00}},
        {"four pairs are copied, not shorter", Bytes{1, 2, 1, 2, 1, 2, 1, 2}, std::nullopt},
        {"an escape, then zeros", escapeThenZeros, Bytes{0x1B, 0x1B, 0x1B, 0x00, 0x00, 0x00, 0x0A}},
        {"a byte before an escape", byteEscapeZeros, Bytes{0x41, 0x1B, 0x1B, 0x1B, 0x00, 0x00, 0x00, 0x0A}},
        {"more pairs than one record holds", largest, Bytes{0x1B, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
        {"nothing", Bytes{}, std::nullopt},
        {"one byte", Bytes{0x1B}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(compressRle(c.data), c.compressed);
    }
}

TEST(RleCompressionTest, WhatIsCompressedExpandsToTheData) {
    // The fixed seed gives the same data in each run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        Bytes data;
        // The limit is drawn anew on each pass, so most blocks end well below 3000 bytes, and some
        // are empty.
        while (data.size() < static_cast<std::size_t>(random() % 3000)) {
            // Runs of pairs, single bytes and escapes, mixed.
            std::uint8_t a = static_cast<std::uint8_t>(random() % 4 == 0 ? 0x1B : random());
            std::uint8_t b = static_cast<std::uint8_t>(random());
            // One time in three a run of 0 to 39 steps, otherwise a single step.
            std::size_t repeat = random() % 3 == 0 ? random() % 40 : 1;
            for (std::size_t i = 0; i < repeat; ++i) {
                data.push_back(a);
                // Leaving out b now and then breaks runs and moves pairs to odd offsets.
                if (random() % 2) data.push_back(b);
            }
        }
        auto compressed = compressRle(data);
        if (!compressed) continue;
        EXPECT_LT(compressed->size(), data.size());
        // The capacity is exactly the original size, so one byte too many gives an error.
        auto expanded = expand(*compressed, data.size());
        EXPECT_EQ(expanded.error, RleError::kNone);
        EXPECT_EQ(expanded.bytes, data) << "round " << round;
    }
}

}  // namespace
}  // namespace halixsim
