// The file descriptions that other clients retrieve through outfiles, on
// the connection they read the outfile on (so QTEMP is that job's):
//  DSPFFD FILE([LIB/]FILE) OUTPUT(*OUTFILE) OUTFILE([LIB/]NAME)
//         [OUTMBR(*FIRST|member *REPLACE|*ADD)]
//      one QWHDRFFD record per field of the file's record format
//  DSPFD FILE([LIB/]FILE) TYPE(*ACCPTH) OUTPUT(*OUTFILE) OUTFILE([LIB/]NAME)
//         [OUTMBR(...)] [FILEATR(*ALL|*PF)]
//      QWHFDACP access-path records (outfile_records.h)
// FILE's library may be *LIBL or *CURLIB; OUTFILE's too (an outfile not
// found goes into the current library, else QGPL). The outfile is a
// physical file of the job's user with the format as its record format and
// a member of its own name; OUTMBR *REPLACE (the default) replaces the
// member's records, *ADD adds to them; a member not there yet is added.
// Messages: CPF9861 (outfile created) then CPF3030 (records added) for a new
// outfile, CPF3030 alone for one that was there, as the host sends them.
// Failures: CPF9810 library, CPF9812 file not found, CPF9802 not authorized
// (to read the file or to change the outfile), CPF3063 an outfile with
// another record format, CPF3202 the store held by another job's unit of
// work, CPF9897 and CPF0001 for values that are not valid (only
// OUTPUT(*OUTFILE) and DSPFD TYPE(*ACCPTH) are served).
#include <variant>

#include "command_support.h"
#include "database_files.h"
#include "file_catalog.h"
#include "file_lookup.h"
#include "host_model.h"
#include "job_files.h"
#include "message_catalog.h"
#include "object_catalogue.h"
#include "outfile_records.h"
#include "qtemp_files.h"
#include "record_rows.h"
#include "source_members.h"
#include "system_api.h"

