// Characters people type, with their bytes as the code pages publish them
// (Microsoft's tables of the Windows code pages 1252, 932, 936, 949 and 950;
// IBM's of the host CCSIDs), written down here by hand. Both conversion
// libraries - the translation engine libHLX4CPXL.so and the host-access NLS
// stand-in libTKXNL.so - must give exactly these bytes, in every direction
// between a workstation code page, a host CCSID and UCS-2; where a code page
// lacks the character, both report it as not converted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hlx4cpxl.h"
#include "tkxnl.h"

namespace hlx::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kUcs2 = 13488;

// A character in one code page: its bytes, or none when the code page lacks it.
struct InCodePage {
    std::uint32_t codePage;
    Bytes bytes;
};

struct Known {
    const char* name;
    char16_t unicode;
    std::vector<InCodePage> workstation;
    std::vector<InCodePage> host;
};

Bytes ucs2(char16_t c) { return {static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)}; }

// 1252 0x80-0x9F as Windows defines them. Of these, the host code pages
// 1140-1149 (the euro updates of 37, 273, 277, 278, 280, 284, 285, 297, 500
// and 871) hold only the euro sign: at 0x9F, and at 0x5A in 1142 and 1143.
std::vector<Known> windows1252() {
    std::vector<Known> rows;
    const std::vector<std::uint32_t> euroHosts = {1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149};
    Known euro{"euro sign", u'\u20AC', {{1252, {0x80}}}, {}};
    for (std::uint32_t host : euroHosts) {
        const std::uint8_t place = host == 1142 || host == 1143 ? 0x5A : 0x9F;
        euro.host.push_back({host, {place}});
    }
    rows.push_back(euro);
    const struct {
        std::uint8_t byte;
        char16_t unicode;
        const char* name;
    } others[] = {
        {0x82, u'\u201A', "single low-9 quotation mark"}, {0x83, u'\u0192', "f with hook"},
        {0x84, u'\u201E', "double low-9 quotation mark"}, {0x85, u'\u2026', "horizontal ellipsis"},
        {0x86, u'\u2020', "dagger"},                      {0x87, u'\u2021', "double dagger"},
        {0x88, u'\u02C6', "modifier circumflex"},         {0x89, u'\u2030', "per mille sign"},
        {0x8A, u'\u0160', "S with caron"},                {0x8B, u'\u2039', "single left angle quotation"},
        {0x8C, u'\u0152', "ligature OE"},                 {0x8E, u'\u017D', "Z with caron"},
        {0x91, u'\u2018', "left single quotation mark"},  {0x92, u'\u2019', "right single quotation mark"},
        {0x93, u'\u201C', "left double quotation mark"},  {0x94, u'\u201D', "right double quotation mark"},
        {0x95, u'\u2022', "bullet"},                      {0x96, u'\u2013', "en dash"},
        {0x97, u'\u2014', "em dash"},                     {0x98, u'\u02DC', "small tilde"},
        {0x99, u'\u2122', "trade mark sign"},             {0x9A, u'\u0161', "s with caron"},
        {0x9B, u'\u203A', "single right angle quotation"}, {0x9C, u'\u0153', "ligature oe"},
        {0x9E, u'\u017E', "z with caron"},                {0x9F, u'\u0178', "Y with diaeresis"},
    };
    for (const auto& o : others) {
        Known row{o.name, o.unicode, {{1252, {o.byte}}}, {}};
        for (std::uint32_t host : euroHosts) row.host.push_back({host, {}});
        rows.push_back(row);
    }
    return rows;
}

// Japanese: 932 as 943 (Windows' 932 with the NEC row 13, Roman numeral V at
// 0x8758); 930, 939 and 1399 share the double-byte code points. Half-width
// katakana A is a single byte: 0xB1 on the workstation, 0x81 in 930 (beside
// the katakana single-byte code page 290), 0x59 in 939 and 1399.
std::vector<Known> japanese() {
    auto jp = [](const char* name, char16_t unicode, Bytes workstation, Bytes host) {
        return Known{name, unicode, {{932, workstation}, {943, workstation}},
                     {{930, host}, {939, host}, {1399, host}}};
    };
    std::vector<Known> rows = {
        jp("kanji TOU (billows)", u'\u6FE4', {0x9F, 0xB7}, {0x0E, 0x51, 0xD2, 0x0F}),
        jp("kanji AJI (horse mackerel)", u'\u9BF5', {0x88, 0xB1}, {0x0E, 0x67, 0xAA, 0x0F}),
        jp("Roman numeral five", u'\u2164', {0x87, 0x58}, {0x0E, 0x41, 0xF5, 0x0F}),
    };
    rows.push_back({"half-width katakana A", u'\uFF71', {{932, {0xB1}}, {943, {0xB1}}},
                    {{930, {0x81}}, {939, {0x59}}, {1399, {0x59}}}});
    return rows;
}

