// FVDCXL_Convert and FVDCXL_Ccsid_To_CodePage at the edges: copy mode, the
// single-byte part of a double-byte code page, shift placement, truncated
// double-byte characters, small targets, pass-through UCS-2, no download on a
// double-byte workstation.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_convert.h"
#include "hlx4cpxl.h"
#include "platform/environment.h"
#include "support/log_file.h"

namespace hlx::test {
namespace {

// Compares the whole message after the program name and time stamp. The log is read afresh on each
// call, and any line can match, also one written earlier in the same process.
bool logHas(const std::string& text) {
    const auto lines = errorLogLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return logText(l) == text; });
}

// "AB", the ideographic blank 0x8140, "C" in 943.
const ByteString kMixed943 = {'A', 'B', 0x81, 0x40, 'C'};
// The same text in EBCDIC: the double-byte blank 0x4040 stands between shift-out 0x0E and shift-in
// 0x0F, which makes 7 bytes out of 5.
const ByteString kMixed930 = {0xC1, 0xC2, 0x0E, 0x40, 0x40, 0x0F, 0xC3};

TEST(ConvertEdgeCases, EqualCodePagesCopy) {
    // The zero byte and 0xE9 show that the text is copied by length and does not stop at a
    // terminator.
    const ByteString text = {'h', 0x00, 0xE9, 'x'};
    const EngineResult r = engineConvert(1252, 1252, text, 4);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, text);
    EXPECT_EQ(r.convertedLength, 4u);
    // Four bytes do not fit a target of three, so copy mode checks the size too. The 0 resolves to
    // 1252 here because the sandbox clears HLX_ANSI_CODEPAGE.
    EXPECT_EQ(engineConvert(0, 1252, text, 3).code, FVDCXL_BUFFER_TOO_SMALL);  // 0 is the ANSI code page
}

TEST(ConvertEdgeCases, DoubleByteToSingleByteUsesTheSingleBytePart) {
    // EBCDIC "A?B" from 930 reads as 290; a converted "?" from a double-byte
    // source counts as an error.
    const ByteString source = {0xC1, 0x6F, 0xC2};
    const EngineResult r = engineConvert(930, 1252, source);
    EXPECT_EQ(r.output, engineConvert(290, 1252, source).output);
    EXPECT_EQ(r.output, (ByteString{'A', '?', 'B'}));
    EXPECT_EQ(r.code, FVDCXL_SOME_NOT_CONVERTED);
    EXPECT_EQ(r.errors, 1u);
    // Offsets count from zero: the question mark is the second byte.
    EXPECT_EQ(r.firstError, 1u);
    EXPECT_TRUE(logHas("CPXL: Converted 3bytes, 1 errors found beginning at offset 1."));
}

TEST(ConvertEdgeCases, WorkstationMixedToEbcdicPlacesShiftBytes) {
    const EngineResult r = engineConvert(943, 930, kMixed943);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, kMixed930);
    const EngineResult back = engineConvert(930, 943, kMixed930);
    EXPECT_EQ(back.code, 0);
    EXPECT_EQ(back.output, kMixed943);
}

TEST(ConvertEdgeCases, SourceEndingInsideADoubleByteCharacter) {
    // 0x81 opens a double-byte character whose second byte is missing. The error offset is that of
    // the lead byte, 1.
    const EngineResult r = engineConvert(943, 930, {'A', 0x81});
    EXPECT_EQ(r.code, FVDCXL_ENDS_INSIDE_DBCS);
    EXPECT_EQ(r.errors, 1u);
    EXPECT_EQ(r.firstError, 1u);
    EXPECT_EQ(engineConvert(943, 13488, {0x81}).code, FVDCXL_ENDS_INSIDE_DBCS);
}

TEST(ConvertEdgeCases, InvalidSecondByteWritesTheSubstituteInOutputOrder) {
    // 0x20 cannot follow the lead byte 0x81; U+FFFD is written big-endian like
    // every other UCS-2 character.
    const EngineResult r = engineConvert(943, 13488, {'A', 0x81, 0x20});
    EXPECT_EQ(r.code, FVDCXL_SOME_NOT_CONVERTED);
    // The bad pair becomes a single substitute character, so three source bytes give two UCS-2
    // characters. The error offset still counts source bytes.
    EXPECT_EQ(r.output, (ByteString{0x00, 0x41, 0xFF, 0xFD}));
    EXPECT_EQ(r.firstError, 1u);
}

