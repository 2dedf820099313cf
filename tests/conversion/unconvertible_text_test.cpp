// Text with characters the target lacks: the translation engine writes its
// substitute for each, counts them and returns 6107; the exported functions
// return 18 and leave the caller's text as it was, with either library. The
// substitute control itself (SUB) converts without an error.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "hlx4cpxl.h"

namespace hlx::test {
namespace {

using namespace std::string_literals;

struct Case {
    const char* what;
    std::uint32_t from, to;
    std::string source;
    std::string engineOutput;  // substitutes in place of what the target lacks
    std::uint32_t errors;
    std::uint32_t firstError;
};

// 1252's SUB control is 0x1A, that of the EBCDIC code pages 0x3F.
const Case kCases[] = {
    {"typographic quotes and ellipsis to 37", 1252, 37, "\x91\x92\x93\x94\x85", "\x3F\x3F\x3F\x3F\x3F", 5, 0},
    {"a kanji between shift-out and shift-in of 5026", 5026, 1252, "\xC1\x0E\x51\xD2\x0F\xC2",
     "A\x1A\x1A\x1A\x1A" "B", 4, 1},
    {"katakana of 5026", 5026, 1252, "\xC1\x81", "A\x1A", 1, 1},
    {"katakana of 290", 290, 1252, "\x81\x82", "\x1A\x1A", 2, 0},
    {"shift-out and shift-in in workstation text for 5026", 1252, 5026, "A\x0E\x0F" "B", "\xC1\x3F\x3F\xC2", 2, 1},
    {"a kanji 37 has no place for, from UCS-2", 13488, 37, "\0A\x6F\xE4"s, "\xC1\x3F", 1, 2},
};

TEST(UnconvertibleText, EngineWritesSubstitutesAndReturns6107) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> target(32, 0xEE);
        std::uint32_t errors = 0, first = 0, length = 0;
        const int code = FVDCXL_Convert(c.from, c.to, reinterpret_cast<const unsigned char*>(c.source.data()),
                                        target.data(), static_cast<std::uint32_t>(c.source.size()),
                                        static_cast<std::uint32_t>(target.size()), &errors, &first, &length);
        EXPECT_EQ(code, FVDCXL_SOME_NOT_CONVERTED);
        EXPECT_EQ(std::string(target.begin(), target.begin() + length), c.engineOutput);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(first, c.firstError);
    }
}

TEST(UnconvertibleText, TheSubstituteControlConvertsWithoutError) {
    const unsigned char sub[] = {'a', 0x1A, 'b'};
    unsigned char target[3];
    std::uint32_t errors = 9, first = 0, length = 0;
    EXPECT_EQ(FVDCXL_Convert(1252, 37, sub, target, 3, 3, &errors, &first, &length), FVDCXL_OK);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(target), 3), "\x81\x3F\x82");
}

class UnconvertibleThroughTheApi : public BothLibraries {};

TEST_P(UnconvertibleThroughTheApi, Returns18AndLeavesTheTextAlone) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string buffer = c.source + "\0\0"s + std::string(16, '#');
        const std::string before = buffer;
        int length = -1;
        EXPECT_EQ(WVCR_Convert_String_From_Ccsid_To_Ccsid(buffer.data(), static_cast<int>(buffer.size()), &length,
                                                          static_cast<U2>(c.from), static_cast<U2>(c.to)),
                  WVCR_CONVERT_NOT_CONVERTED);
        EXPECT_EQ(buffer, before);
        EXPECT_EQ(length, 0);
    }
    char sub[8] = "a\x1A" "b";
    EXPECT_EQ(WVCR_Convert_String_To_Ccsid(sub, sizeof sub, 37), 0);
    EXPECT_STREQ(sub, "\x81\x3F\x82");
}

HLX_WITH_BOTH_LIBRARIES(UnconvertibleThroughTheApi);

}  // namespace
}  // namespace hlx::test
