/*
 * Helpers that command handlers share for checking parameters, testing a user's authority to a
 * file and building the outcome of a command. A handler first checks its parameter text and
 * answers notValid when that fails, then does its work inside withCommandFiles, which supplies the
 * database session. The outcomes are all built through commandEnd, whose first argument tells
 * whether the command failed.
 */
#include "command_support.h"

#include <algorithm>

#include "file_database.h"
#include "file_details.h"
#include "host_model.h"
#include "job_files.h"
#include "message_catalog.h"
#include "system_api.h"

namespace halixsim::db {

namespace {

const RegisterMessages kCommandSupportMessages{{
    {"CPF3202", "15", 40, "QCPFMSG", "QSYS", "File &1 in library &2 in use."},
}};

}  // namespace

// "MYLIB/ORDERS" gives library MYLIB and name ORDERS; without a slash the default library is used,
// and it is checked like a typed one. *LIBL and *CURLIB are the only special libraries accepted.
std::optional<QualifiedName> qualifiedName(const std::string& value, const std::string& defaultLibrary) {
    QualifiedName qualified{defaultLibrary, value};
    if (auto slash = value.find('/'); slash != std::string::npos) {
        qualified.library = value.substr(0, slash);
        qualified.name = value.substr(slash + 1);
    }
    bool library = isHostName(qualified.library) || qualified.library == "*LIBL" || qualified.library == "*CURLIB";
    if (!library || !isHostName(qualified.name)) return std::nullopt;
    return qualified;
}

std::optional<int> wholeNumber(const std::string& value, int lowest, int highest) {
    // At most nine digits, so the largest value, 999999999, fits an int and stoi cannot throw.
    // Signs and blanks are refused.
    if (value.empty() || value.size() > 9 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int number = std::stoi(value);
    if (number < lowest || number > highest) return std::nullopt;
    return number;
}

bool knownKeywords(const ParsedCommand& command, std::initializer_list<const char*> keywords, int positionals) {
    return std::all_of(command.parameters.begin(), command.parameters.end(), [&](const auto& parameter) {
        const std::string& keyword = parameter.first;
        // A parameter given by position has its number as its keyword: with positionals 1, "1"
        // passes and "2" does not.
        if (auto position = wholeNumber(keyword, 1, 99)) return *position <= positionals;
        return std::any_of(keywords.begin(), keywords.end(), [&](const char* k) { return keyword == k; });
    });
}

bool mayChangeFile(SqliteStore& store, const FileDescription& file, const std::string& user) {
    // The owner may change the file whatever authority is recorded, so that is looked up only for
    // other users.
    if (readFileDetails(store, file).owner == user) return true;
    std::string authority = fileAuthority(store, file, user);
    return authority == "*ALL" || authority == "*CHANGE";
}

CallOutcome escape(CallContext& context, const std::string& id, const std::vector<std::string>& values) {
    return commandEnd(true, {context.model.message(id, values)});
}

CallOutcome completed(CallContext& context, const std::string& id, const std::vector<std::string>& values) {
    return commandEnd(false, {context.model.message(id, values)});
}

CallOutcome notValid(CallContext& context, const ParsedCommand& command, const std::string& why) {
    return commandEnd(true, {context.model.message("CPF9897", {why}), context.model.message("CPF0001", {command.name})});
}

CallOutcome withCommandFiles(CallContext& context, const ParsedCommand& command,
                             const std::function<CallOutcome(DbSession&)>& work) {
    CallOutcome outcome;
    // withJobFiles returns only whether there was a database to work with, so the outcome of the
    // work is carried out through the captured variable.
    if (!withJobFiles(context, [&](DbSession& session) { outcome = work(session); }))
        return escape(context, "CPF9898", {command.name + " needs the host's file database, and this run has none."});
    return outcome;
}

CallOutcome fileInUse(CallContext& context, const std::string& file, const std::string& library) {
    return escape(context, "CPF3202", {file, library});
}

}  // namespace halixsim::db
