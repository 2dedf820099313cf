// DAZAR/QVDEFILE, the workstation tools' database file description program
// (hlx/tool_file_replies.h): the record formats, fields and key fields of a
// physical file of the file database. A field list longer than the largest
// data block goes to the user space QVDEFLRJ in QTEMP (status 10); a list
// that does not fit the block given is cut (status 7). A file marked
// describedFromQtemp is described only from a duplicate in the job's QTEMP
// (status 5 elsewhere); a user without authority gets status 9.
#include "database_files.h"
#include "file_description_replies.h"
#include "hlx/tool_file_replies.h"
#include "host_programs.h"
#include "qtemp_duplicates.h"
#include "system_api.h"
#include "tool_program_call.h"

namespace halixsim::db {

namespace {

CallOutcome qvdefile(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ToolCall call(context, parameters, HLX_TOOL_QVDEFILE);
    if (auto refusal = call.refused()) return *refusal;
    const ToolRequestFields& request = call.request();
    bool known = request.type == HLX_QVDEFILE_RECORD_FORMATS || request.type == HLX_QVDEFILE_FIELDS ||
                 request.type == HLX_QVDEFILE_KEY_FIELDS;
    if (!known || !request.interfaceLevel.starts_with("V") || !isHostName(request.file))
        return call.finish(HLX_TOOL_STATUS_NOT_VALID);
    // Found through the catalogue first: its look-ups take the file database's lock themselves.
    ToolFilePlace place = locateToolFile(context, request.library, request.file);
    if (place.status != HLX_TOOL_STATUS_OK) return call.finish(place.status);
    std::string stored = describedLibrary(context.model, context.job, place.library, request.file, "*FILE");

    std::optional<DescribedFile> described;
    std::string authority;
    withInstalledFiles([&](SqliteStore& store) {
        auto file = describeFile(store, stored, request.file);
        if (!file) return;
        described = DescribedFile{*file, readFileDetails(store, *file), fileContent(store, *file), place.library};
        authority = fileAuthority(store, *file, context.job.user);
    });
    if (!described) return call.finish(HLX_TOOL_STATUS_WRONG_KIND);
    std::uint16_t textCcsid = textCcsidOf(*described, call.ccsid());
    if (described->details.describedFromQtemp && place.library != "QTEMP")
        return call.finish(HLX_TOOL_STATUS_COPY_TO_QTEMP, textCcsid);
    if (authority == "*EXCLUDE") return call.finish(HLX_TOOL_STATUS_NOT_AUTHORIZED, textCcsid);
    if (request.type == HLX_QVDEFILE_RECORD_FORMATS)
        return call.finish(recordFormatsReply(*described, call.ccsid()), Overflow::kCut, textCcsid);
    if (!request.format.empty() && request.format != described->file.formatName)
        return call.finish(HLX_TOOL_STATUS_FORMAT_NOT_FOUND, textCcsid);
    bool keysOnly = request.type == HLX_QVDEFILE_KEY_FIELDS;
    return call.finish(fieldsReply(*described, call.ccsid(), keysOnly), Overflow::kCutOrSpace, textCcsid);
}

const RegisterPrograms kFileDescriptionProgram{"database file description program", [](ProgramRegistry& registry) {
    registry.addProgram(HLX_TOOL_PRODUCT_LIBRARY, HLX_TOOL_QVDEFILE, qvdefile);
}};

}  // namespace

}  // namespace halixsim::db
