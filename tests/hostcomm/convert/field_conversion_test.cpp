#include "convert/field_conversion.h"

#include <gtest/gtest.h>

#include "base/message_text.h"
#include "hostcomm/convert/fake_conversion_library.h"
#include "support/log_file.h"

namespace hlx {
namespace {

using test::FakeConversionLibrary;
using test::FakeLibraryState;

// Upper-cases as its "conversion", so that converted bytes are visible, and
// writes the blank as '@' (the EBCDIC blank 0x40).
std::string upper(const std::string& s) {
    std::string out = s;
    for (auto& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == ' ') c = '@';
    }
    return out;
}

class FieldConversionTest : public ::testing::Test {
protected:
    FieldConversionTest() { state.map = upper; }
    FakeLibraryState state;
    CcsidConverter converter{std::make_unique<FakeConversionLibrary>(state)};
};

TEST_F(FieldConversionTest, BlankPaddedFields) {
    struct Case {
        std::string field;  // contents of the field, NUL included where it ends the text
        std::size_t fieldLength;
        std::function<std::string(const std::string&)> map;
        FieldOutcome rc;
        std::string expected;  // the first fieldLength bytes afterwards
    };
    const auto doubled = [](const std::string& s) { return upper(s) + std::string(s.size(), '@'); };
    const auto longer = [](const std::string& s) { return upper(s) + "!"; };
    const Case cases[] = {
        {std::string("ab\0zzz", 6), 5, upper, FieldOutcome::kConverted, "AB@@@"},             // shorter: padded
        {"abcde", 5, upper, FieldOutcome::kConverted, "ABCDE"},                                // exact
        {"abcdefgh", 5, upper, FieldOutcome::kConverted, "ABCDE"},                             // text cut at the field
        {std::string("\0bcde", 5), 5, upper, FieldOutcome::kConverted, std::string("\0bcde", 5)},  // empty text: unchanged
        {std::string("ab\0de", 5), 5, doubled, FieldOutcome::kConverted, "AB@@@"},             // longer by pads only
        {"abcde", 5, longer, FieldOutcome::kTooLong, "abcde"},                               // longer: unchanged
        {"abc", 0, upper, FieldOutcome::kConverted, "abc"},                                    // no field
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        state.map = c.map;
        std::string buffer = c.field;
        buffer.resize(std::max(buffer.size(), c.fieldLength) + 3, '#');
        EXPECT_EQ(convertBlankPaddedField(converter, buffer.data(), c.fieldLength, 1252, 37), c.rc);
        EXPECT_EQ(buffer.substr(0, c.fieldLength), c.expected.substr(0, c.fieldLength));
        EXPECT_EQ(buffer.substr(buffer.size() - 3), "###");  // nothing written past the field
    }
}

TEST_F(FieldConversionTest, BlankPaddedFieldWithEqualCodePagesIsOnlyPadded) {
    char field[6] = {'a', 'b', 0, 'x', 'x', '#'};
    EXPECT_EQ(convertBlankPaddedField(converter, field, 5, 37, 37), FieldOutcome::kConverted);
    EXPECT_EQ(std::string(field, 6), "ab\x40\x40\x40#");
    // The library was asked for the blank of 37 only, once.
    ASSERT_EQ(state.calls.size(), 1u);
    EXPECT_EQ(state.calls[0].source, " ");
    EXPECT_EQ(convertBlankPaddedField(converter, field, 5, 37, 37), FieldOutcome::kConverted);
    EXPECT_EQ(state.calls.size(), 1u);
}

TEST_F(FieldConversionTest, StringInPlace) {
    char buffer[8] = "abc";
    EXPECT_EQ(convertStringInPlace(converter, buffer, sizeof buffer, 1252, 37), FieldOutcome::kConverted);
    EXPECT_STREQ(buffer, "ABC");
    // A buffer the size of the string has no room for the terminator.
    char exact[3] = {'a', 'b', 'c'};
    EXPECT_EQ(convertStringInPlace(converter, exact, 3, 1252, 37), FieldOutcome::kTooLong);
    EXPECT_EQ(std::string(exact, 3), "abc");
    // A result that outgrows the buffer leaves it unchanged.
    state.map = [](const std::string& s) { return s + s + s; };
    char small[8] = "abc";
    EXPECT_EQ(convertStringInPlace(converter, small, sizeof small, 1252, 37), FieldOutcome::kTooLong);
    EXPECT_STREQ(small, "abc");
}

TEST_F(FieldConversionTest, StringCountedStoresTheLengthAlways) {
    char buffer[8] = "abcd";
    std::size_t length = 99;
    EXPECT_EQ(convertStringCounted(converter, buffer, sizeof buffer, length, 37, 1252), FieldOutcome::kConverted);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(buffer, 5), std::string("ABCD\0", 5));  // bytes only, old NUL stays
    state.map = [](const std::string& s) { return s + s; };
    char tight[8] = "abcd";
    EXPECT_EQ(convertStringCounted(converter, tight, sizeof tight, length, 37, 1252), FieldOutcome::kTooLong);
    EXPECT_EQ(length, 8u);
    EXPECT_STREQ(tight, "abcd");
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(convertStringCounted(converter, unterminated, 4, length, 37, 1252), FieldOutcome::kTooLong);
    EXPECT_EQ(length, 4u);
}

