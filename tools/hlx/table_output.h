#pragma once
// A result that is a table, written as aligned text, CSV (RFC 4180) or a
// JSON array of objects.
#include <cstdio>
#include <string>
#include <vector>

namespace hlx::cli {

enum class OutputFormat { kText, kCsv, kJson };

// "text", "csv" or "json"; false for anything else.
bool parseOutputFormat(const std::string& name, OutputFormat& format);

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;  // each as many cells as columns
    std::vector<bool> numeric = {};              // columns whose cells are numbers (JSON numbers, right-aligned)
};

void writeTable(std::FILE* out, const Table& table, OutputFormat format);

// One cell of a streamed row: its text, or the null value.
struct Cell {
    std::string text;
    bool null = false;
};

// Writes a table row by row. The cells of numeric columns are JSON numbers
// when they are numbers, and are right-aligned in text. A null cell is JSON
// null, an empty unquoted CSV cell (an empty text is "") and "(null)" in
// text. Every character of a cell is kept: CSV quotes a cell holding a
// control character, JSON escapes it, text shows it escaped (\t, \n, \r,
// \xHH). Text aligns its columns by display width (a wide character takes
// two columns): a table of up to kHeldRows rows by its cells; a longer one
// by `widths` (the widest a column's cells can be, known beforehand, e.g.
// from a record format) or the widest of the first rows, streamed from
// then on, so that memory holds no more than those rows.
class TableWriter {
public:
    static constexpr std::size_t kHeldRows = 1000;

    TableWriter(std::FILE* out, OutputFormat format, std::vector<std::string> columns, std::vector<bool> numeric = {},
                std::vector<std::size_t> widths = {});
    void row(const std::vector<Cell>& cells);
    void finish();

private:
    void writeTextRow(const std::vector<std::string>& cells);
    void releaseHeldRows();

    std::FILE* out_;
    OutputFormat format_;
    std::vector<std::string> columns_;
    std::vector<bool> numeric_;
    std::vector<std::size_t> widths_;
    std::vector<std::vector<std::string>> held_;  // text: the first rows, shown and escaped
    bool streaming_ = false;
    std::size_t rows_ = 0;
    bool finished_ = false;
    std::string line_;  // the row being written, its room kept
    std::vector<std::string> shown_;
};

// The text a cell shows in the text format: control characters escaped.
void appendShownText(std::string& out, const std::string& text);

}  // namespace hlx::cli