namespace halixsim::db {

namespace {

struct OutfileRequest {
    QualifiedName file;
    QualifiedName outfile;
    std::string member = "*FIRST";
    bool replace = true;
};

using RecordsOf = std::vector<Bytes> (*)(const FileDescription&, const OutfileSubject&);

// The request, or the end of a command whose parameters are not valid.
std::variant<OutfileRequest, CallOutcome> outfileRequest(CallContext& context, const ParsedCommand& command) {
    auto file = qualifiedName(commandParameter(command, "FILE", 1));
    auto outfile = qualifiedName(commandParameter(command, "OUTFILE"));
    if (!file || !outfile) return notValid(context, command, "FILE and OUTFILE name a file: [library/]name.");
    if (commandParameter(command, "OUTPUT") != "*OUTFILE")
        return notValid(context, command, "This host writes file descriptions only to an outfile: OUTPUT(*OUTFILE).");
    OutfileRequest request{*file, *outfile};
    auto outmbr = command.parameters.find("OUTMBR");
    if (outmbr != command.parameters.end()) {
        std::vector<std::string> values = commandList(outmbr->second);
        bool valid = !values.empty() && values.size() <= 2 && (values[0] == "*FIRST" || isHostName(values[0])) &&
                     (values.size() == 1 || values[1] == "*REPLACE" || values[1] == "*ADD");
        if (!valid) return notValid(context, command, "OUTMBR is (*FIRST or a member name, *REPLACE or *ADD).");
        request.member = values[0];
        request.replace = values.size() == 1 || values[1] == "*REPLACE";
    }
    return request;
}

std::uint32_t lastRecordNumber(SqliteStore& store, std::int64_t memberId) {
    Statement last(store.handle(), "SELECT COALESCE(MAX(rrn), 0) FROM records WHERE member_id = ?1");
    last.bind(1, memberId);
    last.step();
    return static_cast<std::uint32_t>(last.integer(0));
}

// The library a new outfile goes into: the current one for *LIBL and *CURLIB.
std::string newOutfileLibrary(const HostJob& job, const std::string& library) {
    return searchedLibraries(job, library == "*LIBL" ? "*CURLIB" : library).front();
}

CallOutcome writeOutfile(CallContext& context, DbSession& session, const OutfileRequest& request,
                         const char* formatName, RecordsOf recordsOf) {
    HostModel& model = context.model;
    const HostJob& job = context.job;
    SqliteStore& store = session.store();
    FoundFile described = findJobFile(store, model, job, request.file.library, request.file.name);
    if (!described.file) return escape(context, described.messageId, described.values);
    const FileDescription& file = *described.file;
    if (fileAuthority(store, file, job.user) == "*EXCLUDE") return escape(context, "CPF9802", {file.name, file.library});
    FileDetails details = readFileDetails(store, file);
    OutfileSubject subject{file, details, fileCreated(store, file), hostNow()};

    FoundFile existing = findJobFile(store, model, job, request.outfile.library, request.outfile.name);
    if (existing.missing == Missing::kLibrary) return escape(context, existing.messageId, existing.values);
    bool create = !existing.file;
    FileDescription outfile;
    if (create) {
        std::string library = newOutfileLibrary(job, request.outfile.library);
        if (!libraryExistsFor(model, job, library)) return escape(context, "CPF9810", {library});
        outfile = outfileDescription(formatName, storedLibrary(job, library), request.outfile.name, job.textCcsid());
    } else {
        outfile = *existing.file;
        if (outfile.formatName != formatName) return escape(context, "CPF3063", {outfile.name, outfile.library, formatName});
        if (!mayChangeFile(store, outfile, job.user)) return escape(context, "CPF9802", {outfile.name, outfile.library});
    }
    std::vector<Bytes> records = recordsOf(outfile, subject);
    // A member not there yet is added: for *FIRST one of the outfile's name.
    std::string memberName = request.member == "*FIRST" ? outfile.name : request.member;
    ChangeStart start = changeJobFiles(session, [&](SqliteStore& s) {
        if (create) createFile(s, outfile, job.user, memberName);
        auto member = findMember(s, outfile.id, request.member);
        std::int64_t memberId = member ? member->id : createMember(s, outfile.id, memberName);
        if (member) memberName = member->name;
        if (member && request.replace) clearMember(s, memberId);
        std::uint32_t rrn = lastRecordNumber(s, memberId);
        NullMap nulls = noNulls(outfile);
        for (const auto& record : records) writeRecordRow(s, memberId, ++rrn, record, nulls, std::nullopt, false);
        return true;
    });
    std::string shown = shownLibrary(outfile.library);
    if (start != ChangeStart::kStarted) return fileInUse(context, outfile.name, shown);
    std::vector<HostMessage> messages;
    if (create) messages.push_back(model.message("CPF9861", {outfile.name, shown}));
    messages.push_back(model.message("CPF3030", {std::to_string(records.size()), memberName, outfile.name, shown}));
    return commandEnd(false, std::move(messages));
}

CallOutcome dspffd(CallContext& context, const ParsedCommand& command) {
    if (!knownKeywords(command, {"FILE", "OUTPUT", "OUTFILE", "OUTMBR"})) return escape(context, "CPF0001", {command.name});
    auto request = outfileRequest(context, command);
    if (auto* refused = std::get_if<CallOutcome>(&request)) return *refused;
    return withCommandFiles(context, command, [&](DbSession& session) {
        return writeOutfile(context, session, std::get<OutfileRequest>(request), kFieldDescriptionFormat,
                            fieldDescriptionRecords);
    });
}

CallOutcome dspfd(CallContext& context, const ParsedCommand& command) {
    if (!knownKeywords(command, {"FILE", "TYPE", "OUTPUT", "OUTFILE", "OUTMBR", "FILEATR"}))
        return escape(context, "CPF0001", {command.name});
    std::string attribute = commandParameter(command, "FILEATR");
    if (commandParameter(command, "TYPE") != "*ACCPTH" || (!attribute.empty() && attribute != "*ALL" && attribute != "*PF"))
        return notValid(context, command, "This host writes only TYPE(*ACCPTH) of physical files to an outfile.");
    auto request = outfileRequest(context, command);
    if (auto* refused = std::get_if<CallOutcome>(&request)) return *refused;
    return withCommandFiles(context, command, [&](DbSession& session) {
        return writeOutfile(context, session, std::get<OutfileRequest>(request), kAccessPathFormat, accessPathRecords);
    });
}

const RegisterMessages kOutfileMessages{{
    {"CPF3030", "01", 0, "QCPFMSG", "QSYS", "&1 records added to member &2 of file &3 in library &4."},
    {"CPF3063", "15", 40, "QCPFMSG", "QSYS", "Output file &1 in &2 does not have record format &3."},
    {"CPF9861", "01", 0, "QCPFMSG", "QSYS", "Output file &1 created in library &2."},
}};

const RegisterPrograms kOutfileCommands{"outfile description commands", [](ProgramRegistry& registry) {
    registry.addCommand("DSPFFD", dspffd);
    registry.addCommand("DSPFD", dspfd);
}};

}  // namespace

}  // namespace halixsim::db
