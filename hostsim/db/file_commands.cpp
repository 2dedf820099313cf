// The file commands of the database, as far as other clients use them (on
// the record connection, for the job's outfiles and work files), in QTEMP
// (the job's own) and in the host's libraries alike:
//  CRTPF FILE([LIB/]F) RCDLEN(n) [MBR(*FILE|*NONE|m)] [TEXT()] [CCSID(n|*JOB)]
//      a program-described file: one character field of n bytes named as
//      the file, record format of the file's name; CPC7301
//  CRTSRCPF FILE([LIB/]F) [RCDLEN(92|n)] [MBR(*NONE|*FILE|m)] [TEXT()] [CCSID()]
//      a source file: SRCSEQ, SRCDAT, SRCDTA of n - 12; CPC7301
//      either, when the file exists: CPF5813 then CPF7302
//  CHGPF FILE() [SRCFILE(*NONE)] [CCSID(n|*SAME)] [TEXT(*SAME|'...')]
//      the CCSID of the file and its character fields (the data is kept as
//      it is); CPC7303
//  DLTF FILE()                 CPC2191; CPF2105 when the file is not there
//  ADDPFM FILE() MBR(m) [TEXT()] [SRCTYPE()]  CPC7305; CPF5812 then CPF7306
//  RMVM FILE() MBR(m)          CPC7309; CPF3141 then CPF7310
//  CLRPFM FILE() [MBR(*FIRST|*LAST|m)]  CPC3101; CPF3141 then CPF3133
// FILE's library: a name, *LIBL (not for the create commands) or *CURLIB
// (the current library, else QGPL, for them). The files a command creates
// belong to the job's user, with public authority *CHANGE; to change or
// delete a file a user must own it or have *CHANGE or *ALL authority to it
// (CPF9802 otherwise). A file or member another job has allocated
// (ALCOBJ) in a conflicting way answers CPF3202: DLTF and CHGPF need the
// file *EXCL, RMVM the member *EXCL, CLRPFM it *EXCLRD, ADDPFM the file
// *SHRRD. Other failures: CPF9810 library, CPF9812 file not found, CPF3202
// the store held by another job's unit of work, CPF9897 and CPF0001 for
// values that are not valid.
#include <variant>

#include "command_support.h"
#include "file_catalog.h"
#include "file_lookup.h"
#include "host_model.h"
#include "host_text.h"
#include "job_files.h"
#include "message_catalog.h"
#include "object_allocations.h"
#include "object_catalogue.h"
#include "qtemp_files.h"
#include "source_members.h"
#include "system_api.h"

