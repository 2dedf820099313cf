// The double-byte routines against ICU on every character both code pages
// map the same way (single byte to single byte, pair to pair), converted as
// one text so that shift-out/shift-in placement is compared too.
#include <gtest/gtest.h>

#include "engine_convert.h"
#include "icu_converter.h"

namespace hlx::test {
namespace {

struct Unit {
    ByteString bytes;
    char16_t character;
};

// Every single byte and pair of a workstation or EBCDIC mixed code page that
// ICU maps exactly to one BMP character.
std::vector<Unit> mappedUnits(IcuConverter& icu, bool ebcdic) {
    std::vector<Unit> units;
    auto add = [&](const ByteString& bytes, ByteString shifted) {
        const auto text = icu.decodeExact(shifted);
        if (text && text->size() == 1) units.push_back({bytes, (*text)[0]});
    };
    for (int b = 0; b < 256; ++b) {
        if (ebcdic && (b == 0x0E || b == 0x0F)) continue;
        add({static_cast<std::uint8_t>(b)}, {static_cast<std::uint8_t>(b)});
    }
    for (int lead = 0x40; lead < 256; ++lead)
        for (int trail = 0x40; trail < 256; ++trail) {
            const ByteString pair = {static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)};
            if (ebcdic)
                add(pair, {0x0E, pair[0], pair[1], 0x0F});
            else
                add(pair, pair);
        }
    return units;
}

// How many bytes a character takes in the target: 1, 2, or 0 when unmapped.
int widthIn(IcuConverter& icu, char16_t c, bool ebcdic) {
    const auto bytes = icu.encodeExact(std::u16string(1, c));
    if (!bytes) return 0;
    if (ebcdic) return bytes->size() == 1 ? 1 : (bytes->size() == 4 ? 2 : 0);
    return static_cast<int>(bytes->size());
}

struct FamilyCase {
    std::uint32_t from;
    const char* fromIcu;
    bool fromEbcdic;
    std::uint32_t to;
    const char* toIcu;
    bool toEbcdic;
};

class MixedTables : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(MixedTables, AgreeWithIcuOnEveryCharacterMappedAlike) {
    const FamilyCase& c = GetParam();
    IcuConverter from(c.fromIcu);
    IcuConverter to(c.toIcu);
    ASSERT_TRUE(from.ok() && to.ok());

    // The text of every character both sides map alike, in source order.
    std::u16string text;
    for (const Unit& unit : mappedUnits(from, c.fromEbcdic))
        if (widthIn(to, unit.character, c.toEbcdic) == static_cast<int>(unit.bytes.size()) &&
            (unit.character != 0 || text.empty()))
            text.push_back(unit.character);
    // The NUL converts to what 0x00 converts to: last, where it is no error.
    if (!text.empty() && text.front() == 0) {
        text.erase(0, 1);
        text.push_back(u'\0');
    }
    ASSERT_GT(text.size(), 300u);

    const auto source = from.encodeExact(text);
    const auto expected = to.encodeExact(text);
    ASSERT_TRUE(source && expected);
    const EngineResult result = engineConvert(c.from, c.to, *source, expected->size() + 8);
    EXPECT_EQ(result.code, 0) << "errors " << result.errors << " first at " << result.firstError;
    ASSERT_EQ(result.output.size(), expected->size());
    for (std::size_t i = 0; i < expected->size(); ++i)
        ASSERT_EQ(result.output[i], (*expected)[i]) << "at byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    JapaneseFamilies, MixedTables,
    ::testing::Values(FamilyCase{943, "ibm-943_P15A-2003", false, 930, "ibm-930", true},
                      FamilyCase{930, "ibm-930", true, 943, "ibm-943_P15A-2003", false},
                      FamilyCase{943, "ibm-943_P15A-2003", false, 939, "ibm-939", true},
                      FamilyCase{939, "ibm-939", true, 943, "ibm-943_P15A-2003", false},
                      FamilyCase{943, "ibm-943_P15A-2003", false, 1399, "ibm-1399", true},
                      FamilyCase{1399, "ibm-1399", true, 943, "ibm-943_P15A-2003", false},
                      FamilyCase{949, "windows-949-2000", false, 933, "ibm-933", true},
                      FamilyCase{937, "ibm-937", true, 950, "windows-950-2000", false}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) {
        return std::to_string(info.param.from) + "_to_" + std::to_string(info.param.to);
    });

// UCS-2 (big-endian) against ICU for a workstation and an EBCDIC code page,
// both ways.
TEST(Ucs2Tables, AgreeWithIcuOnEveryMappedCharacter) {
    struct Case {
        std::uint32_t codePage;
        const char* icuName;
        bool ebcdic;
    };
    // The workstation code pages as Windows defines them, as the NLS stand-in has them.
    for (const Case& c : {Case{943, "ibm-943_P15A-2003", false}, Case{932, "ibm-943_P15A-2003", false},
                          Case{949, "windows-949-2000", false}, Case{950, "windows-950-2000", false},
                          Case{936, "windows-936-2000", false}, Case{930, "ibm-930", true},
                          Case{1399, "ibm-1399", true}}) {
        SCOPED_TRACE(c.codePage);
        IcuConverter icu(c.icuName);
        std::u16string text;
        for (const Unit& unit : mappedUnits(icu, c.ebcdic))
            if (unit.character != 0 && widthIn(icu, unit.character, c.ebcdic) == static_cast<int>(unit.bytes.size()))
                text.push_back(unit.character);
        const auto encoded = icu.encodeExact(text);
        ASSERT_TRUE(encoded);
        const ByteString ucs2 = ucs2Bytes(text);

        const EngineResult toUcs2 = engineConvert(c.codePage, 13488, *encoded, ucs2.size() + 8);
        EXPECT_EQ(toUcs2.code, 0);
        EXPECT_TRUE(toUcs2.output == ucs2);

        const EngineResult fromUcs2 = engineConvert(13488, c.codePage, ucs2, encoded->size() + 8);
        EXPECT_EQ(fromUcs2.code, 0);
        EXPECT_TRUE(fromUcs2.output == *encoded);
    }
}

}  // namespace
}  // namespace hlx::test
