#include "table_output.h"

#include <algorithm>

#include "display_width.h"

namespace hlx::cli {
namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// U+0080 to U+0099, the C1 controls, start with 0xC2 in UTF-8.
bool isC1Control(const std::string& text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

bool needsQuotes(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ',' || c == '"' || isControl(c) || isC1Control(text, i)) return true;
    }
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

void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (isControl(c)) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

const char* kNullText = "(null)";

// "-42.10", "7": what a numeric cell holds, in JSON's form (a cell that is
// not, such as the hex of bytes that are no number, is written as a string).
bool isJsonNumber(const std::string& text) {
    std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0, digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
    // JSON allows no leading zeros: "007" is refused, while "0" and "-0.50" pass with their single
    // digit before the point.
    if (digits == 0 || (digits > 1 && text[text[0] == '-' ? 1 : 0] == '0')) return false;
    if (i < text.size() && text[i] == '.') {
        std::size_t fraction = 0;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++fraction;
        if (fraction == 0) return false;
    }
    // Anything left over, such as the exponent in "1e5" or a trailing space, makes it a string.
    return i == text.size();
}

}  // namespace

void appendShownText(std::string& out, const std::string& text) {
    // Most cells hold no control character: they go in whole.
    std::size_t plain = 0;
    while (plain < text.size() && !isControl(static_cast<unsigned char>(text[plain])) &&
           static_cast<unsigned char>(text[plain]) != 0xC2)
        ++plain;
    out.append(text, 0, plain);
    for (std::size_t i = plain; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (isControl(c) || isC1Control(text, i)) {
            // C0, DEL and the C1 controls (U+0080 to U+009F).
            const unsigned code = c == 0xC2 ? static_cast<unsigned char>(text[++i]) : c;
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
}

bool parseOutputFormat(const std::string& name, OutputFormat& format) {
    if (name == "text") format = OutputFormat::kText;
    else if (name == "csv") format = OutputFormat::kCsv;
    else if (name == "json") format = OutputFormat::kJson;
    else return false;
    return true;
}

TableWriter::TableWriter(std::FILE* out, OutputFormat format, std::vector<std::string> columns,
                         std::vector<bool> numeric, std::vector<std::size_t> widths)
    : out_(out), format_(format), columns_(std::move(columns)), numeric_(std::move(numeric)), widths_(std::move(widths)) {
    numeric_.resize(columns_.size(), false);
    widths_.resize(columns_.size(), 0);
    if (format_ == OutputFormat::kCsv) {
        std::vector<Cell> header;
        for (const auto& name : columns_) header.push_back({name, false});
        row(header);
        rows_ = 0;
    } else if (format_ == OutputFormat::kJson) {
        std::fputs("[", out_);
    } else {
        held_.push_back(columns_);
    }
}

void TableWriter::writeTextRow(const std::vector<std::string>& cells) {
    line_.clear();
    const std::size_t n = columns_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& cell = i < cells.size() ? cells[i] : std::string();
        const std::size_t width = displayWidth(cell);
        const std::size_t pad = widths_[i] > width ? widths_[i] - width : 0;
        if (numeric_[i]) {
            line_.append(pad, ' ');
            line_ += cell;
        } else {
            line_ += cell;
            if (i + 1 < n) line_.append(pad, ' ');
        }
        if (i + 1 < n) line_ += "  ";
    }
    line_ += '\n';
    std::fwrite(line_.data(), 1, line_.size(), out_);
}

void TableWriter::releaseHeldRows() {
    for (const auto& row : held_)
        for (std::size_t i = 0; i < columns_.size() && i < row.size(); ++i)
            widths_[i] = std::max(widths_[i], displayWidth(row[i]));
    for (const auto& row : held_) writeTextRow(row);
    held_.clear();
    held_.shrink_to_fit();
}

void TableWriter::row(const std::vector<Cell>& cells) {
    static const Cell kEmpty;
    auto cell = [&](std::size_t i) -> const Cell& { return i < cells.size() ? cells[i] : kEmpty; };
    switch (format_) {
    case OutputFormat::kText: {
        shown_.resize(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            shown_[i].clear();
            if (cell(i).null) shown_[i] = kNullText;
            else appendShownText(shown_[i], cell(i).text);
        }
        if (streaming_) {
            writeTextRow(shown_);
        } else if (held_.size() <= kHeldRows) {
            held_.push_back(shown_);
        } else {
            // Past the rows held: their widths and the known ones stay.
            releaseHeldRows();
            streaming_ = true;
            writeTextRow(shown_);
        }
        break;
    }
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
        line_ = rows_ ? ",\n {" : "\n {";
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const Cell& c = cell(i);
            if (i) line_ += ", ";
            appendJsonString(line_, columns_[i]);
            line_ += ": ";
            if (c.null) line_ += "null";
            else if (numeric_[i] && isJsonNumber(c.text)) line_ += c.text;
            else appendJsonString(line_, c.text);
        }
        line_ += '}';
        std::fwrite(line_.data(), 1, line_.size(), out_);
        break;
    }
    }
    ++rows_;
}

void TableWriter::finish() {
    if (finished_) return;
    finished_ = true;
    if (format_ == OutputFormat::kJson) {
        std::fputs(rows_ ? "\n]\n" : "]\n", out_);
        return;
    }
    if (format_ == OutputFormat::kText && !streaming_) {
        // Every row held: aligned by what they hold.
        std::fill(widths_.begin(), widths_.end(), 0);
        releaseHeldRows();
    }
}

void writeTable(std::FILE* out, const Table& table, OutputFormat format) {
    TableWriter writer(out, format, table.columns, table.numeric);
    std::vector<Cell> cells;
    for (const auto& row : table.rows) {
        cells.clear();
        for (const auto& text : row) cells.push_back({text, false});
        writer.row(cells);
    }
    writer.finish();
}

}  // namespace hlx::cli
