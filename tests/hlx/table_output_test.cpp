// hlx's tables: text aligned by display width (a wide character takes two
// columns), control characters escaped in text, quoted in CSV and escaped
// in JSON, and a long table streamed by its known widths.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "display_width.h"
#include "progress_bar.h"
#include "table_output.h"

namespace hlx::cli {
namespace {

std::string written(OutputFormat format, const std::vector<std::vector<Cell>>& rows, std::vector<bool> numeric = {},
                    std::vector<std::size_t> widths = {}) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    TableWriter writer(out, format, {"name", "n"}, std::move(numeric), std::move(widths));
    for (const auto& row : rows) writer.row(row);
    writer.finish();
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST(DisplayWidth, WideCharactersTakeTwoColumnsAndCombiningMarksNone) {
    const struct {
        const char* text;
        std::size_t width;
    } cases[] = {
        {"abc", 3},
        {"caf\xC3\xA9", 4},                      // é, one code point
        {"cafe\xCC\x81", 4},                     // e and U+0301 COMBINING ACUTE ACCENT
        {"\xE6\xBC\xA2\xE5\xAD\x97", 4},          // 漢字, CJK ideographs
        {"\xEA\xB0\x80", 2},                      // 가, Hangul
        {"\xEF\xBC\xA1", 2},                      // Ａ, FULLWIDTH LATIN CAPITAL A
        {"\xEF\xBD\xB1", 1},                      // ｱ, HALFWIDTH KATAKANA A
        {"\xF0\xA0\x80\x80", 2},                  // U+20000, CJK extension B
    };
    for (const auto& c : cases) EXPECT_EQ(displayWidth(c.text), c.width) << c.text;
}

TEST(TableOutput, TextAlignsByDisplayWidth) {
    const std::string text = written(OutputFormat::kText, {{{"\xE6\xBC\xA2\xE5\xAD\x97", false}, {"7", false}},
                                                           {{"abcde", false}, {"12", false}}},
                                     {false, true});
    // "name" is as wide as "abcde" (5 columns), 漢字 takes 4.
    EXPECT_EQ(text, "name    n\n\xE6\xBC\xA2\xE5\xAD\x97    7\nabcde  12\n");
}

TEST(TableOutput, ControlCharactersAreKeptInEveryFormat) {
    const std::vector<std::vector<Cell>> rows = {{{"a\tb\nc\rd\x01\x7F", false}, {"1", false}},
                                                 {{"C1 \xC2\x85 end", false}, {"", true}}};
    EXPECT_EQ(written(OutputFormat::kCsv, rows),
              "name,n\r\n\"a\tb\nc\rd\x01\x7F\",1\r\n\"C1 \xC2\x85 end\",\r\n");
    EXPECT_EQ(written(OutputFormat::kJson, rows, {false, true}),
              "[\n {\"name\": \"a\\tb\\nc\\rd\\u0001\\u007f\", \"n\": 1},\n {\"name\": \"C1 \xC2\x85 end\", \"n\": null}\n]\n");
    EXPECT_EQ(written(OutputFormat::kText, rows),
              "name                n\na\\tb\\nc\\rd\\x01\\x7F  1\nC1 \\x85 end         (null)\n");
}

// Past the rows a table holds, the known widths align it and the rows go
// out as they come: the first and the last row have the same layout.
TEST(TableOutput, ALongTableStreamsAlignedByItsKnownWidths) {
    std::vector<std::vector<Cell>> rows;
    for (std::size_t i = 0; i < TableWriter::kHeldRows + 50; ++i) rows.push_back({{"x", false}, {std::to_string(i), false}});
    const std::string text = written(OutputFormat::kText, rows, {false, true}, {10, 6});
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "name             n\n");
    EXPECT_NE(text.find("\nx                0\n"), std::string::npos);
    EXPECT_NE(text.find("\nx             1049\n"), std::string::npos);
}

TEST(ProgressText, ShowsTheRateAndTheTimeLeft) {
    EXPECT_EQ(progressText("hlx read F", 2000, 10000, 4.0), "hlx read F [######                        ] 2000/10000 500/s 0:16 left");
    EXPECT_EQ(progressText("hlx read F", 1500, 0, 3.0), "hlx read F 1500 500/s");
    EXPECT_NE(progressText("F", 1, 7201, 1.0).find("] 1/7201 1/s 2:00:00 left"), std::string::npos);
}

}  // namespace
}  // namespace hlx::cli