namespace halixsim::db {

namespace {

constexpr int kDefaultSourceLength = 92;
constexpr int kLongestRecord = 32766;

std::optional<QualifiedName> fileParameter(const ParsedCommand& command, const std::string& defaultLibrary = "*LIBL") {
    return qualifiedName(commandParameter(command, "FILE", 1), defaultLibrary);
}

// TEXT as given: '' for *BLANK, nothing for *SAME (or no TEXT), and a text
// of at most 50 characters otherwise; `valid` false for a longer one.
std::optional<std::string> textParameter(const ParsedCommand& command, bool& valid) {
    auto it = command.parameters.find("TEXT");
    valid = true;
    if (it == command.parameters.end()) return std::nullopt;
    std::string raw = trimBlanks(it->second);
    if (raw.empty()) return std::string();
    std::string value = commandValue(raw);
    if (raw.front() != '\'' && value == "*SAME") return std::nullopt;
    if (raw.front() != '\'' && value == "*BLANK") return std::string();
    valid = raw.front() == '\'' && value.size() <= 50;
    return value;
}

// The CCSID of CCSID(): a known CCSID or 65535, `fallback` for *JOB or none.
std::optional<std::uint16_t> ccsidParameter(const ParsedCommand& command, std::uint16_t fallback) {
    std::string value = commandParameter(command, "CCSID");
    if (value.empty() || value == "*JOB") return fallback;
    auto ccsid = wholeNumber(value, 1, 65535);
    if (!ccsid || (*ccsid != 65535 && !isKnownCcsid(static_cast<std::uint16_t>(*ccsid)))) return std::nullopt;
    return static_cast<std::uint16_t>(*ccsid);
}

// The file a command changes, or the end of the command (see above); with
// `asObject` a file that is not there answers CPF2105, as object commands do.
std::variant<FileDescription, CallOutcome> fileToChange(CallContext& context, SqliteStore& store,
                                                        const QualifiedName& name, bool asObject) {
    FoundFile found = findJobFile(store, context.model, context.job, name.library, name.name);
    if (found.missing == Missing::kFile && asObject) return escape(context, "CPF2105", {name.name, name.library, "FILE"});
    if (!found.file) return escape(context, found.messageId, found.values);
    if (!mayChangeFile(store, *found.file, context.job.user))
        return escape(context, "CPF9802", {found.file->name, found.file->library});
    return std::move(*found.file);
}

// True when another job's allocation keeps the job from taking `lock` on the file (or its member).
bool allocatedElsewhere(const CallContext& context, const FileDescription& file, const std::string& member, ObjectLock lock) {
    AllocatedObject wanted{storedLibrary(context.job, file.library), file.name, member, lock};
    return ObjectAllocations::instance().heldByOther(context.job.number, wanted);
}

// Runs `change` on the file: the end of the command when the store or
// another job's allocation refuses it, else nothing.
std::optional<CallOutcome> changeFile(CallContext& context, DbSession& session, const FileDescription& file,
                                      const std::string& member, ObjectLock lock,
                                      const std::function<void(SqliteStore&)>& change) {
    if (allocatedElsewhere(context, file, member, lock)) return fileInUse(context, file.name, file.library);
    ChangeStart start = changeJobFiles(session, [&](SqliteStore& store) {
        change(store);
        return true;
    });
    if (start != ChangeStart::kStarted) return fileInUse(context, file.name, file.library);
    return std::nullopt;
}

CallOutcome createCommand(CallContext& context, const ParsedCommand& command, bool source) {
    const HostJob& job = context.job;
    bool textValid = true;
    auto name = fileParameter(command, "*CURLIB");
    auto text = textParameter(command, textValid);
    auto ccsid = ccsidParameter(command, job.textCcsid());
    std::string length = commandParameter(command, "RCDLEN");
    auto recordLength = source && length.empty() ? std::optional<int>(kDefaultSourceLength)
                                                 : wholeNumber(length, source ? 13 : 1, kLongestRecord);
    std::string member = commandParameter(command, "MBR");
    if (member.empty()) member = source ? "*NONE" : "*FILE";
    bool memberValid = member == "*NONE" || member == "*FILE" || isHostName(member);
    if (!knownKeywords(command, {"FILE", "RCDLEN", "MBR", "TEXT", "CCSID"}))
        return notValid(context, command, "This host creates files from FILE, RCDLEN, MBR, TEXT and CCSID alone (no DDS).");
    if (!name || name->library == "*LIBL" || !recordLength || !ccsid || !textValid || !memberValid)
        return notValid(context, command, "FILE is [library/]name, RCDLEN a record length, MBR a member name.");
    std::string library = searchedLibraries(job, name->library).front();
    if (!libraryExistsFor(context.model, job, library)) return escape(context, "CPF9810", {library});
    return withCommandFiles(context, command, [&](DbSession& session) {
        if (describeFile(session.store(), storedLibrary(job, library), name->name))
            return commandEnd(true, {context.model.message("CPF5813", {name->name, library}),
                                     context.model.message("CPF7302", {name->name, library})});
        FileDescription file;
        file.library = storedLibrary(job, library);
        file.name = name->name;
        file.formatName = name->name;
        file.text = text.value_or("");
        file.source = source;
        file.ccsid = *ccsid;
        if (source) {
            file.fields = sourceFields(static_cast<std::size_t>(*recordLength) - kSourcePrefix, *ccsid);
        } else {
            auto bytes = static_cast<std::size_t>(*recordLength);
            file.fields = {{name->name, field_type::kCharacter, *recordLength, 0, 0, bytes, false, *ccsid, "", ""}};
        }
        layOutRecord(file);
        std::string firstMember = member == "*NONE" ? "" : member == "*FILE" ? name->name : member;
        ChangeStart start = changeJobFiles(session, [&](SqliteStore& store) {
            createFile(store, file, job.user, firstMember, file.text);
            return true;
        });
        if (start != ChangeStart::kStarted) return fileInUse(context, name->name, library);
        return completed(context, "CPC7301", {name->name, library});
    });
}

CallOutcome crtpf(CallContext& context, const ParsedCommand& command) { return createCommand(context, command, false); }
CallOutcome crtsrcpf(CallContext& context, const ParsedCommand& command) { return createCommand(context, command, true); }

CallOutcome chgpf(CallContext& context, const ParsedCommand& command) {
    bool textValid = true;
    auto name = fileParameter(command);
    auto text = textParameter(command, textValid);
    std::string sourceFile = commandParameter(command, "SRCFILE");
    std::string ccsidValue = commandParameter(command, "CCSID");
    bool unchangedCcsid = ccsidValue.empty() || ccsidValue == "*SAME";
    std::optional<std::uint16_t> ccsid = unchangedCcsid ? std::nullopt : ccsidParameter(command, 0);
    bool ccsidValid = unchangedCcsid || ccsid;
    if (!name || !textValid || !ccsidValid || !knownKeywords(command, {"FILE", "SRCFILE", "CCSID", "TEXT"}))
        return notValid(context, command, "FILE is [library/]name, CCSID a CCSID or *SAME, TEXT at most 50 characters.");
    if (!sourceFile.empty() && sourceFile != "*NONE")
        return notValid(context, command, "This host changes no record format from source: SRCFILE(*NONE).");
    return withCommandFiles(context, command, [&](DbSession& session) {
        auto target = fileToChange(context, session.store(), *name, false);
        if (auto* refused = std::get_if<CallOutcome>(&target)) return *refused;
        const auto& file = std::get<FileDescription>(target);
        auto refused = changeFile(context, session, file, "", ObjectLock::kExclusive, [&](SqliteStore& store) {
            Statement files(store.handle(), "UPDATE files SET ccsid = ?2, text = ?3 WHERE file_id = ?1");
            files.bind(1, file.id).bind(2, std::int64_t{ccsid.value_or(file.ccsid)}).bind(3, text.value_or(file.text));
            files.run();
            if (!ccsid) return;
            // The character fields take the new CCSID; numeric ones have none.
            Statement fields(store.handle(), "UPDATE fields SET ccsid = ?2 WHERE file_id = ?1 AND ccsid <> 0");
            fields.bind(1, file.id).bind(2, std::int64_t{*ccsid});
            fields.run();
        });
        return refused ? *refused : completed(context, "CPC7303", {file.name, file.library});
    });
}

CallOutcome dltf(CallContext& context, const ParsedCommand& command) {
    auto name = fileParameter(command);
    if (!name || !knownKeywords(command, {"FILE"})) return notValid(context, command, "FILE is [library/]name.");
    return withCommandFiles(context, command, [&](DbSession& session) {
        auto target = fileToChange(context, session.store(), *name, true);
        if (auto* refused = std::get_if<CallOutcome>(&target)) return *refused;
        const auto& file = std::get<FileDescription>(target);
        auto refused = changeFile(context, session, file, "", ObjectLock::kExclusive,
                                  [&](SqliteStore& store) { deleteFile(store, file.id); });
        return refused ? *refused : completed(context, "CPC2191", {file.name, file.library, "FILE"});
    });
}

CallOutcome addpfm(CallContext& context, const ParsedCommand& command) {
    bool textValid = true;
    auto name = fileParameter(command);
    auto text = textParameter(command, textValid);
    std::string member = commandParameter(command, "MBR", 2);
    std::string sourceType = commandParameter(command, "SRCTYPE");
    bool typeValid = sourceType.empty() || sourceType == "*NONE" || isHostName(sourceType);
    if (!name || !textValid || !typeValid || !isHostName(member) || !knownKeywords(command, {"FILE", "MBR", "TEXT", "SRCTYPE"}, 2))
        return notValid(context, command, "FILE is [library/]name, MBR a member name, SRCTYPE a name or *NONE.");
    return withCommandFiles(context, command, [&](DbSession& session) {
        auto target = fileToChange(context, session.store(), *name, false);
        if (auto* refused = std::get_if<CallOutcome>(&target)) return *refused;
        const auto& file = std::get<FileDescription>(target);
        if (findMember(session.store(), file.id, member))
            return commandEnd(true, {context.model.message("CPF5812", {member, file.name, file.library}),
                                     context.model.message("CPF7306", {member, file.name, file.library})});
        auto refused = changeFile(context, session, file, "", ObjectLock::kSharedRead, [&](SqliteStore& store) {
            createMember(store, file.id, member, text.value_or(""), sourceType == "*NONE" ? "" : sourceType);
        });
        return refused ? *refused : completed(context, "CPC7305", {member, file.name, file.library});
    });
}

// RMVM and CLRPFM: the member of a file, then `change` on it.
CallOutcome memberCommand(CallContext& context, const ParsedCommand& command, const std::string& member, ObjectLock lock,
                          const char* failedId, const char* doneId, const std::function<void(SqliteStore&, std::int64_t)>& change) {
    auto name = fileParameter(command);
    bool memberValid = member == "*FIRST" || member == "*LAST" || isHostName(member);
    if (!name || !memberValid || !knownKeywords(command, {"FILE", "MBR"}, 2))
        return notValid(context, command, "FILE is [library/]name, MBR a member name.");
    return withCommandFiles(context, command, [&](DbSession& session) {
        auto target = fileToChange(context, session.store(), *name, false);
        if (auto* refused = std::get_if<CallOutcome>(&target)) return *refused;
        const auto& file = std::get<FileDescription>(target);
        auto found = findMember(session.store(), file.id, member);
        if (!found)
            return commandEnd(true, {context.model.message("CPF3141", {member, file.name, file.library}),
                                     context.model.message(failedId, {member, file.name, file.library})});
        auto refused = changeFile(context, session, file, found->name, lock,
                                  [&](SqliteStore& store) { change(store, found->id); });
        return refused ? *refused : completed(context, doneId, {found->name, file.name, file.library});
    });
}

CallOutcome rmvm(CallContext& context, const ParsedCommand& command) {
    std::string member = commandParameter(command, "MBR", 2);
    if (member == "*FIRST" || member == "*LAST") member.clear();  // RMVM names its member
    return memberCommand(context, command, member, ObjectLock::kExclusive, "CPF7310", "CPC7309", deleteMember);
}

CallOutcome clrpfm(CallContext& context, const ParsedCommand& command) {
    std::string member = commandParameter(command, "MBR", 2);
    if (member.empty()) member = "*FIRST";
    return memberCommand(context, command, member, ObjectLock::kExclusiveAllowRead, "CPF3133", "CPC3101", clearMember);
}

const RegisterMessages kFileCommandMessages{{
    {"CPC2191", "01", 0, "QCPFMSG", "QSYS", "Object &1 in &2 type *&3 deleted."},
    {"CPC3101", "01", 0, "QCPFMSG", "QSYS", "Member &1 of file &2 in library &3 cleared."},
    {"CPC7301", "01", 0, "QCPFMSG", "QSYS", "File &1 created in library &2."},
    {"CPC7303", "01", 0, "QCPFMSG", "QSYS", "File &1 in library &2 changed."},
    {"CPC7305", "01", 0, "QCPFMSG", "QSYS", "Member &1 added to file &2 in &3."},
    {"CPC7309", "01", 0, "QCPFMSG", "QSYS", "Member &1 removed from file &2 in &3."},
    {"CPF3133", "15", 40, "QCPFMSG", "QSYS", "Member &1 of file &2 in library &3 not cleared."},
    {"CPF3141", "02", 40, "QCPFMSG", "QSYS", "Member &1 not found in file &2 in library &3."},
    {"CPF5812", "02", 40, "QCPFMSG", "QSYS", "Member &1 already exists in file &2 in library &3."},
    {"CPF5813", "02", 40, "QCPFMSG", "QSYS", "File &1 in library &2 already exists."},
    {"CPF7302", "15", 40, "QCPFMSG", "QSYS", "File &1 not created in library &2."},
    {"CPF7306", "15", 40, "QCPFMSG", "QSYS", "Member &1 not added to file &2 in &3."},
    {"CPF7310", "15", 40, "QCPFMSG", "QSYS", "Member &1 not removed from file &2 in &3."},
}};

const RegisterPrograms kFileCommands{"database file commands", [](ProgramRegistry& registry) {
    registry.addCommand("CRTPF", crtpf);
    registry.addCommand("CRTSRCPF", crtsrcpf);
    registry.addCommand("CHGPF", chgpf);
    registry.addCommand("DLTF", dltf);
    registry.addCommand("ADDPFM", addpfm);
    registry.addCommand("RMVM", rmvm);
    registry.addCommand("CLRPFM", clrpfm);
}};

}  // namespace

}  // namespace halixsim::db
