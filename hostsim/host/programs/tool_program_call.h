#pragma once
// What the workstation tools' own host programs (QVDEFILE, QVDEDSPF, ...)
// share, as hlx/tool_programs.h lays it down: the request block read from the
// first parameter; the reply built like a list in a user space (a 64-byte user
// area, the generic header, up to two sections, the entries); and the end of
// a call: the status and the CCSID of the file's texts written into the
// request block, the reply (or its start, or nothing) into the data block
// filled from zero, and the user space QVDEFLRJ in QTEMP for status 10. The
// run's test settings that force a status (--tool-status) or put an offset
// past the block (--tool-bad-offset) are applied here, for every program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "byte_codec.h"
#include "host_programs.h"

namespace halixsim {

// The fields of the request block these programs read, as ToolRequest
// reads them (names upper-cased without blanks, in the job's CCSID).
struct ToolRequestFields {
    std::uint16_t type = 0;
    std::uint16_t levelWord = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t objectSize = 0;
    std::string interfaceLevel;
    std::string format;
    std::string library;
    std::string file;
};

// A reply being built. The user area is the program's; the first and second
// section follow the generic header, the entries come last.
class ToolReply {
public:
    ToolReply(std::string program, std::string format, std::uint16_t ccsid);

    Bytes& userArea() { return userArea_; }
    void setLevel(std::string level) { level_ = std::move(level); }
    // The user-area offset of the BIN2 count of entries, kept equal to the
    // entries that come when a list is cut.
    void countEntriesAt(std::size_t offset) { countAt_ = offset; }
    void setFirstSection(Bytes section) { first_ = std::move(section); }
    void setSecondSection(Bytes section) { second_ = std::move(section); }
    // REQUIRES: each entry has `entrySize` bytes.
    void setEntries(std::size_t entrySize, std::vector<Bytes> entries);

    std::size_t entryCount() const { return entries_.size(); }
    std::size_t entrySize() const { return entrySize_; }
    // Bytes before the entries.
    std::size_t fixedLength() const;
    std::size_t length() const { return fixedLength() + entries_.size() * entrySize_; }
    // The reply with its first `count` entries; status 'C', or 'P' when cut.
    Bytes build(std::size_t count) const;
    Bytes build() const { return build(entries_.size()); }

private:
    std::string program_, format_, level_;
    std::uint16_t ccsid_;
    Bytes userArea_;
    std::optional<std::size_t> countAt_;
    Bytes first_, second_;
    std::size_t entrySize_ = 0;
    std::vector<Bytes> entries_;
};

// What a program does with a reply that does not fit the data block.
enum class Overflow {
    kNothing,       // status 6, the block empty
    kCut,           // status 7 with the entries that fit (6 when none does)
    kCutOrSpace,    // longer than the largest data block: status 10 and the user space; else as kCut
};

// Where the file of a request is: its library (a duplicate in QTEMP counts
// as being there), or the status for a file or library that is not found.
struct ToolFilePlace {
    std::string library;
    std::uint16_t status = 0;
};
// `library`: a name, "*LIBL" (also blank) or "*CURLIB"; any object *FILE counts.
ToolFilePlace locateToolFile(CallContext& context, const std::string& library, const std::string& name);

// One call of a tool program.
class ToolCall {
public:
    ToolCall(CallContext& context, std::vector<ProgramParameter>& parameters, std::string program);

    // MCH0802 when the call does not pass the request block and the data
    // block, MCH0601 when the request block is shorter than its layout;
    // nothing when the call may go on.
    std::optional<CallOutcome> refused();

    CallContext& context() { return context_; }
    const ToolRequestFields& request() const { return request_; }
    // The job's CCSID for names and texts.
    std::uint16_t ccsid() const { return context_.job.textCcsid(); }
    // The data block's usable size: the size in the request, at most the parameter's length.
    std::size_t blockSize() const;

    // Ends the call with a status and an empty data block.
    CallOutcome finish(std::uint16_t status, std::uint16_t textCcsid = 0);
    // Ends the call with the reply, as much of it as the block and `overflow` allow.
    CallOutcome finish(const ToolReply& reply, Overflow overflow, std::uint16_t textCcsid);

private:
    std::optional<std::uint16_t> forcedStatus() const;
    void writeStatus(std::uint16_t status, std::uint16_t textCcsid);
    void fillBlock(const Bytes& content);
    void spoilOffsets();
    void keepInReplySpace(const Bytes& reply);

    CallContext& context_;
    std::vector<ProgramParameter>& parameters_;
    std::string program_;
    ToolRequestFields request_;
};

}  // namespace halixsim
