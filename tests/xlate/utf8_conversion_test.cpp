// UTF-8 (1208) and UTF-16 (1200) through FVDCXL_Convert: malformed UTF-8,
// characters beyond the BMP, unpaired surrogates and small targets, with
// hand-computed bytes (UTF-8 and UTF-16 by their definitions; 37 and 930 by
// IBM's published code points).
#include <gtest/gtest.h>

#include "engine_convert.h"
#include "hlx4cpxl.h"

namespace hlx::test {
namespace {

struct Case {
    const char* what;
    std::uint32_t from, to;
    ByteString source;
    int code;
    ByteString output;
    std::uint32_t errors;
    std::uint32_t firstError;
};

const Case kCases[] = {
    {"e acute to 37", 1208, 37, {'A', 0xC3, 0xA9}, FVDCXL_OK, {0xC1, 0x51}, 0, 0},
    {"a sequence cut short", 1208, 37, {'A', 0xC3}, FVDCXL_SOME_NOT_CONVERTED, {0xC1, 0x3F}, 1, 1},
    {"a stray continuation byte", 1208, 37, {0x80, 'A'}, FVDCXL_SOME_NOT_CONVERTED, {0x3F, 0xC1}, 1, 0},
    {"an overlong slash", 1208, 37, {0xC0, 0xAF}, FVDCXL_SOME_NOT_CONVERTED, {0x3F, 0x3F}, 2, 0},
    {"an encoded surrogate", 1208, 37, {'A', 0xED, 0xA0, 0x80}, FVDCXL_SOME_NOT_CONVERTED, {0xC1, 0x3F, 0x3F, 0x3F},
     3, 1},
    {"beyond the BMP to a host code page", 1208, 37, {0xF0, 0x9F, 0x98, 0x80}, FVDCXL_SOME_NOT_CONVERTED, {0x3F}, 1,
     0},
    {"beyond the BMP to UTF-16", 1208, 1200, {0xF0, 0x9F, 0x98, 0x80}, FVDCXL_OK, {0xD8, 0x3D, 0xDE, 0x00}, 0, 0},
    {"a surrogate pair to UTF-8", 13488, 1208, {0xD8, 0x3D, 0xDE, 0x00}, FVDCXL_OK, {0xF0, 0x9F, 0x98, 0x80}, 0, 0},
    {"an unpaired surrogate", 61952, 1208, {0xD8, 0x3D, 0x00, 0x41}, FVDCXL_SOME_NOT_CONVERTED,
     {0xEF, 0xBF, 0xBD, 0x41}, 1, 0},
    {"kanji to 930", 1208, 930, {'A', 0xE6, 0x97, 0xA5}, FVDCXL_OK, {0xC1, 0x0E, 0x45, 0x62, 0x0F}, 0, 0},
    {"a malformed byte before a kanji", 1208, 930, {'A', 0xFF, 0xE6, 0x97, 0xA5}, FVDCXL_SOME_NOT_CONVERTED,
     {0xC1, 0x0E, 0xFE, 0xFE, 0x45, 0x62, 0x0F}, 1, 1},
    {"930 to UTF-8", 930, 1208, {0xC1, 0x0E, 0x45, 0x62, 0x0F}, FVDCXL_OK, {'A', 0xE6, 0x97, 0xA5}, 0, 0},
    {"37 to UTF-8", 37, 1208, {0xC1, 0x51}, FVDCXL_OK, {'A', 0xC3, 0xA9}, 0, 0},
    {"UTF-16 converts as 13488", 1200, 37, {0x00, 'A', 0x00, 0xE9}, FVDCXL_OK, {0xC1, 0x51}, 0, 0},
};

TEST(Utf8Conversion, CharactersAndMalformedText) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const EngineResult r = engineConvert(c.from, c.to, c.source);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.errors, c.errors);
        if (c.errors > 0) {
            EXPECT_EQ(r.firstError, c.firstError);
        }
    }
}

TEST(Utf8Conversion, SmallTargetsGetWholeCharacters) {
    // "Aé" needs three bytes of UTF-8: with the error outputs the converted
    // length tells so, without them it is what was written (never half an é).
    const EngineResult counted = engineConvert(37, 1208, {0xC1, 0x51}, 2, true);
    EXPECT_EQ(counted.code, FVDCXL_BUFFER_TOO_SMALL);
    EXPECT_EQ(counted.convertedLength, 3u);
    const EngineResult written = engineConvert(37, 1208, {0xC1, 0x51}, 2, false);
    EXPECT_EQ(written.code, FVDCXL_BUFFER_TOO_SMALL);
    EXPECT_EQ(written.output, (ByteString{'A'}));

    const EngineResult toHost = engineConvert(1208, 37, {'A', 0xC3, 0xA9, 'B'}, 2, true);
    EXPECT_EQ(toHost.code, FVDCXL_BUFFER_TOO_SMALL);
    EXPECT_EQ(toHost.convertedLength, 3u);
}

}  // namespace
}  // namespace hlx::test
