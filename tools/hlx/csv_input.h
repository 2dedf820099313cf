#pragma once
// Rows of CSV (RFC 4180) read from a stream: fields separated by commas,
// quoted with '"' ("" a quote inside), rows ended by CRLF or LF (also inside
// quotes, as part of the field). A field remembers whether it was quoted so
// that an empty unquoted field can stand for the null value.
#include <cstdio>
#include <string>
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

// Reads every row of `in`; blank lines are skipped. Returns "" or why the
// input is not CSV (with its line), e.g. a quote not closed or text after
// a closing quote; `rows` then holds the rows before the fault.
std::string readCsv(std::FILE* in, std::vector<CsvRow>& rows);
// The same for text in memory.
std::string readCsvText(const std::string& input, std::vector<CsvRow>& rows);

}  // namespace hlx::cli
