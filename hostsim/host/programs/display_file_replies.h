#pragma once
// The replies of the tools' display file program QVDEDSPF, built from a
// display file's model as hlx/tool_display_replies.h lays them out: the
// record list (type 1), the file information (2), one record format (3) and
// one record format with its fields (4). Characters in the file's CCSID.
#include "display_file_model.h"
#include "tool_program_call.h"

namespace halixsim {

ToolReply recordListReply(const DisplayFile& file);
ToolReply fileInformationReply(const DisplayFile& file);
// REQUIRES: record is one of file's records.
ToolReply recordReply(const DisplayFile& file, const DisplayRecord& record);
// `editLevel`: the caller takes level V4R0 (with the edit section).
ToolReply recordFieldsReply(const DisplayFile& file, const DisplayRecord& record, bool editLevel);

}  // namespace halixsim
