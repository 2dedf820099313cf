/*
 * Sends blocks to the source transfer program and gives access to what came back. checkMemberName
 * prepares the names, run builds the area from request block and data block and calls the program,
 * and the other methods read that same area. They are meaningful only after a run that returned 0,
 * and the next run overwrites what they read.
 */
#include "source_program.h"

#include <cstring>

#include "hlx/source_transfer.h"
#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"
#include "host_integers.h"
#include "recl_return_codes.h"
#include "recl_state.h"
#include "tool_program_run.h"

namespace hlx::recl {

namespace {

constexpr std::size_t kNameLength = 10;
constexpr std::size_t kRequest = HLX_TOOL_REQUEST_LENGTH;

std::string trimmed(const char* text) {
    std::string s = text ? text : "";
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A blank inside the name, a slash or a backslash is refused; outer blanks have been trimmed
// before this is asked.
bool usableName(const std::string& name) {
    return !name.empty() && name.size() <= kNameLength && name.find_first_of(" /\\") == std::string::npos;
}

}  // namespace

int checkMemberName(const char* library, const char* file, const char* member, MemberName& name) {
    name = {trimmed(library), trimmed(file), trimmed(member)};
    if (!usableName(name.library) || !usableName(name.file) || !usableName(name.member)) return HAPI_RC_BAD_NAME;
    return kOk;
}

// A result of 0 means that the program ran and answered; whether it did the work is told by the
// status alone.
int SourceProgram::run(const Block& block, int* status) {
    // One block serves both directions, so it takes the larger need: 80 bytes to send with no room
    // asked for give 80.
    room_ = std::max(block.data.size(), block.room);
    // The host is never given an empty block: a data length of 0 still
    // has one byte of room.
    const std::size_t blockSize = std::max<std::size_t>(room_, 1);
    if (blockSize > toolrequest::kLargestDataBlock) return kFailed;
    area_.assign(kRequest + blockSize, 0);
    // The data length: the bytes sent, or the room a restore offers.
    int code = SetRmtParms(area_.data(), block.type, static_cast<std::int32_t>(room_),
                           static_cast<std::int32_t>(block.objectSize), name_.member.c_str(), name_.library.c_str(),
                           name_.file.c_str(), nullptr, block.optionChar.c_str(), block.recordLength,
                           block.option.c_str(), ccsid_);
    if (code != kOk) return code;
    std::memcpy(area_.data() + kRequest, block.data.data(), block.data.size());
    const std::string program = std::string("*LIBL/") + sourcetransfer::kProgram;
    code = runToolProgram(program, area_, WVCC_USAGE_INPUT_OUTPUT);
    if (code != kOk) return code;
    *status = readBig16(area_.data() + HLX_TOOL_REQ_STATUS);
    return kOk;
}

int SourceProgram::returned(std::string& data) const {
    const std::int32_t length = readBig32(area_.data() + HLX_TOOL_REQ_RETURNED_LENGTH);
    // The length comes from the host, so it is held against the room of the last run before any
    // bytes are copied.
    if (length < 0 || static_cast<std::size_t>(length) > room_) return kBadReply;
    const auto* at = reinterpret_cast<const char*>(area_.data() + kRequest);
    data.assign(at, static_cast<std::size_t>(length));
    return kOk;
}

std::int32_t SourceProgram::recordLength() const { return readBig32(area_.data() + HLX_TOOL_REQ_OPTION_INT); }

int SourceProgram::messageResult() const {
    const int code = requestMessageCode(area_.data(), ccsid_);
    // A message that maps to 0 still ended the program, so the status itself is returned and the
    // caller does not see success.
    return code == kOk ? static_cast<int>(sourcetransfer::kEndedWithMessage) : code;
}

}  // namespace hlx::recl
