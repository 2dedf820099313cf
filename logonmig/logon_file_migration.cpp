#include "logon_file_migration.h"

#include "common_directory.h"
#include "passwords/password_codec.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "quilexit_password_key.h"

namespace hlx::quilexit {

namespace {

constexpr std::string_view kPasswordKeyword = "REMOTE_LOGON_PASSWORD";

enum class LineResult { Kept, Converted, CurrentForm };

bool startsAsComment(const std::string& line) {
    const auto first = line.find_first_not_of(' ');
    return first != std::string::npos && line.compare(first, 2, "//") == 0;
}

// The old form holds at most 10 characters: always short enough to encode.
std::string currentForm(const std::string& scrambled) {
    return passwords::newScramble(passwords::rirDescramble(scrambled, passwordKey()), passwordKey());
}

// Converts an old-form value on a password line in place.
LineResult migrateLine(std::string& line) {
    const auto keyword = line.find(kPasswordKeyword);
    if (keyword == std::string::npos || startsAsComment(line)) return LineResult::Kept;
    const auto open = line.find('(', keyword + kPasswordKeyword.size());
    if (open == std::string::npos) return LineResult::Kept;
    const auto close = line.find(')', open + 1);
    if (close == std::string::npos) return LineResult::Kept;
    const auto first = line.find_first_not_of(' ', open + 1);
    if (first == std::string::npos || first >= close) return LineResult::Kept;  // empty value
    const auto last = line.find_last_not_of(' ', close - 1);
    const std::string value = line.substr(first, last - first + 1);
    if (value.size() > passwords::kOldFormMaxLength) return LineResult::CurrentForm;
    line.replace(first, value.size(), currentForm(value));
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
    auto content = platform::readWholeFile(path);
    if (!content) return MigrationOutcome::NotFound;
    std::string migrated;
    if (!migrateLogonText(*content, migrated)) return MigrationOutcome::AlreadyConverted;
    if (platform::writeFileAtomically(path, migrated, true) != 0) return MigrationOutcome::WriteFailed;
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
