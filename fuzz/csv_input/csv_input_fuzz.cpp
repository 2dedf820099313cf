// Random bytes as CSV text for hlx's reader. The rows it read, written back
// with every field quoted (a quote doubled) and LF row ends, read back as
// the same rows of the same fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "csv_input.h"

using hlx::cli::CsvRow;

namespace {

std::string quotedText(const std::vector<CsvRow>& rows) {
    std::string out;
    for (const CsvRow& row : rows) {
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            if (i > 0) out += ',';
            out += '"';
            for (const char c : row.fields[i].text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += '"';
        }
        out += '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<CsvRow> rows;
    (void)hlx::cli::readCsvText(std::string(reinterpret_cast<const char*>(data), size), rows);
    std::vector<CsvRow> again;
    if (!hlx::cli::readCsvText(quotedText(rows), again).empty() || again.size() != rows.size()) __builtin_trap();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (again[r].fields.size() != rows[r].fields.size()) __builtin_trap();
        for (std::size_t f = 0; f < rows[r].fields.size(); ++f)
            if (again[r].fields[f].text != rows[r].fields[f].text) __builtin_trap();
    }
    return 0;
}
