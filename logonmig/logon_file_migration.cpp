#include "logon_file_migration.h"

#include <algorithm>
#include <optional>

#include "common_directory.h"
#include "passwords/password_codec.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "quilexit_password_key.h"

namespace hlx::quilexit {

namespace {

constexpr std::string_view kPasswordKeyword = "REMOTE_LOGON_PASSWORD";

enum class LineResult { Kept, Converted, CurrentForm };

bool isBlank(char c) { return std::string_view(passwords::kEntryFileBlanks).find(c) != std::string_view::npos; }

// The old form holds at most 10 characters: always short enough to encode.
std::string currentForm(const std::string& scrambled) {
    return passwords::newScramble(passwords::rirDescramble(scrambled, passwordKey()), passwordKey());
}

struct Parentheses {
    std::size_t open;
    std::size_t close;
};

// The parentheses of the password field at `keyword`, found as the run-time's
// entry reader finds them: the field is the run of words from the keyword's
// word to the first word end where it has met a ")" and as many ")" as "(";
// its value lies between the first "(" after the keyword and the field's last
// ")". Nothing when the field does not end before `end` (the reader would go
// on into the next line, or the rest of the line is a comment).
std::optional<Parentheses> passwordField(const std::string& line, std::size_t keyword, std::size_t end) {
    std::size_t start = keyword;
    while (start > 0 && !isBlank(line[start - 1])) --start;
    long opens = 0, closes = 0;
    for (std::size_t i = start; i <= end; ++i) {
        if (i == end || isBlank(line[i])) {
            if (closes == 0 || opens != closes) continue;
            const auto open = line.find('(', keyword + kPasswordKeyword.size());
            const auto close = line.rfind(')', i - 1);
            if (open == std::string::npos || open >= i || close <= open) return std::nullopt;
            return Parentheses{open, close};
        }
        if (line[i] == '(') ++opens;
        if (line[i] == ')') ++closes;
    }
    return std::nullopt;
}

// The parentheses of `text` that do not pair up: as many "(" or ")" as
// one kind outnumbers the other.
std::string unpairedParentheses(const std::string& text) {
    const auto opens = std::count(text.begin(), text.end(), '(');
    const auto closes = std::count(text.begin(), text.end(), ')');
    return opens > closes ? std::string(static_cast<std::size_t>(opens - closes), '(')
                          : std::string(static_cast<std::size_t>(closes - opens), ')');
}

// Converts an old-form value on a password line in place. The value's
// unpaired parentheses stay after the new form (the run-time reads only its
// 274 digits), so that the field still ends where it ended before.
LineResult migrateLine(std::string& line) {
    const auto keyword = line.find(kPasswordKeyword);
    // The run-time reads nothing after "//" on a line.
    const auto end = std::min(line.find("//"), line.size());
    if (keyword == std::string::npos || keyword >= end) return LineResult::Kept;
    const auto field = passwordField(line, keyword, end);
    if (!field) return LineResult::Kept;
    const auto first = line.find_first_not_of(passwords::kEntryFileBlanks, field->open + 1);
    if (first >= field->close) return LineResult::Kept;  // empty value
    const auto last = line.find_last_not_of(passwords::kEntryFileBlanks, field->close - 1);
    const std::string value = passwords::storedValueAsRead(line.substr(first, last - first + 1));
    if (value.size() > passwords::kOldFormMaxLength) return LineResult::CurrentForm;
    line.replace(first, last - first + 1, currentForm(value) + unpairedParentheses(value));
    return LineResult::Converted;
}

}  // namespace

bool migrateLogonText(const std::string& content, std::string& migrated) {
    migrated.clear();
    std::size_t start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        end = end == std::string::npos ? content.size() : end + 1;
        std::string line = content.substr(start, end - start);
        if (migrateLine(line) == LineResult::CurrentForm) {
            migrated.clear();
            return false;
        }
        migrated += line;
        start = end;
    }
    return true;
}

MigrationOutcome migrateLogonFile(const std::string& path) {
    platform::FileRead read = platform::readFile(path);
    if (read.status == platform::FileRead::kCannotOpen) return MigrationOutcome::NotFound;
    if (read.status == platform::FileRead::kReadFailed) return MigrationOutcome::ReadFailed;
    std::string migrated;
    if (!migrateLogonText(read.content, migrated)) return MigrationOutcome::AlreadyConverted;
    if (platform::saveFile(path, migrated, true) != 0) return MigrationOutcome::WriteFailed;
    return MigrationOutcome::Rewritten;
}

MigrationOutcome runMigration(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return MigrationOutcome::InvalidName;
    const std::string path = locateCommonFile(name);
    if (!platform::fileExists(path)) return MigrationOutcome::NotFound;
    return migrateLogonFile(path);
}

}  // namespace hlx::quilexit
