// Random bytes as what a workstation tool sends halixsim's tool programs.
// The first byte picks what they are:
//   0  a request block (blank-padded to its length when shorter): every
//      field read as the programs read them, and answered with a message;
//   1  the blocks of a text save, 2 of a binary save, each a 2-byte length
//      and its bytes, staged one after the other into a member whose record
//      length is the second byte (the source prefix added) and the stream
//      size of a binary save the next two;
//   3  a member (its records the input's lines, or its stream the input)
//      restored in blocks of the room the second byte gives; the blocks
//      hold whole records, and joined again they are the member.
// Bits 2-3 of the first byte pick the job's CCSID; bit 4 lets a text save
// cut long lines; bit 5 restores the binary stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hlx/source_transfer.h"
#include "hlx/tool_programs.h"
#include "member_transfer.h"
#include "tool_request.h"
#include "tool_request_block.h"

using namespace halixsim;

namespace {

namespace st = hlx::sourcetransfer;
constexpr std::uint16_t kCcsids[] = {37, 273, 500, 1208};

// The blocks of the input, in turn.
class Blocks {
public:
    Blocks(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool next(Bytes& block) {
        if (size_ - at_ < 2) return false;
        const std::size_t length = std::min<std::size_t>((data_[at_] << 8) | data_[at_ + 1], size_ - at_ - 2);
        block.assign(data_ + at_ + 2, data_ + at_ + 2 + length);
        at_ += 2 + length;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void requestBlock(const std::uint8_t* data, std::size_t size, std::uint16_t ccsid) {
    Bytes block(data, data + size);
    if (block.size() < HLX_TOOL_REQUEST_LENGTH) block.resize(HLX_TOOL_REQUEST_LENGTH, 0x40);
    ToolRequest request(block, ccsid);
    (void)request.type();
    for (std::size_t at : {HLX_TOOL_REQ_FORMAT, HLX_TOOL_REQ_LIBRARY, HLX_TOOL_REQ_FILE, HLX_TOOL_REQ_LOCATION,
                           HLX_TOOL_REQ_OPTION})
        (void)request.name(at, 10);
    for (std::size_t at : {HLX_TOOL_REQ_LONG_NAME_1, HLX_TOOL_REQ_LONG_NAME_2}) (void)request.text(at, 32);
    (void)request.character(HLX_TOOL_REQ_OPTION_CHAR);
    for (std::size_t at : {HLX_TOOL_REQ_DATA_SIZE, HLX_TOOL_REQ_OBJECT_SIZE, HLX_TOOL_REQ_OPTION_INT})
        (void)request.u32(at);
    const ApiException failure{"CPF9812", {{request.name(HLX_TOOL_REQ_FILE, 10), 10},
                                           {request.text(HLX_TOOL_REQ_LONG_NAME_1, 32), 10}}};
    request.endWithMessage(failure.id, exceptionData(failure, ccsid));
    if (block.size() < HLX_TOOL_REQUEST_LENGTH) __builtin_trap();
}

TransferTarget memberOf(std::size_t dataLength) {
    TransferTarget target;
    target.file.library = "SOURCES";
    target.file.name = "QRPGSRC";
    target.file.source = true;
    target.file.recordLength = dataLength == 0 ? 0 : dataLength + st::kSourcePrefix;
    target.member = "PAYROLL";
    return target;
}

void save(const std::uint8_t* data, std::size_t size, bool binary, bool truncate) {
    if (size < 3) return;
    const TransferTarget target = memberOf(data[0]);
    SaveState state;
    state.binary = binary;
    state.streamSize = (std::uint32_t{data[1]} << 8) | data[2];
    Blocks blocks(data + 3, size - 3);
    Bytes block;
    while (!state.complete && blocks.next(block)) {
        const BlockAnswer answer = binary ? stageBinaryBlock(target, state, block, data[0])
                                          : stageTextBlock(target, state, block, truncate);
        if (answer.failure) break;
    }
}

void restore(const std::uint8_t* data, std::size_t size, bool binary) {
    if (size < 2) return;
    const std::size_t recordLength = std::max<std::size_t>(data[0] % 16, 1);
    const TransferTarget target = memberOf(recordLength);
    RestoreState state;
    state.binary = binary;
    const Bytes content(data + 2, data + size);
    if (binary) {
        state.stream = content;
    } else {
        // Records as a member holds them: no separator bytes inside.
        Bytes record;
        for (const std::uint8_t b : content) {
            if (b == '\n') {
                state.records.push_back(record);
                record.clear();
            } else {
                record.push_back(b == st::kSeparatorByte ? 0x40 : b);
            }
        }
        state.records.push_back(record);
    }
    const std::size_t room = data[1];
    Bytes joined;
    std::vector<Bytes> records;
    while (!restoreDone(state)) {
        const BlockAnswer answer = restoreBlock(target, state, room);
        if (answer.failure) return;
        if (answer.data.size() > room) __builtin_trap();
        if (binary) {
            if (answer.status == st::kMoreFollows && answer.data.size() % recordLength != 0) __builtin_trap();
            joined.insert(joined.end(), answer.data.begin(), answer.data.end());
            continue;
        }
        Bytes current;
        for (std::size_t i = 0; i < answer.data.size(); ++i) {
            if (answer.data[i] == st::kSeparatorByte && i + 1 < answer.data.size() &&
                answer.data[i + 1] == st::kSeparatorByte) {
                records.push_back(current);
                current.clear();
                ++i;
            } else {
                current.push_back(answer.data[i]);
            }
        }
        records.push_back(current);
    }
    if (binary ? joined != state.stream : records != state.records) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t pick = data[0];
    const std::uint16_t ccsid = kCcsids[(pick >> 2) & 3];
    switch (pick & 3) {
        case 0: requestBlock(data + 1, size - 1, ccsid); break;
        case 1: save(data + 1, size - 1, false, pick & 0x10); break;
        case 2: save(data + 1, size - 1, true, false); break;
        default: restore(data + 1, size - 1, pick & 0x20);
    }
    return 0;
}
