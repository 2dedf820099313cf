#pragma once
// What hlx read and hlx write share: the file they name (LIB/FILE or FILE,
// --member), the record format the host describes for it, and the message
// for a record operation that failed.
#include <string>

#include "arguments.h"
#include "exit_status.h"
#include "record_format.h"

namespace hlx::cli {

struct FileTarget {
    std::string library = "*LIBL";
    std::string file;
    std::string member;  // "" for the first member

    std::string shown() const;  // LIB/FILE(MEMBER)
};

// LIB/FILE or FILE and --member; returns why not, or "".
std::string parseFileTarget(const Arguments& args, const std::string& qualifiedName, FileTarget& target);

// The record format of the file on the host of `location`: 0, or the
// return code of the request that failed (`format` then has no fields).
int describeFile(const std::string& location, const FileTarget& target, RecordFormat& format);
// The note that records go as text, for a file the host did not describe
// (code from describeFile) or whose description does not fit its records.
void noteTextRecords(const char* command, const FileTarget& target, int code, const RecordFormat& format,
                     unsigned recordLength);

// Writes "hlx COMMAND: WHAT: return code N (IDS)" and returns its status.
ExitStatus reportFileFailure(const char* command, const std::string& what, int code);

// Records to ask for per transfer for records of `recordLength` bytes.
unsigned short blockingFactorFor(int recordLength, unsigned long limit);

}  // namespace hlx::cli
