#pragma once
// Rows of CSV (RFC 4180) read from a stream: fields separated by commas,
// quoted with '"' ("" a quote inside), rows ended by CRLF or LF (also inside
// quotes, as part of the field). A field remembers whether it was quoted so
// that an empty unquoted field can stand for the null value. Every other
// character is kept as it is, control characters inside quotes too (TAB,
// LF, CR).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace hlx::cli {

struct CsvField {
    std::string text;
    bool quoted = false;
};

struct CsvRow {
    std::vector<CsvField> fields;
    long line = 0;  // of its first character, from 1
};

// Reads rows one at a time, holding one block of the input (64 KB) and
// the row being read: a large input never is in memory whole.
class CsvReader {
public:
    explicit CsvReader(std::FILE* in);
    explicit CsvReader(std::string_view text);

    // The next row (blank lines skipped): true; false at the end of the
    // input or on a fault (error() says why, with its line). `row` keeps
    // the room of its fields.
    bool next(CsvRow& row);
    const std::string& error() const { return error_; }

private:
    int get();
    void unget() { --at_; }
    bool refill();
    bool fail(long line, const std::string& why);

    std::FILE* in_ = nullptr;
    std::string buffer_;
    std::size_t at_ = 0;
    long line_ = 1;
    bool started_ = false;
    std::string error_;
};

// Every row of text in memory; returns "" or why it is not CSV (`rows`
// then holds the rows before the fault).
std::string readCsvText(const std::string& input, std::vector<CsvRow>& rows);

}  // namespace hlx::cli
