#include "csv_input.h"

namespace hlx::cli {

std::string readCsv(std::FILE* stream, std::vector<CsvRow>& rows) {
    rows.clear();
    std::string input;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stream)) > 0;) input.append(chunk, n);
    if (std::ferror(stream)) return "the input cannot be read";
    return readCsvText(input, rows);
}

std::string readCsvText(const std::string& input, std::vector<CsvRow>& rows) {
    rows.clear();
    // A UTF-8 byte order mark at the start is not part of the first field.
    std::size_t at = input.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    auto get = [&]() -> int { return at < input.size() ? static_cast<unsigned char>(input[at++]) : EOF; };
    auto unget = [&] { --at; };
    long line = 1;
    CsvRow row;
    CsvField field;
    bool inQuotes = false, afterQuote = false, rowStarted = false;
    row.line = line;
    auto endField = [&] {
        row.fields.push_back(std::move(field));
        field = CsvField{};
        afterQuote = false;
    };
    auto endRow = [&] {
        if (rowStarted) {
            endField();
            rows.push_back(std::move(row));
        }
        row = CsvRow{};
        rowStarted = false;
        row.line = line;
    };
    for (int c; (c = get()) != EOF;) {
        if (inQuotes) {
            if (c == '"') {
                const int next = get();
                if (next == '"') {
                    field.text += '"';
                    continue;
                }
                if (next != EOF) unget();
                inQuotes = false;
                afterQuote = true;
                continue;
            }
            if (c == '\n') ++line;
            field.text += static_cast<char>(c);
            continue;
        }
        if (c == '\r') {
            const int next = get();
            if (next != '\n') {
                if (next != EOF) unget();
                return "line " + std::to_string(line) + ": a carriage return outside quotes not followed by a line feed";
            }
            c = '\n';
        }
        if (c == '\n') {
            ++line;
            endRow();
            continue;
        }
        rowStarted = true;
        if (c == ',') {
            endField();
            continue;
        }
        if (afterQuote) return "line " + std::to_string(line) + ": text after the closing quote of a field";
        if (c == '"') {
            if (!field.text.empty()) return "line " + std::to_string(line) + ": a quote inside an unquoted field";
            inQuotes = true;
            field.quoted = true;
            continue;
        }
        // The run of ordinary characters this one starts goes in at once.
        std::size_t end = at;
        while (end < input.size() && input[end] != ',' && input[end] != '"' && input[end] != '\r' && input[end] != '\n') ++end;
        field.text.append(input, at - 1, end - at + 1);
        at = end;
    }
    if (inQuotes) return "line " + std::to_string(row.line) + ": a quoted field is not closed at the end of the input";
    endRow();
    return "";
}

}  // namespace hlx::cli
