/*
 * Answers calls to the tool programs by reading the request, building a list-shaped reply and
 * writing the status and reply back into the caller's parameters. A ToolCall copies the request
 * fields when constructed. refused() has to be asked before finish(), which indexes both
 * parameters without checking that they are there. A ToolReply collects the sections and entries
 * and can be built more than once, whole or cut. finish() compares the built size with
 * blockSize(), picks the status, and then writes status, data block and offset faults in that
 * order.
 */
#include "tool_program_call.h"

#include <algorithm>

#include "hlx/tool_programs.h"
#include "host_model.h"
#include "host_text.h"
#include "message_catalog.h"
#include "object_catalogue.h"
#include "sim_log.h"
#include "sim_settings.h"
#include "system_api.h"
#include "tool_request_block.h"
#include "user_spaces.h"

namespace halixsim {

namespace {

// Writes a fixed-width text field in place. The copy is unchecked, so `at + width` must lie within
// `bytes`.
void putText(Bytes& bytes, std::size_t at, const std::string& text, std::size_t width, std::uint16_t ccsid) {
    Bytes field = toHostField(text, width, ccsid);
    std::copy_n(field.begin(), width, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// refused() passes the program's name as &1.
const RegisterMessages kToolProgramMessages{{
    {"MCH0601", "15", 40, "QCPFMSG", "QSYS", "Space offset outside current limit for object &1."},
}};

}  // namespace

// The user area starts as zeros, so whatever the program leaves unset goes out as zeros. The level
// is the interface's own unless setLevel replaces it.
ToolReply::ToolReply(std::string program, std::string format, std::uint16_t ccsid)
    : program_(std::move(program)), format_(std::move(format)), level_(HLX_TOOL_INTERFACE_LEVEL), ccsid_(ccsid),
      userArea_(HLX_LIST_USER_AREA_LENGTH, 0x00) {}

// The one size serves all entries: build() uses it as the stride, so an entry longer than
// `entrySize` would run into the next one or past the end of the reply.
void ToolReply::setEntries(std::size_t entrySize, std::vector<Bytes> entries) {
    entrySize_ = entrySize;
    entries_ = std::move(entries);
}

// The header length already includes the user area, because build() counts it from the start of
// the reply.
std::size_t ToolReply::fixedLength() const { return HLX_LIST_HEADER_LENGTH + first_.size() + second_.size(); }

// Leaves the stored parts unchanged, so finish() can build the whole reply first and a shorter one
// afterwards. A `count` above the number of entries is lowered to it.
Bytes ToolReply::build(std::size_t count) const {
    count = std::min(count, entries_.size());
    std::size_t firstAt = HLX_LIST_HEADER_LENGTH;
    std::size_t secondAt = firstAt + first_.size();
    std::size_t listAt = secondAt + second_.size();
    Bytes out(listAt + count * entrySize_, 0x00);
    std::copy(userArea_.begin(), userArea_.end(), out.begin());
    // Has to follow the copy of the user area, which would otherwise overwrite the count with the
    // program's own value.
    if (countAt_) storeU16(out, *countAt_, static_cast<std::uint16_t>(count));
    storeU32(out, HLX_LIST_HEADER_SIZE, HLX_LIST_HEADER_LENGTH);
    putText(out, HLX_LIST_LEVEL, level_, 4, ccsid_);
    putText(out, HLX_LIST_FORMAT, format_, 8, ccsid_);
    putText(out, HLX_LIST_PROGRAM, program_, 10, ccsid_);
    putText(out, HLX_LIST_CREATED, centuryDateTime(hostNow()).value_or(""), 13, ccsid_);
    bool complete = count == entries_.size();
    out[HLX_LIST_STATUS] = toHostField(std::string(1, complete ? HLX_LIST_STATUS_COMPLETE : HLX_LIST_STATUS_PARTIAL), 1, ccsid_)[0];
    // Sizes and counts describe this build, not the full list, so a cut reply is consistent in
    // itself. Offsets run from the start of the reply, user area included. With sections of 20 and
    // 30 bytes and three entries of 50, the second section starts 20 bytes after the first, the
    // list 50 bytes after it, and the data size is 150.
    storeU32(out, HLX_LIST_SPACE_USED, static_cast<std::uint32_t>(out.size()));
    storeU32(out, HLX_LIST_INPUT_OFFSET, static_cast<std::uint32_t>(firstAt));
    storeU32(out, HLX_LIST_INPUT_SIZE, static_cast<std::uint32_t>(first_.size()));
    storeU32(out, HLX_LIST_HEADER_OFFSET, static_cast<std::uint32_t>(secondAt));
    storeU32(out, HLX_LIST_HEADER_SECTION_SIZE, static_cast<std::uint32_t>(second_.size()));
    storeU32(out, HLX_LIST_DATA_OFFSET, static_cast<std::uint32_t>(listAt));
    storeU32(out, HLX_LIST_DATA_SIZE, static_cast<std::uint32_t>(count * entrySize_));
    storeU32(out, HLX_LIST_ENTRY_COUNT, static_cast<std::uint32_t>(count));
    storeU32(out, HLX_LIST_ENTRY_SIZE, static_cast<std::uint32_t>(entrySize_));
    storeU32(out, HLX_LIST_CCSID, ccsid_);
    putText(out, HLX_LIST_COUNTRY, "US", 2, ccsid_);
    putText(out, HLX_LIST_LANGUAGE, "ENU", 3, ccsid_);
    putText(out, HLX_LIST_SUBSETTED, "0", 1, ccsid_);
    std::copy(first_.begin(), first_.end(), out.begin() + static_cast<std::ptrdiff_t>(firstAt));
    std::copy(second_.begin(), second_.end(), out.begin() + static_cast<std::ptrdiff_t>(secondAt));
    for (std::size_t i = 0; i < count; ++i)
        std::copy(entries_[i].begin(), entries_[i].end(), out.begin() + static_cast<std::ptrdiff_t>(listAt + i * entrySize_));
    return out;
}

// Takes the first searched library that holds the file. An empty library name is searched as
// *LIBL.
ToolFilePlace locateToolFile(CallContext& context, const std::string& library, const std::string& name) {
    std::string wanted = library.empty() ? "*LIBL" : library;
    bool special = wanted == "*LIBL" || wanted == "*CURLIB";
    for (const auto& candidate : searchedLibraries(context.job, wanted)) {
        // Only a library asked for by name is reported as not found; for *LIBL and *CURLIB a
        // missing one does not end the search with that status.
        if (!special && !libraryExistsFor(context.model, context.job, candidate))
            return {"", HLX_TOOL_STATUS_LIBRARY_NOT_FOUND};
        if (findObject(context.model, context.job, candidate, name, "*FILE")) return {candidate, HLX_TOOL_STATUS_OK};
    }
    return {"", HLX_TOOL_STATUS_FILE_NOT_FOUND};
}

// Copies the fields once, so writing the status into the block later does not change what the call
// works with.
ToolCall::ToolCall(CallContext& context, std::vector<ProgramParameter>& parameters, std::string program)
    : context_(context), parameters_(parameters), program_(std::move(program)) {
    // A missing or short block leaves the fields at zero and empty; refused() then reports it.
    if (parameters_.empty() || !ToolRequest::isComplete(parameters_[0].data)) return;
    const ToolRequest block(parameters_[0].data, ccsid());
    request_.type = block.type();
    request_.levelWord = block.u16(HLX_TOOL_REQ_LEVEL_WORD);
    request_.dataSize = block.u32(HLX_TOOL_REQ_DATA_SIZE);
    request_.objectSize = block.u32(HLX_TOOL_REQ_OBJECT_SIZE);
    request_.interfaceLevel = block.name(HLX_TOOL_REQ_INTERFACE, 4);
    request_.format = block.name(HLX_TOOL_REQ_FORMAT, 10);
    request_.library = block.name(HLX_TOOL_REQ_LIBRARY, 10);
    request_.file = block.name(HLX_TOOL_REQ_FILE, 10);
}

// The number of parameters is checked first, since the length check indexes the request parameter.
std::optional<CallOutcome> ToolCall::refused() {
    CallOutcome outcome;
    outcome.failed = true;
    if (parameters_.size() != HLX_TOOL_PARAMETER_COUNT) {
        outcome.messages.push_back(context_.model.message("MCH0802", {}));
        return outcome;
    }
    if (parameters_[HLX_TOOL_REQUEST_PARAMETER].data.size() < HLX_TOOL_REQUEST_LENGTH) {
        outcome.messages.push_back(context_.model.message("MCH0601", {program_}));
        return outcome;
    }
    return std::nullopt;
}

// Taking the smaller size keeps writes inside the parameter even when the request claims more:
// 5000 requested with 4096 passed gives 4096.
std::size_t ToolCall::blockSize() const {
    return std::min<std::size_t>(request_.dataSize, parameters_[HLX_TOOL_DATA_PARAMETER].data.size());
}

// The first matching setting wins. Request type 0 and an empty record each match any request.
std::optional<std::uint16_t> ToolCall::forcedStatus() const {
    for (const auto& forced : context_.settings.toolStatuses) {
        if (forced.program != program_ || (forced.requestType != 0 && forced.requestType != request_.type)) continue;
        if (!forced.record.empty() && forced.record != request_.format) continue;
        return forced.status;
    }
    return std::nullopt;
}

// The ToolRequest refers to the parameter's own bytes, so these writes reach the caller directly.
void ToolCall::writeStatus(std::uint16_t status, std::uint16_t textCcsid) {
    ToolRequest block(parameters_[HLX_TOOL_REQUEST_PARAMETER].data, ccsid());
    block.setStatus(status);
    block.setU16(HLX_TOOL_REQ_TEXT_CCSID, textCcsid);
}

// Clears the whole parameter, even beyond blockSize(), but copies content only up to blockSize().
// Longer content is cut there.
void ToolCall::fillBlock(const Bytes& content) {
    Bytes& block = parameters_[HLX_TOOL_DATA_PARAMETER].data;
    std::fill(block.begin(), block.end(), 0x00);
    std::copy_n(content.begin(), std::min(content.size(), blockSize()), block.begin());
}

// Applies each matching fault, unlike forcedStatus(), which stops at the first.
void ToolCall::spoilOffsets() {
    Bytes& block = parameters_[HLX_TOOL_DATA_PARAMETER].data;
    for (const auto& fault : context_.settings.toolOffsetFaults) {
        if (fault.program != program_ || (fault.requestType != 0 && fault.requestType != request_.type)) continue;
        // Testing the place first keeps the unsigned subtraction from wrapping. In a block of 200,
        // place 196 is still written, with 201, while 197 is skipped because only 3 bytes remain.
        if (fault.place > blockSize() || blockSize() - fault.place < 4) continue;
        storeU32(block, fault.place, static_cast<std::uint32_t>(blockSize() + 1));
    }
}

// The constant holds the name before the library, while storeUserSpace takes the library first.
void ToolCall::keepInReplySpace(const Bytes& reply) {
    const std::string qualified = HLX_TOOL_REPLY_SPACE;  // name (10), library (10)
    UserSpaceAttributes attributes;
    attributes.extendedAttribute = program_;
    attributes.owner = context_.job.user;
    storeUserSpace(context_.model, context_.job, trimBlanks(qualified.substr(10)), trimBlanks(qualified.substr(0, 10)),
                   reply, attributes);
}

// The result travels in the request block; the returned outcome is a default one.
CallOutcome ToolCall::finish(std::uint16_t status, std::uint16_t textCcsid) {
    std::uint16_t answered = forcedStatus().value_or(status);
    writeStatus(answered, textCcsid);
    fillBlock({});
    logLine(program_ + " type " + std::to_string(request_.type) + " " + request_.library + "/" + request_.file +
            ": status " + std::to_string(answered));
    return {};
}

// Status and content are settled separately: a forced status replaces the number but leaves the
// content as the size check chose it.
CallOutcome ToolCall::finish(const ToolReply& reply, Overflow overflow, std::uint16_t textCcsid) {
    Bytes whole = reply.build();
    std::size_t room = blockSize();
    std::uint16_t status = HLX_TOOL_STATUS_OK;
    Bytes content = whole;
    if (whole.size() > room) {
        // Both tests guard the arithmetic: a block smaller than the fixed part would wrap the
        // subtraction, and an entry size of 0 would divide by zero. With 460 bytes of room, a
        // fixed part of 300 and entries of 50, (460 - 300) / 50 gives 3 entries.
        std::size_t fitting = room < reply.fixedLength() || reply.entrySize() == 0
                                  ? 0
                                  : (room - reply.fixedLength()) / reply.entrySize();
        // Content stays the whole reply here, so fillBlock() puts its start into the data block
        // while the user space receives all of it.
        if (overflow == Overflow::kCutOrSpace && whole.size() > HLX_TOOL_DATA_BLOCK_MAX) {
            status = HLX_TOOL_STATUS_IN_USER_SPACE;
            keepInReplySpace(whole);
        } else if (overflow != Overflow::kNothing && fitting > 0) {
            status = HLX_TOOL_STATUS_INCOMPLETE;
            content = reply.build(fitting);
        } else {
            status = HLX_TOOL_STATUS_BLOCK_TOO_SMALL;
            content.clear();
        }
    }
    if (auto forced = forcedStatus()) {
        // A forced user-space status still needs the space to exist, so the reply is stored unless
        // that was done above.
        if (*forced == HLX_TOOL_STATUS_IN_USER_SPACE && status != HLX_TOOL_STATUS_IN_USER_SPACE) keepInReplySpace(whole);
        status = *forced;
    }
    writeStatus(status, textCcsid);
    fillBlock(content);
    // Has to follow fillBlock(), which would erase the spoiled offsets.
    if (!content.empty()) spoilOffsets();
    logLine(program_ + " type " + std::to_string(request_.type) + " " + request_.library + "/" + request_.file + " " +
            request_.format + ": status " + std::to_string(status) + ", " + std::to_string(whole.size()) +
            " bytes of reply, block " + std::to_string(room));
    return {};
}

}  // namespace halixsim
