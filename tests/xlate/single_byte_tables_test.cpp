// Every shipped single-byte table converts each byte as ICU does, and a
// conversion there and back returns the bytes ICU's tables return.
#include <gtest/gtest.h>

#include <map>

#include "code_page_names.h"
#include "engine_convert.h"
#include "icu_converter.h"

namespace hlx::test {
namespace {

// Bytes 1 to 255, then 0x00: a converted 0x00 counts as an error unless it
// is the last byte.
ByteString everyByte() {
    ByteString bytes;
    for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
    bytes.push_back(0);
    return bytes;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> shippedSingleBytePairs() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (std::uint32_t host : kHostSingleByte)
        for (std::uint32_t workstation : kWorkstationSingleByte) {
            pairs.emplace_back(host, workstation);
            pairs.emplace_back(workstation, host);
        }
    return pairs;
}

// ICU's result for one byte. Where ICU writes no single byte (a character
// it drops, like the soft hyphen, or one that 1027 through ibm-939 holds only
// as a double-byte one) a table holds the target's substitute.
std::uint8_t icuByte(IcuConverter& from, IcuConverter& to, std::uint8_t byte) {
    const ByteString out = to.encode(from.decode({byte}));
    return out.size() == 1 ? out[0] : to.singleSubstitute();
}

// Whether ICU holds the character of `byte` in the target, without
// substituting.
bool icuConverts(IcuConverter& from, IcuConverter& to, std::uint8_t byte) {
    const auto text = from.decodeExact({byte});
    if (!text || text->size() != 1) return false;
    const auto out = to.encodeExact(*text);
    return out && out->size() == 1;
}

TEST(SingleByteTables, EveryByteConvertsAndRoundTripsAsIcu) {
    const ByteString source = everyByte();
    for (const auto& [from, to] : shippedSingleBytePairs()) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        IcuConverter icuFrom(icuNameFor(from).c_str());
        IcuConverter icuTo(icuNameFor(to).c_str());
        ASSERT_TRUE(icuFrom.ok() && icuTo.ok());

        // Every byte whose character the target lacks is counted, and no other.
        std::uint32_t lacking = 0;
        std::uint32_t firstLacking = 0;
        for (std::size_t i = 0; i < source.size(); ++i)
            if (!icuConverts(icuFrom, icuTo, source[i]) && lacking++ == 0)
                firstLacking = static_cast<std::uint32_t>(i);
        const EngineResult there = engineConvert(from, to, source);
        EXPECT_EQ(there.code, lacking ? 6107 : 0);
        EXPECT_EQ(there.errors, lacking);
        if (lacking) {
            EXPECT_EQ(there.firstError, firstLacking);
        }
        ASSERT_EQ(there.output.size(), source.size());
        const EngineResult back = engineConvert(to, from, there.output);
        ASSERT_TRUE(back.code == 0 || back.code == 6107);
        ASSERT_EQ(back.output.size(), source.size());

        for (std::size_t i = 0; i < source.size(); ++i) {
            const std::uint8_t b = source[i];
            EXPECT_EQ(there.output[i], icuByte(icuFrom, icuTo, b)) << "byte " << int(b);
            if (icuByte(icuTo, icuFrom, icuByte(icuFrom, icuTo, b)) == b) {
                EXPECT_EQ(back.output[i], b) << "round trip of byte " << int(b);
            }
        }
    }
}

TEST(SingleByteTables, Ucs2TablesMatchIcuBothWays) {
    std::vector<std::uint32_t> pages = kHostSingleByte;
    pages.insert(pages.end(), kWorkstationSingleByte.begin(), kWorkstationSingleByte.end());
    const ByteString source = everyByte();
    for (std::uint32_t page : pages) {
        SCOPED_TRACE(page);
        IcuConverter icu(icuNameFor(page).c_str());
        ByteString expected;
        std::map<char16_t, std::uint8_t> firstByteOf;
        std::uint32_t unassigned = 0;
        for (std::uint8_t b : source) {
            const auto text = icu.decodeExact({b});
            const char16_t c = text && text->size() == 1 ? (*text)[0] : u'\uFFFD';
            unassigned += c == u'\uFFFD';
            expected.push_back(static_cast<std::uint8_t>(c >> 8));
            expected.push_back(static_cast<std::uint8_t>(c));
        }
        // Bytes the code page does not assign are U+FFFD and counted.
        const EngineResult toUcs2 = engineConvert(page, 13488, source);
        EXPECT_EQ(toUcs2.code, unassigned ? 6107 : 0);
        EXPECT_EQ(toUcs2.errors, unassigned);
        EXPECT_EQ(toUcs2.output, expected);

        // Back: the first byte holding a character; U+FFFD holds none and
        // becomes the code page's substitute control U+001A, counted.
        const EngineResult back = engineConvert(13488, page, toUcs2.output);
        EXPECT_EQ(back.code, unassigned ? 6107 : 0);
        EXPECT_EQ(back.errors, unassigned);
        ASSERT_EQ(back.output.size(), source.size());
        for (int b = 0; b < 256; ++b) {
            const char16_t c = static_cast<char16_t>((expected[2 * ((b + 255) % 256)] << 8) | expected[2 * ((b + 255) % 256) + 1]);
            firstByteOf.emplace(c, static_cast<std::uint8_t>(b));
        }
        for (std::size_t i = 0; i < source.size(); ++i) {
            const char16_t c = static_cast<char16_t>((expected[2 * i] << 8) | expected[2 * i + 1]);
            EXPECT_EQ(back.output[i], firstByteOf[c == u'\uFFFD' ? u'\x1A' : c]) << "byte " << int(source[i]);
        }
    }
}

}  // namespace
}  // namespace hlx::test