// Korean (949: Windows' Unified Hangul Code; 933 host) and Traditional
// Chinese (950: Windows' Big5; 937 host); Simplified Chinese (936: Windows'
// GBK; 935 host). The syllable TTOM is in the Unified Hangul extension only,
// and the euro sign only in the Windows code pages.
std::vector<Known> chineseAndKorean() {
    auto pair = [](const char* name, char16_t unicode, std::uint32_t ws, Bytes workstation, std::uint32_t host,
                   Bytes hostBytes) { return Known{name, unicode, {{ws, workstation}}, {{host, hostBytes}}}; };
    return {
        pair("hangul HAN", u'\uD55C', 949, {0xC7, 0xD1}, 933, {0x0E, 0xD0, 0x65, 0x0F}),
        pair("hangul GA", u'\uAC00', 949, {0xB0, 0xA1}, 933, {0x0E, 0x88, 0x61, 0x0F}),
        pair("hangul GEUL", u'\uAE00', 949, {0xB1, 0xDB}, 933, {0x0E, 0x8B, 0x69, 0x0F}),
        pair("hangul TTOM", u'\uB620', 949, {0x8C, 0x63}, 933, {}),
        pair("han ZHONG", u'\u4E2D', 950, {0xA4, 0xA4}, 937, {0x0E, 0x4C, 0x84, 0x0F}),
        pair("han TAI", u'\u81FA', 950, {0xBB, 0x4F}, 937, {0x0E, 0x5F, 0x77, 0x0F}),
        pair("han WAN", u'\u7063', 950, {0xC6, 0x57}, 937, {0x0E, 0x68, 0xA3, 0x0F}),
        pair("euro sign in Big5", u'\u20AC', 950, {0xA3, 0xE1}, 937, {}),
        pair("han ZHONG (simplified)", u'\u4E2D', 936, {0xD6, 0xD0}, 935, {0x0E, 0x5B, 0xCF, 0x0F}),
        pair("han GUO", u'\u56FD', 936, {0xB9, 0xFA}, 935, {0x0E, 0x4D, 0x9B, 0x0F}),
        pair("han HAN", u'\u6C49', 936, {0xBA, 0xBA}, 935, {0x0E, 0x4D, 0xB9, 0x0F}),
        pair("han YU", u'\u8BED', 936, {0xD3, 0xEF}, 935, {0x0E, 0x5A, 0x90, 0x0F}),
        pair("euro sign in GBK", u'\u20AC', 936, {0x80}, 935, {}),
    };
}

struct Outcome {
    int code;
    Bytes bytes;
};

Outcome viaEngine(std::uint32_t from, std::uint32_t to, const Bytes& source) {
    Bytes target(16);
    std::uint32_t errors = 0, first = 0, length = 0;
    const int code = FVDCXL_Convert(from, to, source.data(), target.data(), static_cast<std::uint32_t>(source.size()),
                                    static_cast<std::uint32_t>(target.size()), &errors, &first, &length);
    target.resize(length);
    return {code, target};
}

Outcome viaNls(std::uint32_t from, std::uint32_t to, const Bytes& source) {
    Bytes target(16);
    std::uint32_t errors = 0, first = 0, length = 0;
    const int code = tkxNL_ConvertCodePages(from, to, static_cast<std::uint32_t>(source.size()),
                                            static_cast<std::uint32_t>(target.size()),
                                            reinterpret_cast<const char*>(source.data()),
                                            reinterpret_cast<char*>(target.data()), &errors, &first, &length, 0);
    target.resize(length);
    return {code, target};
}

std::string hex(const Bytes& bytes) {
    std::string text;
    char digits[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", b);
        text += digits;
    }
    return text;
}

// The character from one side to the other: exactly its bytes from both
// libraries, or both reporting it as not converted (6107 and 6; each writes
// its own substitute: a table holds a one-byte one for a single byte).
void expectConversion(const Known& row, const InCodePage& from, const InCodePage& to) {
    if (from.bytes.empty()) return;
    SCOPED_TRACE(std::string(row.name) + ": " + std::to_string(from.codePage) + " to " + std::to_string(to.codePage));
    const Outcome engine = viaEngine(from.codePage, to.codePage, from.bytes);
    const Outcome nls = viaNls(from.codePage, to.codePage, from.bytes);
    if (to.bytes.empty()) {
        EXPECT_EQ(engine.code, FVDCXL_SOME_NOT_CONVERTED);
        EXPECT_EQ(nls.code, kTkxConversionErrors);
        EXPECT_FALSE(engine.bytes.empty());
    } else {
        EXPECT_EQ(engine.code, FVDCXL_OK);
        EXPECT_EQ(nls.code, kTkxOk);
        EXPECT_EQ(hex(engine.bytes), hex(to.bytes)) << "translation engine";
        EXPECT_EQ(hex(nls.bytes), hex(to.bytes)) << "NLS stand-in";
    }
}

void expectEveryDirection(const std::vector<Known>& rows) {
    for (const Known& row : rows) {
        const InCodePage unicode{kUcs2, ucs2(row.unicode)};
        for (const InCodePage& workstation : row.workstation) {
            expectConversion(row, unicode, workstation);
            expectConversion(row, workstation, unicode);
            for (const InCodePage& host : row.host) {
                expectConversion(row, workstation, host);
                expectConversion(row, host, workstation);
            }
        }
        for (const InCodePage& host : row.host) {
            expectConversion(row, unicode, host);
            expectConversion(row, host, unicode);
        }
    }
}

TEST(KnownCharacters, Windows1252AgainstTheEuroHostCodePagesAndUcs2) { expectEveryDirection(windows1252()); }

TEST(KnownCharacters, JapaneseAgainstTheHostCodePagesAndUcs2) { expectEveryDirection(japanese()); }

TEST(KnownCharacters, KoreanAndChineseAgainstTheHostCodePagesAndUcs2) { expectEveryDirection(chineseAndKorean()); }

// Roman numeral five has a second place in 932 and 943 (IBM's 0xFA4E); it
// converts to the same character.
TEST(KnownCharacters, SecondPlaceOfRomanNumeralFive) {
    for (std::uint32_t workstation : {932u, 943u}) {
        EXPECT_EQ(hex(viaEngine(workstation, 930, {0xFA, 0x4E}).bytes), "0E 41 F5 0F ");
        EXPECT_EQ(hex(viaNls(workstation, 930, {0xFA, 0x4E}).bytes), "0E 41 F5 0F ");
        EXPECT_EQ(hex(viaEngine(workstation, kUcs2, {0xFA, 0x4E}).bytes), "21 64 ");
    }
}

}  // namespace
}  // namespace hlx::test
