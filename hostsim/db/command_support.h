#pragma once
// What the database's commands share: qualified names and keyword checks of
// their parameters, the authority to change a file, and how they end.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "db_session.h"
#include "host_programs.h"
#include "record_format.h"

namespace halixsim::db {

struct QualifiedName {
    std::string library;  // a host name, "*LIBL" or "*CURLIB"
    std::string name;
};
// "LIB/NAME", or "NAME" in `defaultLibrary`; nothing when either part is
// not a host name (the library may also be *LIBL or *CURLIB).
std::optional<QualifiedName> qualifiedName(const std::string& value, const std::string& defaultLibrary = "*LIBL");
// A whole number of `lowest` to `highest` written in digits; nothing for
// another value.
std::optional<int> wholeNumber(const std::string& value, int lowest, int highest);
// True when the command has no keyword but `keywords` and at most
// `positionals` positional values.
bool knownKeywords(const ParsedCommand& command, std::initializer_list<const char*> keywords, int positionals = 1);
// True when the user may change or delete the file: its owner, or a user
// with *ALL or *CHANGE authority to it.
bool mayChangeFile(SqliteStore& store, const FileDescription& file, const std::string& user);

// One message and the end: an escape message that fails the command, or a
// completion message of one that did its work.
CallOutcome escape(CallContext& context, const std::string& id, const std::vector<std::string>& values);
CallOutcome completed(CallContext& context, const std::string& id, const std::vector<std::string>& values);
// A value that is not valid: CPF9897 saying why, then CPF0001.
CallOutcome notValid(CallContext& context, const ParsedCommand& command, const std::string& why);
// Runs work(session) on the job's file database (job_files.h); CPF9898 when
// the run has none.
CallOutcome withCommandFiles(CallContext& context, const ParsedCommand& command,
                             const std::function<CallOutcome(DbSession&)>& work);
// CPF3202: another job keeps the file from a change, by an allocation of it
// or by a unit of work that holds the store beyond the wait.
CallOutcome fileInUse(CallContext& context, const std::string& file, const std::string& library);

}  // namespace halixsim::db
