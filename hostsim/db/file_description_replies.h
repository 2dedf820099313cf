#pragma once
// The replies of the tools' database file description program QVDEFILE,
// built from a file's description as hlx/tool_file_replies.h lays them out:
// the record formats (type 1), the fields (4) and the key fields (25). Names
// and list lines in the job's CCSID, texts in the file's.
#include <cstdint>
#include <string>

#include "database_files.h"
#include "tool_program_call.h"

namespace halixsim::db {

struct DescribedFile {
    FileDescription file;
    FileDetails details;
    FileContent content;
    std::string library;  // as the caller reached it (QTEMP for a copy)
};

// The CCSID of the file's texts: its own, or the job's for 65535.
std::uint16_t textCcsidOf(const DescribedFile& described, std::uint16_t jobCcsid);

ToolReply recordFormatsReply(const DescribedFile& described, std::uint16_t jobCcsid);
// `keysOnly`: the key fields in key order (type 25), else every field.
ToolReply fieldsReply(const DescribedFile& described, std::uint16_t jobCcsid, bool keysOnly);

}  // namespace halixsim::db
