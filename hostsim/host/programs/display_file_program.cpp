// DAZAR/QVDEDSPF, the workstation tools' display file description program
// (hlx/tool_display_replies.h): the record list, the file information, one
// record format and one record format with its fields of a display file of
// the store. A reply larger than the data block gives status 6. The record
// list stays in the work space QVDEDSPF in QTEMP as well.
#include "display_file_replies.h"
#include "display_files.h"
#include "hlx/tool_display_replies.h"
#include "host_programs.h"
#include "host_text.h"
#include "system_api.h"
#include "tool_program_call.h"
#include "user_spaces.h"

namespace halixsim {

namespace {

void keepInWorkSpace(CallContext& context, const ToolReply& reply) {
    const std::string qualified = HLX_TOOL_DSPF_WORK_SPACE;  // name (10), library (10)
    UserSpaceAttributes attributes;
    attributes.extendedAttribute = HLX_TOOL_QVDEDSPF;
    attributes.owner = context.job.user;
    storeUserSpace(context.model, context.job, trimBlanks(qualified.substr(10)), trimBlanks(qualified.substr(0, 10)),
                   reply.build(), attributes);
}

CallOutcome qvdedspf(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ToolCall call(context, parameters, HLX_TOOL_QVDEDSPF);
    if (auto refusal = call.refused()) return *refusal;
    const ToolRequestFields& request = call.request();
    if (request.type < HLX_QVDEDSPF_RECORD_LIST || request.type > HLX_QVDEDSPF_RECORD_FIELDS ||
        !request.interfaceLevel.starts_with("V") || !isHostName(request.file))
        return call.finish(HLX_TOOL_STATUS_NOT_VALID);
    ToolFilePlace place = locateToolFile(context, request.library, request.file);
    if (place.status != HLX_TOOL_STATUS_OK) return call.finish(place.status);
    auto file = findDisplayFile(context.model, context.job, place.library, request.file);
    if (!file) return call.finish(HLX_TOOL_STATUS_WRONG_KIND);

    if (request.type == HLX_QVDEDSPF_RECORD_LIST) {
        ToolReply reply = recordListReply(*file);
        keepInWorkSpace(context, reply);
        return call.finish(reply, Overflow::kNothing, file->ccsid);
    }
    if (request.type == HLX_QVDEDSPF_FILE_INFO) return call.finish(fileInformationReply(*file), Overflow::kNothing, file->ccsid);
    const DisplayRecord* record = file->record(request.format);
    if (!record) return call.finish(HLX_TOOL_STATUS_FORMAT_NOT_FOUND, file->ccsid);
    if (request.type == HLX_QVDEDSPF_RECORD) return call.finish(recordReply(*file, *record), Overflow::kNothing, file->ccsid);
    bool editLevel = request.levelWord != HLX_QVDEDSPF_LEVEL_BASE;
    return call.finish(recordFieldsReply(*file, *record, editLevel), Overflow::kNothing, file->ccsid);
}

const RegisterPrograms kDisplayFileProgram{"display file description program", [](ProgramRegistry& registry) {
    registry.addProgram(HLX_TOOL_PRODUCT_LIBRARY, HLX_TOOL_QVDEDSPF, qvdedspf);
}};

}  // namespace

}  // namespace halixsim
