#include "table_output.h"

#include <algorithm>

namespace hlx::cli {
namespace {

bool needsQuotes(const std::string& text) {
    for (char c : text)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

void appendCsvCell(std::string& out, const Cell& cell) {
    if (cell.null) return;
    if (cell.text.empty()) {
        out += "\"\"";
    } else if (!needsQuotes(cell.text)) {
        out += cell.text;
    } else {
        out += '"';
        for (char c : cell.text) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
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

// Display width of UTF-8 text: one per character.
std::size_t widthOf(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

const char* kNullText = "(null)";

// "-42.10", "7": what a numeric cell holds, in JSON's form (a cell that is
// not, such as the hex of bytes that are no number, is written as a string).
bool isJsonNumber(const std::string& text) {
    std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0, digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
    if (digits == 0 || (digits > 1 && text[text[0] == '-' ? 1 : 0] == '0')) return false;
    if (i < text.size() && text[i] == '.') {
        std::size_t fraction = 0;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++fraction;
        if (fraction == 0) return false;
    }
    return i == text.size();
}

}  // namespace

bool parseOutputFormat(const std::string& name, OutputFormat& format) {
    if (name == "text") format = OutputFormat::kText;
    else if (name == "csv") format = OutputFormat::kCsv;
    else if (name == "json") format = OutputFormat::kJson;
    else return false;
    return true;
}

TableWriter::TableWriter(std::FILE* out, OutputFormat format, std::vector<std::string> columns,
                         std::vector<bool> numeric)
    : out_(out), format_(format), columns_(std::move(columns)), numeric_(std::move(numeric)) {
    numeric_.resize(columns_.size(), false);
    if (format_ == OutputFormat::kCsv) {
        std::vector<Cell> header;
        for (const auto& name : columns_) header.push_back({name, false});
        row(header);
        rows_ = 0;
    } else if (format_ == OutputFormat::kJson) {
        std::fprintf(out_, "[");
    }
}

void TableWriter::row(const std::vector<Cell>& cells) {
    static const Cell kEmpty;
    auto cell = [&](std::size_t i) -> const Cell& { return i < cells.size() ? cells[i] : kEmpty; };
    switch (format_) {
    case OutputFormat::kText:
        held_.push_back(cells);
        break;
    case OutputFormat::kCsv: {
        line_.clear();
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (i) line_ += ',';
            appendCsvCell(line_, cell(i));
        }
        line_ += "\r\n";
        std::fwrite(line_.data(), 1, line_.size(), out_);
        break;
    }
    case OutputFormat::kJson: {
        std::string text = rows_ ? ",\n {" : "\n {";
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const Cell& c = cell(i);
            const std::string value = c.null ? "null" : numeric_[i] && isJsonNumber(c.text) ? c.text : jsonString(c.text);
            text += (i ? ", " : "") + jsonString(columns_[i]) + ": " + value;
        }
        std::fprintf(out_, "%s}", text.c_str());
        break;
    }
    }
    ++rows_;
}

void TableWriter::finish() {
    if (finished_) return;
    finished_ = true;
    if (format_ == OutputFormat::kJson) {
        std::fprintf(out_, rows_ ? "\n]\n" : "]\n");
        return;
    }
    if (format_ != OutputFormat::kText) return;
    const std::size_t n = columns_.size();
    auto shown = [](const std::vector<Cell>& row, std::size_t i) -> std::string {
        if (i >= row.size()) return "";
        return row[i].null ? kNullText : row[i].text;
    };
    std::vector<std::size_t> width(n);
    for (std::size_t i = 0; i < n; ++i) {
        width[i] = widthOf(columns_[i]);
        for (const auto& row : held_) width[i] = std::max(width[i], widthOf(shown(row, i)));
    }
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string pad(width[i] - widthOf(cells[i]), ' ');
            if (numeric_[i]) text += pad + cells[i];
            else text += cells[i] + (i + 1 < n ? pad : "");
            if (i + 1 < n) text += "  ";
        }
        std::fprintf(out_, "%s\n", text.c_str());
    };
    line(columns_);
    for (const auto& row : held_) {
        std::vector<std::string> cells(n);
        for (std::size_t i = 0; i < n; ++i) cells[i] = shown(row, i);
        line(cells);
    }
    held_.clear();
}

void writeTable(std::FILE* out, const Table& table, OutputFormat format) {
    TableWriter writer(out, format, table.columns);
    for (const auto& row : table.rows) {
        std::vector<Cell> cells;
        cells.reserve(row.size());
        for (const auto& text : row) cells.push_back({text, false});
        writer.row(cells);
    }
    writer.finish();
}

}  // namespace hlx::cli
