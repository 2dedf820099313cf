#pragma once
// Rewriting a logon file so that every password stored in the old scrambled
// form is stored in the current form. The file is rewritten only when no
// password in the current form is met; a file holding one is left exactly as
// it is, since it was converted already (or written by the run-time).
#include <string>

namespace hlx::quilexit {

enum class MigrationOutcome {
    Rewritten,         // written back (converted lines replaced), owner-only
    AlreadyConverted,  // a current-form value was met: the file is untouched
    NotFound,          // the file cannot be opened for reading: nothing done
    ReadFailed,        // the file could not be read to its end: nothing done
    WriteFailed,       // the new content could not be written: the old file stays
    InvalidName,       // the name is a path, not a file name: nothing done
};

// The new content of a logon file, line by line, each line with its line end
// as read; false when a current-form value was met (content then unusable).
// A value is found and trimmed as the run-time's entry reader reads it.
bool migrateLogonText(const std::string& content, std::string& migrated);

// Migrates the file `path`. The new content goes to a new file in the same
// folder that replaces the old one only when it is complete (a symbolic link
// is followed; in a folder that forbids new files the file is rewritten in
// place, carefully); it ends with mode 0600.
MigrationOutcome migrateLogonFile(const std::string& path);

// The program: `name` is a file name in the common directory.
MigrationOutcome runMigration(const std::string& name);

}  // namespace hlx::quilexit
