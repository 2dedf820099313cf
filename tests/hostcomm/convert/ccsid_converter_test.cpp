/*
 * Checks the conversion of text between code pages against a fake library that records each call
 * and answers as the test tells it to. The converter first leaves equal code pages alone, then
 * swaps certain pairs for others, makes its work buffer large enough, calls the library and either
 * hands back the result or logs and raises an exception. The fake keeps a reference to a state
 * object owned by the test, so that object must outlive the converter, and a change to it takes
 * effect on the next call. The pair and CCSID rules are also checked on their own, without a
 * converter.
 */
#include "convert/ccsid_converter.h"

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "convert/code_page_rules.h"
#include "convert/conversion_failure.h"
#include "hostcomm/convert/fake_conversion_library.h"
#include "support/log_file.h"

namespace hlx {
namespace {

using test::FakeConversionLibrary;
using test::FakeLibraryState;

class CcsidConverterTest : public ::testing::Test {
protected:
    // Declared before the converter, because members are built in this order and destroyed in
    // reverse: the fake library refers to this object throughout its life.
    FakeLibraryState state;
    CcsidConverter converter{std::make_unique<FakeConversionLibrary>(state)};
};

TEST(CodePageRules, SubstitutedPairs) {
    struct Case {
        CodePagePair given, asked;
    };
    // Each row holds the given pair and the pair asked of the library. The rule looks at both ends
    // and at the direction: 290 to 932 becomes 37 to 1252, but 932 to 290 stays, and 500 is left
    // alone when both sides are 500.
    const Case cases[] = {
        {{290, 932}, {37, 1252}},  {{500, 932}, {500, 437}}, {{932, 500}, {437, 500}},
        {{500, 936}, {500, 437}},  {{936, 500}, {437, 500}}, {{1253, 500}, {1253, 37}},
        {{500, 1253}, {37, 1253}}, {{932, 290}, {932, 290}}, {{290, 1252}, {290, 1252}},
        {{37, 1252}, {37, 1252}},  {{500, 500}, {500, 500}}, {{437, 932}, {437, 932}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(substituteCodePages(c.given), c.asked) << c.given.from << "->" << c.given.to;
}

TEST(CodePageRules, ReportedCcsid) {
    EXPECT_EQ(reportedCcsid(930), 5026u);
    EXPECT_EQ(reportedCcsid(939), 5035u);
    EXPECT_EQ(reportedCcsid(1252), 1252u);
    // A value that is already mapped passes through unchanged.
    EXPECT_EQ(reportedCcsid(5026), 5026u);
}

TEST_F(CcsidConverterTest, EqualCodePagesCallNoLibrary) {
    std::string text = "abc";
    // 1252 is the workstation code page the fake reports by default, so source and target are
    // equal here too.
    converter.convertToCcsid(text, 1252);
    converter.convertCcsidToCcsid(text, 37, 37);
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(state.calls.empty());
}

TEST_F(CcsidConverterTest, DirectionsAndSubstitutionReachTheLibrary) {
    // Each pass adds one pair of brackets. As the text is replaced in place, the three calls end
    // in three nested pairs.
    state.map = [](const std::string& s) { return "<" + s + ">"; };
    std::string text = "ab";
    converter.convertToCcsid(text, 37);
    EXPECT_EQ(text, "<ab>");
    converter.convertFromCcsid(text, 500);
    converter.convertCcsidToCcsid(text, 290, 932);
    ASSERT_EQ(state.calls.size(), 3u);
    EXPECT_EQ(state.calls[0].pair, (CodePagePair{1252, 37}));
    EXPECT_EQ(state.calls[1].pair, (CodePagePair{500, 1252}));
    // The pair 290 to 932 arrives already substituted.
    EXPECT_EQ(state.calls[2].pair, (CodePagePair{37, 1252}));
    EXPECT_EQ(text, "<<<ab>>>");
}

// A source of n bytes needs 2n + 1. For 100 bytes that is 201, which the 257 on offer covers; 300
// bytes need 601, and the single byte after that still gets the 601.
TEST_F(CcsidConverterTest, WorkBufferGrowsToTwiceTheSourceAndNeverShrinks) {
    EXPECT_EQ(converter.workBufferSize(), CcsidConverter::kInitialWorkBufferSize);
    converter.convert(std::string(100, 'x'), 1252, 37);
    EXPECT_EQ(state.calls.back().targetSize, 257u);
    converter.convert(std::string(300, 'x'), 1252, 37);
    EXPECT_EQ(state.calls.back().targetSize, 601u);
    converter.convert("x", 1252, 37);
    EXPECT_EQ(state.calls.back().targetSize, 601u);
}

// The returned view points into the converter's own work buffer and is passed back as the next
// source. Growing the buffer must not lose these 400 bytes before they have been converted.
TEST_F(CcsidConverterTest, SourceInsideTheWorkBufferSurvivesGrowth) {
    state.map = [](const std::string& s) { return s + s; };
    std::string_view result = converter.convert(std::string(200, 'y'), 1252, 37);
    ASSERT_EQ(result.size(), 400u);
    result = converter.convert(result, 37, 1252);  // 400 bytes need 801
    EXPECT_EQ(result, std::string(800, 'y'));
}

TEST_F(CcsidConverterTest, WorkstationCcsidReportsDoubleByteCodePagesAsCcsids) {
    // Both converters share this state, yet the first still answers 1252 below: the code page is
    // read when a converter is built and then kept.
    state.codePage = 930;
    CcsidConverter japanese{std::make_unique<FakeConversionLibrary>(state)};
    EXPECT_EQ(japanese.workstationCcsid(), 5026);
    EXPECT_EQ(converter.workstationCcsid(), 1252);
}

// The library's return codes as the converter raises and logs them.
TEST(ConversionReturnCodes, EachCodeRaisesItsExceptionAndLogsItsText) {
    struct Case {
        int rc;
        bool nls;
        bool unsupported;  // DdmUnsupportedCcsid, else DdmTranslationFailure
        int errorId;
        std::string logged;
    };
    const std::string msg200 = "Code page conversion failed: 3 characters could not be converted, the first at position 7.";
    // The 200 texts take their 3 and 7 from the failure counts set below. For the unsupported
    // pairs the nls flag only adds the sentence that points to a further message, and their error
    // id is 0.
    const Case cases[] = {
        {6, true, false, 200, msg200},
        {4014, true, false, 200, msg200},
        {6107, false, false, 200, msg200},
        {111, false, false, 200, msg200},
        {kConvertedLengthOverrun, false, false, 200, msg200},
        {8, false, false, 202, "The code page conversion service reported an error (return code 8); the string was not converted."},
        {6101, false, true, 0, "The conversion from code page 500 to 437 is not supported."},
        {6101, true, true, 0, "The conversion from code page 500 to 437 is not supported. See Tekaxis Message TKXNL0101."},
        {6103, false, true, 0, "Conversion table for converting from code page 500 to 437 was not found."},
        {6103, true, true, 0, "Conversion table for converting from code page 500 to 437 was not found. See Tekaxis Message TKXNL0103."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rc " + std::to_string(c.rc));
        FakeLibraryState state;
        // An overrun is no return code of the library. The fake reports success but claims 100000
        // bytes, more than the buffer holds, and the converter has to notice this itself.
        state.returnCode = c.rc == kConvertedLengthOverrun ? 0 : c.rc;
        state.reportedLengthOverride = c.rc == kConvertedLengthOverrun ? 100000 : 0;
        state.hostAccessNls = c.nls;
        state.failureCounts = {3, 7, 0};
        CcsidConverter converter{std::make_unique<FakeConversionLibrary>(state)};
        if (c.rc == kConvertedLengthOverrun) state.map = [](const std::string&) { return std::string(); };
        std::string text = "abc";
        try {
            converter.convertCcsidToCcsid(text, 500, 932);  // asked as 500 -> 437
            ADD_FAILURE() << "no exception";
        } catch (const DdmUnsupportedCcsid& e) {
            EXPECT_TRUE(c.unsupported);
            EXPECT_EQ(e.text(), c.logged);
            EXPECT_EQ(e.errorId(), c.errorId);
        } catch (const DdmTranslationFailure& e) {
            EXPECT_FALSE(c.unsupported);
            EXPECT_EQ(e.errorId(), c.errorId);
            if (c.rc == kConvertedLengthOverrun) {
                // Only the start of the text is compared, because the fake fills in the failure
                // counts only with a non-zero return code. The continue also skips the two checks
                // after the try block.
                EXPECT_EQ(e.text().rfind("Code page conversion failed", 0), 0u);
                continue;
            }
        }
        // A failed conversion must leave the caller's text as it was.
        EXPECT_EQ(text, "abc");
        EXPECT_EQ(test::logText(test::errorLogLines().back()), c.logged);
    }
}

}  // namespace
}  // namespace hlx
