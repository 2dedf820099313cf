#include "hlx4wvc9_cpp.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "base/error_log.h"
#include "base/message_numbers.h"
#include "platform/file_system.h"
#include "platform/private_file.h"
#include "platform/text_file.h"
#include "platform/win_errors.h"

namespace {

constexpr std::array<std::string_view, 8> kEntryKeywords = {
    "DEFINE_USER",      "DEFINE_SERVER",    "DEFINE_FILE",
    "DEFINE_DATAAREA",  "DEFINE_PROGRAM",   "DEFINE_USERSPACE",
    "DEFINE_COMMITMENT_CONTROL", "DEFINE_NLSS_TABLE"};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Appends the blank-separated words of `line` (comment removed) to `words`.
void appendWords(std::string_view line, std::vector<std::string>& words) {
    const std::size_t comment = line.find("//");
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
}

std::ptrdiff_t countOf(const std::string& word, char c) {
    return std::count(word.begin(), word.end(), c);
}

}  // namespace

EntryFileServers::~EntryFileServers() = default;

bool EntryFileServers::holdsEntryKeyword(const std::string& text) {
    for (std::string_view keyword : kEntryKeywords)
        if (text.find(keyword) != std::string::npos) return true;
    return false;
}

int EntryFileServers::loadInputFile() { return loadFile(false); }

int EntryFileServers::loadPrivateInputFile() { return loadFile(true); }

namespace {

// The lines of a file that holds credentials; nothing when it is refused
// (logged). A narrowed mode is logged.
std::optional<hlx::platform::TextFileRead> readCredentialsFile(const std::string& path) {
    using hlx::platform::octalMode;
    auto& log = hlx::diag::errorLog();
    hlx::platform::PrivateFileRead read = hlx::platform::readPrivateFile(path);
    if (read.check.refused()) {
        log.logMessage(hlx::msg::kPrivateFileRefused, {path, hlx::platform::refusalText(read.check, path)});
        return std::nullopt;
    }
    if (read.narrowedFrom != 0 && read.narrowError == 0)
        log.logMessage(hlx::msg::kPrivateFileNarrowed,
                       {path, octalMode(read.narrowedFrom), octalMode(read.narrowedTo)});
    else if (read.narrowedFrom != 0)
        log.logMessage(hlx::msg::kPrivateFileNotNarrowed,
                       {path, octalMode(read.narrowedFrom), std::to_string(read.narrowError)});
    return hlx::platform::linesOf(std::move(read.file));
}

}  // namespace

int EntryFileServers::loadFile(bool holdsCredentials) {
    loadIncomplete_ = false;
    // The file is located before anything is logged: the first use of the
    // common directory (its legacy copy) is for the file, not for the log.
    const std::string path = locateInputFile();
    auto& log = hlx::diag::errorLog();
    if (path.empty()) {
        log.logMessage(hlx::msg::kNoConfigFilePath);
        log.logMessage(hlx::msg::kConfigFileNotLoaded);
        return 1;
    }
    hlx::platform::TextFileRead read;
    if (holdsCredentials) {
        auto credentials = readCredentialsFile(path);
        if (!credentials) {
            loadIncomplete_ = true;
            return 1;
        }
        read = std::move(*credentials);
    } else {
        read = hlx::platform::readTextFile(path);
    }
    if (read.status == hlx::platform::TextFileRead::kCannotOpen) {
        if (read.error == hlx::platform::kWinFileNotFound || read.error == hlx::platform::kWinPathNotFound) return 1;
        loadIncomplete_ = true;
        log.logMessage(hlx::msg::kConfigFileNotOpened, {path});
        log.logMessage(hlx::msg::kConfigFileNotLoaded);
        return 1;
    }
    words_.clear();
    for (const std::string& line : read.lines) appendWords(line, words_);
    cursor_ = 0;
    if (read.status == hlx::platform::TextFileRead::kReadFailed) {
        loadIncomplete_ = true;
        log.logMessage(hlx::msg::kConfigFileReadError, {path});
        return 0;
    }
    return 1;
}

// Keywords contain no blank, so a candidate built word by word holds one
// exactly when one of its words does: only each new word needs testing.
std::string EntryFileServers::getNextEntryKeyword() {
    if (cursor_ >= words_.size()) return {};
    std::string candidate = words_[cursor_];
    bool found = holdsEntryKeyword(candidate);
    while (!found) {
        if (++cursor_ >= words_.size()) return {};
        candidate += ' ';
        candidate += words_[cursor_];
        found = holdsEntryKeyword(words_[cursor_]);
    }
    ++cursor_;
    return candidate;
}

std::string EntryFileServers::getNextValueField() {
    if (cursor_ >= words_.size()) return {};
    std::string candidate = words_[cursor_];
    if (holdsEntryKeyword(candidate)) return {};
    std::ptrdiff_t opens = countOf(candidate, '(');
    std::ptrdiff_t closes = countOf(candidate, ')');
    while (closes == 0 || closes != opens) {
        if (++cursor_ >= words_.size()) return {};
        const std::string& word = words_[cursor_];
        // The entry ended inside an incomplete field: drop the field and
        // leave the cursor on the keyword for getNextEntryKeyword.
        if (holdsEntryKeyword(word)) return {};
        candidate += ' ';
        candidate += word;
        opens += countOf(word, '(');
        closes += countOf(word, ')');
    }
    ++cursor_;
    return candidate;
}

std::string EntryFileServers::getNextValue(const std::string& field) {
    const std::size_t open = field.find('(');
    const std::size_t close = field.rfind(')');
    if (open == std::string::npos || close == std::string::npos || open >= close) return {};
    std::size_t first = open + 1;
    std::size_t last = close;
    while (first < last && isBlank(field[first])) ++first;
    while (last > first && isBlank(field[last - 1])) --last;
    return field.substr(first, last - first);
}