TEST_F(FieldConversionTest, PureDoubleByteToEbcdicStripsTheShiftBytes) {
    state.map = [](const std::string& s) { return "\x0E" + upper(s) + "\x0F"; };
    char buffer[5] = "abcd";
    EXPECT_EQ(pureDbcsToEbcdic(converter, buffer, 4, 930), FieldOutcome::kConverted);
    EXPECT_STREQ(buffer, "ABCD");
    EXPECT_EQ(state.calls.back().pair, (CodePagePair{1252, 930}));
    // Empty input gives an empty result: nothing to do.
    state.map = [](const std::string&) { return std::string(); };
    EXPECT_EQ(pureDbcsToEbcdic(converter, buffer, 0, 930), FieldOutcome::kConverted);
}

TEST_F(FieldConversionTest, PureDoubleByteToEbcdicRefusesUnframedResults) {
    const std::function<std::string(const std::string&)> maps[] = {
        upper,                                                           // no shift bytes
        [](const std::string& s) { return "\x0E" + s + "\x0F\x40"; },  // one byte too many
        [](const std::string& s) { return "\x0F" + s + "\x0E"; },      // shift bytes swapped
    };
    for (const auto& map : maps) {
        state.map = map;
        char buffer[5] = "abcd";
        EXPECT_EQ(pureDbcsToEbcdic(converter, buffer, 4, 930), FieldOutcome::kNotPureDbcs);
        EXPECT_STREQ(buffer, "abcd");
        EXPECT_EQ(test::logText(test::errorLogLines().back()), diag::messageText(118));
    }
}

TEST_F(FieldConversionTest, PureDoubleByteFromEbcdicFramesTheSource) {
    state.map = [](const std::string& s) { return upper(s.substr(1, s.size() - 2)); };
    char buffer[5] = "abcd";
    EXPECT_EQ(pureDbcsFromEbcdic(converter, buffer, 4, 930), FieldOutcome::kConverted);
    EXPECT_STREQ(buffer, "ABCD");
    EXPECT_EQ(state.calls.back().source, "\x0E" "abcd" "\x0F");
    EXPECT_EQ(state.calls.back().pair, (CodePagePair{930, 1252}));

    state.map = [](const std::string& s) { return s; };  // keeps the shift bytes: 2 too long
    char again[5] = "abcd";
    EXPECT_EQ(pureDbcsFromEbcdic(converter, again, 4, 930), FieldOutcome::kNotPureDbcs);
    EXPECT_STREQ(again, "abcd");
    EXPECT_EQ(test::logText(test::errorLogLines().back()), diag::messageText(119));
}

}  // namespace
}  // namespace hlx
