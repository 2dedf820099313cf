// ZIZI/QVDEPAPI, the workstation tools' project lists: the projects of the
// application development manager, the groups of a project and the parts of
// a group, read from the physical files QALYPROJS, QALYGROUPS and QALYPARTS
// (first member) and returned after a generic list header in the data block.
// The contract is hlx/project_lists.h. Record formats of the files (character
// fields; names compared upper-cased, without trailing blanks):
//   QALYPROJS   PRJNAME 32, PRJTEXT 50, PRJOWNER 10, PRJPUBAUT 10 (public authority)
//   QALYGROUPS  GRPPRJ 32, GRPNAME 32, GRPPARENT 32, GRPTEXT 50
//   QALYPARTS   PRTPRJ 32, PRTGRP 32, PRTNAME 32, PRTTYPE 10
#include <algorithm>
#include <map>
#include <stdexcept>

#include "file_database.h"
#include "generic_list_header.h"
#include "hlx/project_lists.h"
#include "host_model.h"
#include "host_text.h"
#include "message_catalog.h"
#include "object_catalogue.h"
#include "tool_request.h"

namespace halixsim {

namespace {

namespace request = hlx::toolrequest;
namespace pl = hlx::projectlists;
namespace header = hlx::hostlists::header;
namespace msg = hlx::projectlists::message;

// The &1 and &2 places are filled by position from the fields of the ApiException, so the order
// there must follow the text: the group comes before its project.
const RegisterMessages kProjectListMessages{{
    {"VDE2001", "15", 40, "QVDEMSG", "DAZAR", "Project &1 not found."},
    {"VDE2002", "15", 40, "QVDEMSG", "DAZAR", "Group &1 of project &2 not found."},
    {"VDE2003", "15", 40, "QVDEMSG", "DAZAR", "Not authorized to project &1."},
}};

// The records of one of the project files, by field name.
class ProjectFile {
public:
    ProjectFile(db::FileDescription file, std::vector<Bytes> records)
        : file_(std::move(file)), records_(std::move(records)) {}
    std::size_t size() const { return records_.size(); }
    // The field of record `index`, without trailing blanks. Throws for a file
    // without that field or a record shorter than the format (a fixture that
    // does not follow the format): the call ends as a failed program.
    std::string field(std::size_t index, const std::string& name) const {
        // Fields are found by name in the file's own description, so their order in the record
        // does not matter, only that each one exists.
        for (const auto& f : file_.fields) {
            if (f.name != name) continue;
            // Checked before the iterators are formed, since reading past the record would be
            // undefined. A field at offset 32 with 50 bytes needs a record of at least 82.
            if (records_[index].size() < f.offset + f.byteLength)
                throw std::runtime_error(file_.library + "/" + file_.name + " has a record shorter than its format");
            Bytes value(records_[index].begin() + static_cast<std::ptrdiff_t>(f.offset),
                        records_[index].begin() + static_cast<std::ptrdiff_t>(f.offset + f.byteLength));
            // Decodes with the CCSID of the field; entry() later encodes the text in the CCSID of
            // the request.
            return fromHostField(value, f.ccsid);
        }
        throw std::runtime_error(file_.library + "/" + file_.name + " has no field " + name);
    }
    // The form used for comparing and sorting. Names shown to the caller come from field(), which
    // keeps their case.
    std::string key(std::size_t index, const std::string& name) const { return upperAscii(field(index, name)); }

private:
    db::FileDescription file_;
    std::vector<Bytes> records_;
};

// When failure is set, entries is empty, as each check comes before the first entry is added.
// entrySize may still be 0 then, which qvdepapi must allow for before it divides.
struct ListAnswer {
    std::optional<ApiException> failure;
    std::vector<Bytes> entries;  // sorted by name
    std::size_t entrySize = 0;
};

// Serves one request and keeps references to the context and the request, so both must outlive it.
// format() is empty until answer() has read the format from the request.
class ProjectList {
public:
    ProjectList(CallContext& context, const ToolRequest& request) : context_(context), request_(request) {}
    ListAnswer answer();
    const std::string& format() const { return format_; }

private:
    std::optional<ApiException> open(SqliteStore& store, const char* fileName, std::optional<ProjectFile>& into);
    std::string authorityOf(const ProjectFile& projects, std::size_t index) const;
    std::optional<ApiException> usableProject(const ProjectFile& projects, const std::string& project);
    void projectEntries(const ProjectFile& projects, bool usableOnly, ListAnswer& list);
    Bytes entry(std::initializer_list<std::pair<std::string, std::size_t>> fields) const;