TEST(ConvertEdgeCases, TargetOneByteTooSmall) {
    struct Case {
        std::uint32_t from, to;
        ByteString source;
        std::size_t needed;
    };
    // The last number is the exact size needed. For the final case, U+0041 takes one byte and
    // U+3000 takes two plus the two shift bytes, 5 in all; 37 to 13488 doubles two bytes to 4.
    for (const Case& c : {Case{1252, 37, {'a', 'b', 'c'}, 3}, Case{37, 13488, {0xC1, 0xC2}, 4},
                          Case{943, 930, kMixed943, 7}, Case{930, 943, kMixed930, 5},
                          Case{13488, 930, {0x00, 0x41, 0x30, 0x00}, 5}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        EXPECT_EQ(engineConvert(c.from, c.to, c.source, c.needed).code, 0);
        // One byte less must fail even with error counting off.
        EXPECT_EQ(engineConvert(c.from, c.to, c.source, c.needed - 1, false).code, FVDCXL_BUFFER_TOO_SMALL);
    }
    EXPECT_TRUE(logHas("CPXL: A buffer passed to a system call is too small to hold return data."));
}

TEST(ConvertEdgeCases, CountingErrorsReportsTheLengthTheWholeConversionNeeds) {
    // The last argument turns on error counting: the conversion runs on past the full target to
    // measure the whole result, 7 bytes.
    const EngineResult r = engineConvert(943, 930, kMixed943, 4, true);
    EXPECT_EQ(r.code, FVDCXL_BUFFER_TOO_SMALL);
    EXPECT_EQ(r.convertedLength, 7u);
    // Two letters and the shift byte take 3 of the 4 bytes. The double-byte character needs two
    // more and is not split, so only these three bytes are compared.
    EXPECT_EQ(ByteString(r.output.begin(), r.output.begin() + 3), (ByteString{0xC1, 0xC2, 0x0E}));
    EXPECT_GE(r.errors, 1u);

    const EngineResult ucs2 = engineConvert(943, 13488, kMixed943, 3, true);
    EXPECT_EQ(ucs2.code, FVDCXL_BUFFER_TOO_SMALL);
    // Four characters of two bytes each.
    EXPECT_EQ(ucs2.convertedLength, 8u);

    // Without counting the conversion stops at the overflow.
    const EngineResult stopped = engineConvert(943, 930, kMixed943, 4, false);
    EXPECT_EQ(stopped.code, FVDCXL_BUFFER_TOO_SMALL);
    // The length now covers only what was written before the overflow: 0xC1, 0xC2 and the shift
    // byte.
    EXPECT_EQ(stopped.convertedLength, 3u);
}

TEST(ConvertEdgeCases, Ucs2ToUcs2PassesMarkedCharactersUnchanged) {
    // 0xFFFD is also the substitute written for bad input, but here it is source text and must not
    // count as an error.
    const ByteString text = {0x00, 0x41, 0x30, 0x42, 0xFF, 0xFD, 0xD8};  // odd last byte stays behind
    const EngineResult r = engineConvert(13488, 61952, text);
    EXPECT_EQ(r.code, 0);
    // Six of the seven bytes come out, since half a character is not copied.
    EXPECT_EQ(r.output, ByteString(text.begin(), text.end() - 1));
}

TEST(ConvertEdgeCases, MissingTableIsAskedForFromTheHost) {
    const EngineResult r = engineConvert(37, 1250, {0xC1});
    EXPECT_EQ(r.code, FVDCXL_UNSUPPORTED);
    EXPECT_TRUE(logHas("CPXL: No host name configured for TCP/IP was found. Conversion table cannot be downloaded."));
    // The file name is both code pages as four hex digits each: 37 is 0025 and 1250 is 04E2.
    EXPECT_TRUE(logHas("CPXL: File 002504E2.TBL was not found."));
    EXPECT_TRUE(logHas("CPXL: Conversion from code page 37 to code page 1250 unsupported."));
}

TEST(ConvertEdgeCases, DoubleByteWorkstationDoesNotDownload) {
    // With a double-byte ANSI code page the missing file is still logged, but the step that looks
    // for a host is skipped, so its message must be absent.
    platform::setEnv("HLX_ANSI_CODEPAGE", "932");
    EXPECT_EQ(engineConvert(37, 1250, {0xC1}).code, FVDCXL_UNSUPPORTED);
    EXPECT_TRUE(logHas("CPXL: File 002504E2.TBL was not found."));
    EXPECT_FALSE(logHas("CPXL: No host name configured for TCP/IP was found. Conversion table cannot be downloaded."));
}

TEST(ConvertEdgeCases, WorkstationToWorkstationDoubleByteIsUnsupported) {
    // The pair itself is refused: even a plain letter, which needs no double-byte table, does not
    // convert.
    EXPECT_EQ(engineConvert(943, 949, {'A'}).code, FVDCXL_UNSUPPORTED);
}

TEST(ConvertEdgeCases, Code932Against1399ConvertsAs943) {
    const ByteString source = {'A', 0x82, 0xA0, 0x88, 0x9F, 'z'};
    const EngineResult as943 = engineConvert(943, 1399, source);
    // Later checks use this output as their source, so the test stops here if the conversion
    // failed.
    ASSERT_EQ(as943.code, 0);
    EXPECT_EQ(engineConvert(932, 1399, source).output, as943.output);
    // The way back is compared between 932 and 943 only, not with the original text.
    EXPECT_EQ(engineConvert(1399, 932, as943.output).output, engineConvert(1399, 943, as943.output).output);
}

TEST(ConvertEdgeCases, CcsidToCodePageIsTheSameNumber) {
    std::uint32_t codePage = 0;
    EXPECT_EQ(FVDCXL_Ccsid_To_CodePage(5026, &codePage), 0);
    EXPECT_EQ(codePage, 5026u);
    // A null target is reported as a failure and logged with the number asked for.
    EXPECT_EQ(FVDCXL_Ccsid_To_CodePage(5026, nullptr), FVDCXL_INTERNAL_FAILURE);
    EXPECT_TRUE(logHas("CPXL: Error retrieving code page for ccsid 5026."));
}

}  // namespace
}  // namespace hlx::test
