#include "csv_input.h"

namespace hlx::cli {

namespace {
constexpr std::size_t kBlock = 65536;
}  // namespace

CsvReader::CsvReader(std::FILE* in) : in_(in) { buffer_.reserve(kBlock); }

CsvReader::CsvReader(std::string_view text) : buffer_(text) {}

bool CsvReader::refill() {
    if (!in_) return false;
    // The last character stays: unget() may step back onto it.
    if (at_ > 1) {
        buffer_.erase(0, at_ - 1);
        at_ = 1;
    }
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kBlock);
    const std::size_t n = std::fread(buffer_.data() + kept, 1, kBlock, in_);
    buffer_.resize(kept + n);
    if (n == 0 && std::ferror(in_)) error_ = "the input cannot be read";
    return n > 0;
}

int CsvReader::get() {
    if (at_ >= buffer_.size() && !refill()) return EOF;
    const auto c = static_cast<unsigned char>(buffer_[at_++]);
    if (!started_) {
        started_ = true;
        // A UTF-8 byte order mark at the start is not part of the first field.
        if (c == 0xEF && (at_ + 2 <= buffer_.size() || refill()) && buffer_.compare(at_, 2, "\xBB\xBF") == 0) {
            at_ += 2;
            return get();
        }
    }
    return c;
}

bool CsvReader::fail(long line, const std::string& why) {
    error_ = "line " + std::to_string(line) + ": " + why;
    return false;
}

bool CsvReader::next(CsvRow& row) {
    if (!error_.empty()) return false;
    std::size_t fields = 0;
    auto field = [&]() -> CsvField& {
        if (row.fields.size() <= fields) row.fields.emplace_back();
        return row.fields[fields];
    };
    auto startField = [&] {
        CsvField& f = field();
        f.text.clear();
        f.quoted = false;
    };
    row.line = line_;
    startField();
    bool inQuotes = false, afterQuote = false, rowStarted = false;
    for (int c; (c = get()) != EOF;) {
        if (inQuotes) {
            if (c == '"') {
                const int next = get();
                if (next == '"') {
                    field().text += '"';
                    continue;
                }
                if (next != EOF) unget();
                inQuotes = false;
                afterQuote = true;
                continue;
            }
            if (c == '\n') ++line_;
            field().text += static_cast<char>(c);
            continue;
        }
        if (c == '\r') {
            const int next = get();
            if (next != '\n') {
                if (next != EOF) unget();
                return fail(line_, "a carriage return outside quotes not followed by a line feed");
            }
            c = '\n';
        }
        if (c == '\n') {
            ++line_;
            if (!rowStarted) {
                row.line = line_;
                continue;
            }
            row.fields.resize(fields + 1);
            return true;
        }
        rowStarted = true;
        if (c == ',') {
            ++fields;
            startField();
            afterQuote = false;
            continue;
        }
        if (afterQuote) return fail(line_, "text after the closing quote of a field");
        if (c == '"') {
            if (!field().text.empty()) return fail(line_, "a quote inside an unquoted field");
            inQuotes = true;
            field().quoted = true;
            continue;
        }
        // The run of ordinary characters this one starts goes in at once.
        std::string& text = field().text;
        text += static_cast<char>(c);
        std::size_t end = at_;
        while (end < buffer_.size() && buffer_[end] != ',' && buffer_[end] != '"' && buffer_[end] != '\r' &&
               buffer_[end] != '\n')
            ++end;
        text.append(buffer_, at_, end - at_);
        at_ = end;
    }
    if (!error_.empty()) return false;
    if (inQuotes) return fail(row.line, "a quoted field is not closed at the end of the input");
    if (!rowStarted) return false;
    row.fields.resize(fields + 1);
    return true;
}

std::string readCsvText(const std::string& input, std::vector<CsvRow>& rows) {
    rows.clear();
    CsvReader reader{std::string_view(input)};
    CsvRow row;
    while (reader.next(row)) rows.push_back(row);
    return reader.error();
}

}  // namespace hlx::cli