    CallContext& context_;
    const ToolRequest& request_;
    std::string format_;
};

// Joins the fields without gaps, each converted to its given width. The widths must add up to the
// list's entrySize, because qvdepapi places the entries at multiples of that size.
Bytes ProjectList::entry(std::initializer_list<std::pair<std::string, std::size_t>> fields) const {
    Bytes bytes;
    for (const auto& [value, width] : fields) {
        Bytes field = toHostField(value, width, request_.ccsid());
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    return bytes;
}

// Fills `into` only on success; a returned exception means it is still empty and must not be read.
// The library is checked before the file, so a wrong library gets its own message.
std::optional<ApiException> ProjectList::open(SqliteStore& store, const char* fileName, std::optional<ProjectFile>& into) {
    std::string library = request_.name(request::kLibrary, 10);
    if (!libraryExistsFor(context_.model, context_.job, library)) return libraryNotFound(library);
    auto file = db::describeFile(store, library, fileName);
    if (!file) return ApiException{msg::kFileNotFound, {{fileName, 10}, {library, 10}}};
    auto member = db::findMember(store, file->id, "*FIRST");
    // A file without a member counts as a file without records: the list comes out empty, or the
    // project or group is reported as not found, but the open itself does not fail.
    std::vector<Bytes> records = member ? db::memberRecords(store, member->id) : std::vector<Bytes>{};
    into.emplace(std::move(*file), std::move(records));
    return std::nullopt;
}

// Ownership comes before the public authority: an owner has *ALL even where PRJPUBAUT says
// *EXCLUDE. Everyone else gets the public value as the record holds it, upper-cased.
std::string ProjectList::authorityOf(const ProjectFile& projects, std::size_t index) const {
    return projects.key(index, "PRJOWNER") == context_.job.user ? "*ALL" : projects.key(index, "PRJPUBAUT");
}

// The first record with the name decides, and later ones are not looked at. `project` must already
// be in upper case, because it is compared with key().
std::optional<ApiException> ProjectList::usableProject(const ProjectFile& projects, const std::string& project) {
    for (std::size_t i = 0; i < projects.size(); ++i) {
        if (projects.key(i, "PRJNAME") != project) continue;
        if (authorityOf(projects, i) == "*EXCLUDE") return ApiException{msg::kNotAuthorized, {{project, 32}}};
        return std::nullopt;
    }
    return ApiException{msg::kProjectNotFound, {{project, 32}}};
}

void ProjectList::projectEntries(const ProjectFile& projects, bool usableOnly, ListAnswer& list) {
    list.entrySize = pl::kProjectEntry;
    // The map sorts by upper-cased name and emplace keeps the entry already there, so of several
    // listed records with one name the first in the file is returned.
    std::map<std::string, Bytes> byName;
    for (std::size_t i = 0; i < projects.size(); ++i) {
        std::string authority = authorityOf(projects, i);
        if (usableOnly && authority == "*EXCLUDE") continue;
        // The last column is the authority worked out for the job's user, not the stored public
        // authority.
        byName.emplace(projects.key(i, "PRJNAME"), entry({{projects.field(i, "PRJNAME"), 32}, {projects.field(i, "PRJTEXT"), 50},
                                                          {projects.key(i, "PRJOWNER"), 10}, {authority, 10}}));
    }
    for (auto& [name, bytes] : byName) list.entries.push_back(std::move(bytes));
}

// Runs from the cheap checks to the reading: request type, file name and format first, then the
// project file, the right to the project, the group, and the parts last. The first failure ends
// the call.
ListAnswer ProjectList::answer() {
    ListAnswer list;
    std::uint16_t type = request_.type();
    // The request type alone chooses the file. A type that is none of the four leaves a null
    // pointer, which must be tested before the comparison below.
    const char* fileName = type == pl::kProjects || type == pl::kUsableProjects ? pl::kProjectFile
                           : type == pl::kGroups                                 ? pl::kGroupFile
                           : type == pl::kParts                                  ? pl::kPartFile
                                                                                 : nullptr;
    format_ = request_.name(request::kOption, pl::kFormatLength);
    // The file named in the request has to agree with its type; a mismatch is answered like an
    // unknown type.
    if (!fileName || request_.name(request::kFile, 10) != fileName) {
        list.failure = ApiException{"VDE1002", {{std::to_string(type), 5}, {pl::kProgram, 10}}};
        return list;
    }
    // The short format exists for parts only, so a request for projects or groups that names it is
    // refused.
    if (format_ != pl::kListFormat && !(type == pl::kParts && format_ == pl::kShortPartFormat)) {
        list.failure = formatNotValid(format_);
        return list;
    }
    auto store = openFileDatabase(context_);
    std::optional<ProjectFile> projects;
    // Opened for each request type, since groups and parts may be listed only after their project
    // has been found and its authority checked.
    if ((list.failure = open(*store, pl::kProjectFile, projects))) return list;
    if (type == pl::kProjects || type == pl::kUsableProjects) {
        projectEntries(*projects, type == pl::kUsableProjects, list);
        return list;
    }
    std::string project = request_.name(request::kFirstLongName, request::kLongNameLength);
    if ((list.failure = usableProject(*projects, project))) return list;
    std::optional<ProjectFile> groups;
    // Needed for parts as well: the group must be known in the project before its parts are read.
    if ((list.failure = open(*store, pl::kGroupFile, groups))) return list;
    // Unlike the map for projects, a multimap keeps records with equal names, in file order.
    std::multimap<std::string, Bytes> byName;
    if (type == pl::kGroups) {
        list.entrySize = pl::kGroupEntry;
        for (std::size_t i = 0; i < groups->size(); ++i)
            if (groups->key(i, "GRPPRJ") == project)
                byName.emplace(groups->key(i, "GRPNAME"), entry({{groups->field(i, "GRPNAME"), 32},
                                                                 {groups->field(i, "GRPPARENT"), 32},
                                                                 {groups->field(i, "GRPTEXT"), 50}}));
    } else {
        std::string group = request_.name(request::kSecondLongName, request::kLongNameLength);
        bool known = false;
        // Both names must match in the same record, as two projects may each have a group of the
        // same name.
        for (std::size_t i = 0; i < groups->size(); ++i)
            known = known || (groups->key(i, "GRPPRJ") == project && groups->key(i, "GRPNAME") == group);
        if (!known) {
            list.failure = ApiException{msg::kGroupNotFound, {{group, 32}, {project, 32}}};
            return list;
        }
        std::optional<ProjectFile> parts;
        if ((list.failure = open(*store, pl::kPartFile, parts))) return list;
        std::string option = request_.name(request::kFurtherName, 10);
        // No option, the default option and *ALL all switch the type filter off. Another value
        // must equal the upper-cased PRTTYPE.
        bool everyType = option.empty() || option == pl::kDefaultPartOption || option == "*ALL";
        // The name is the only field of a part entry, so the entry size is also its width; the two
        // formats differ only in that width, and the type is not returned.
        list.entrySize = format_ == pl::kShortPartFormat ? pl::kShortPartEntry : pl::kLongPartEntry;
        for (std::size_t i = 0; i < parts->size(); ++i)
            if (parts->key(i, "PRTPRJ") == project && parts->key(i, "PRTGRP") == group &&
                (everyType || parts->key(i, "PRTTYPE") == option))
                byName.emplace(parts->key(i, "PRTNAME"), entry({{parts->field(i, "PRTNAME"), list.entrySize}}));
    }
    for (auto& [name, bytes] : byName) list.entries.push_back(std::move(bytes));
    return list;
}

CallOutcome qvdepapi(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 2, 2, std::nullopt);
    if (auto refusal = call.refused()) return *refusal;
    Bytes& block = parameters[1].data;
    if (!ToolRequest::isComplete(parameters[0].data)) return call.fail(parameterNotValid(1));
    // The block must at least hold the part before the list. Without this check the unsigned
    // subtraction below would wrap to a huge size.
    if (block.size() < pl::kListSection) return call.fail(parameterNotValid(2));
    ToolRequest request(parameters[0].data, call.ccsid());
    ProjectList list(context, request);
    ListAnswer answer = list.answer();

    GenericListHeader head{list.format(), pl::kProgram, header::kComplete};
    head.listOffset = pl::kListSection;
    head.entrySize = answer.entrySize;
    // Only whole entries are returned: 1000 bytes behind the header section hold 9 entries of 102
    // bytes, and 12 found entries would then give a count of 9 and a partial list. The test for 0
    // avoids a division by zero after an early failure.
    std::size_t fitting = answer.entrySize == 0 ? 0 : (block.size() - pl::kListSection) / answer.entrySize;
    head.count = std::min(answer.entries.size(), fitting);
    if (head.count < answer.entries.size()) head.status = header::kPartial;
    // Set last, so that a failure overrides the other two states.
    if (answer.failure) head.status = header::kIncomplete;
    // The answer is built in a fresh area of the same size as the block, so bytes behind the last
    // entry are zero and nothing of the caller's earlier contents remains. The header is written
    // even when the request failed.
    HostArea area(block.size(), call.ccsid(), 0x00);
    writeGenericListHeader(area, head, context.model, call.ccsid());
    for (std::size_t i = 0; i < head.count; ++i) area.raw(pl::kListSection + i * answer.entrySize, answer.entries[i]);
    block = area.take();
    if (answer.failure) {
        // The widths are dropped here because the values go into a readable text, not into fixed
        // exception data as in QVDESAPI.
        std::vector<std::string> values;
        for (const auto& [value, width] : answer.failure->fields) values.push_back(value);
        std::string text = context.model.message(answer.failure->id, values).text;
        request.endWithMessage(answer.failure->id, toHostField(text, pl::kMessageTextLength, call.ccsid()));
        return {};
    }
    // A partial list also ends with status 0; the caller learns of it from the status in the list
    // header.
    request.setStatus(0);
    return {};
}

const RegisterPrograms kProjectListProgram{"project list program", [](ProgramRegistry& registry) {
    registry.addProgram(pl::kProgramLibrary, pl::kProgram, qvdepapi);
}};

}  // namespace

}  // namespace halixsim
