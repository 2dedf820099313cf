#include "table_output.h"

#include <algorithm>

namespace hlx::cli {
namespace {

std::string csvCell(const std::string& cell) {
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

}  // namespace

bool parseOutputFormat(const std::string& name, OutputFormat& format) {
    if (name == "text") format = OutputFormat::kText;
    else if (name == "csv") format = OutputFormat::kCsv;
    else if (name == "json") format = OutputFormat::kJson;
    else return false;
    return true;
}

void writeTable(std::FILE* out, const Table& table, OutputFormat format) {
    const std::size_t n = table.columns.size();
    auto cell = [](const std::vector<std::string>& row, std::size_t i) -> const std::string& {
        static const std::string empty;
        return i < row.size() ? row[i] : empty;
    };
    switch (format) {
    case OutputFormat::kText: {
        std::vector<std::size_t> width(n);
        for (std::size_t i = 0; i < n; ++i) {
            width[i] = table.columns[i].size();
            for (const auto& row : table.rows) width[i] = std::max(width[i], cell(row, i).size());
        }
        auto line = [&](const std::vector<std::string>& row) {
            std::string text;
            for (std::size_t i = 0; i < n; ++i) {
                text += cell(row, i);
                if (i + 1 < n) text += std::string(width[i] - cell(row, i).size() + 2, ' ');
            }
            std::fprintf(out, "%s\n", text.c_str());
        };
        line(table.columns);
        for (const auto& row : table.rows) line(row);
        break;
    }
    case OutputFormat::kCsv:
        for (const auto* row = &table.columns;; ) {
            std::string text;
            for (std::size_t i = 0; i < n; ++i) text += (i ? "," : "") + csvCell(cell(*row, i));
            std::fprintf(out, "%s\r\n", text.c_str());
            if (row == &table.columns) {
                if (table.rows.empty()) break;
                row = &table.rows.front();
            } else if (row == &table.rows.back()) {
                break;
            } else {
                ++row;
            }
        }
        break;
    case OutputFormat::kJson: {
        std::fprintf(out, "[");
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            std::string text = r ? ",\n {" : "\n {";
            for (std::size_t i = 0; i < n; ++i)
                text += (i ? ", " : "") + jsonString(table.columns[i]) + ": " + jsonString(cell(table.rows[r], i));
            std::fprintf(out, "%s}", text.c_str());
        }
        std::fprintf(out, table.rows.empty() ? "]\n" : "\n]\n");
        break;
    }
    }
}

}  // namespace hlx::cli
