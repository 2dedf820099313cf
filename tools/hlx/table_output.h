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
};

void writeTable(std::FILE* out, const Table& table, OutputFormat format);

// One cell of a streamed row: its text, or the null value.
struct Cell {
    std::string text;
    bool null = false;
};

// Writes a table row by row: CSV and JSON as the rows come, text (which
// aligns its columns) at finish. The cells of numeric columns are JSON
// numbers when they are numbers, and are right-aligned in text. A null
// cell is JSON null, an empty unquoted CSV cell (an empty text is "") and
// "(null)" in text.
class TableWriter {
public:
    TableWriter(std::FILE* out, OutputFormat format, std::vector<std::string> columns,
                std::vector<bool> numeric = {});
    void row(const std::vector<Cell>& cells);
    void finish();

private:
    std::FILE* out_;
    OutputFormat format_;
    std::vector<std::string> columns_;
    std::vector<bool> numeric_;
    std::vector<std::vector<Cell>> held_;  // text: rows until finish
    std::size_t rows_ = 0;
    bool finished_ = false;
    std::string line_;  // the row being written, its room kept
};

}  // namespace hlx::cli
