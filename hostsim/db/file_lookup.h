#pragma once
// Finding a file, and a member of it, by the names a job gives: a library,
// `*LIBL` (the job's library list) or `*CURLIB` (its current library, none
// when it has none), QTEMP being the job's own (qtemp_files.h). What the DDM
// open and the database's commands resolve names with.
#include <optional>
#include <string>
#include <vector>

#include "file_database.h"

namespace halixsim {
class HostModel;
struct HostJob;
}

namespace halixsim::db {

enum class Missing { kNothing, kLibrary, kFile, kMember };

struct FoundFile {
    std::optional<FileDescription> file;  // its library as the job names it (QTEMP for the job's own)
    std::optional<MemberInfo> member;     // when a member was asked for
    Missing missing = Missing::kNothing;
    // What is missing as an open refuses it: CPF9810 library, CPF9812 file,
    // CPF4102 member; with its replacement values.
    const char* messageId = nullptr;
    std::vector<std::string> values;
};

// The file `name` of `library`.
FoundFile findJobFile(SqliteStore& store, HostModel& model, const HostJob& job, const std::string& library,
                      const std::string& name);
// The same and its member `member` (a name, `*FIRST` or `*LAST`).
FoundFile findJobMember(SqliteStore& store, HostModel& model, const HostJob& job, const std::string& library,
                        const std::string& name, const std::string& member);

}  // namespace halixsim::db
