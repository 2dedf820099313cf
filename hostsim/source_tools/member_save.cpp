// The saves of QVDESAPI (request types 6 to 9): host text or binary data
// staged block by block in the job, and written into the source member in
// one piece when the last block has come.
#include "hlx/source_transfer.h"
#include "member_transfer.h"
#include "source_members.h"

namespace halixsim {

namespace st = hlx::sourcetransfer;

namespace {

// A block of text cut into the records it completes and the record open after them.
struct TextPieces {
    std::vector<Bytes> complete;
    Bytes open;
    bool begun = false;
    bool ended = false;
};

TextPieces cutText(const SaveState& state, const Bytes& data) {
    TextPieces pieces{{}, state.open, state.begun, false};
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == st::kSeparatorByte && i + 1 < data.size() && data[i + 1] == st::kSeparatorByte) {
            pieces.complete.push_back(std::move(pieces.open));
            pieces.open.clear();
            pieces.begun = true;
            ++i;
        } else if (data[i] == st::kEndByte && i + 1 == data.size()) {
            pieces.ended = true;
        } else {
            pieces.open.push_back(data[i]);
            pieces.begun = true;
        }
    }
    return pieces;
}

// A staged record keeps at most one byte more than a record holds: enough
// to tell, when it goes on in the next block, that it is too long.
Bytes bounded(Bytes record, std::size_t length) {
    if (record.size() > length + 1) record.resize(length + 1);
    return record;
}

}  // namespace

BlockAnswer stageTextBlock(const TransferTarget& target, SaveState& state, const Bytes& data, bool truncate) {
    BlockAnswer answer;
    const std::size_t length = db::sourceDataLength(target.file);
    if (length == 0) {
        answer.failure = memberMessage(st::message::kNoRecordLength, target);
        return answer;
    }
    TextPieces pieces = cutText(state, data);
    // The records the block completes and the open one, checked as written.
    const std::size_t checked = pieces.complete.size() + (pieces.begun ? 1 : 0);
    for (std::size_t k = 0; k < checked; ++k) {
        const Bytes& record = k < pieces.complete.size() ? pieces.complete[k] : pieces.open;
        if (record.size() <= length) continue;
        if (!truncate) {
            answer.failure = ApiException{st::message::kLineTooLong, {{std::to_string(state.records.size() + 1 + k), 10},
                                                                      {std::to_string(length), 10},
                                                                      {target.member, 10}}};
            return answer;
        }
        answer.status = st::kLineTruncated;
    }
    for (Bytes& record : pieces.complete) state.records.push_back(bounded(std::move(record), length));
    state.open = bounded(std::move(pieces.open), length);
    state.begun = pieces.begun;
    state.complete = pieces.ended;
    return answer;
}

BlockAnswer stageBinaryBlock(const TransferTarget& target, SaveState& state, const Bytes& data,
                             std::uint32_t recordLength) {
    BlockAnswer answer;
    state.recordLength = static_cast<std::uint32_t>(db::sourceDataLength(target.file));
    if (state.recordLength == 0) {
        if (recordLength == 0 || recordLength > st::kLargestDataLength) {
            answer.failure = memberMessage(st::message::kNoRecordLength, target);
            return answer;
        }
        state.recordLength = recordLength;
    }
    // The save is the announced bytes and the end byte after them.
    const std::uint64_t total = state.open.size() + data.size();
    const std::uint64_t whole = std::uint64_t{state.streamSize} + 1;
    if (total > whole || (total == whole && data.back() != st::kEndByte)) {
        answer.failure = memberMessage(st::message::kSizeNotKept, target);
        return answer;
    }
    state.open.insert(state.open.end(), data.begin(), data.end());
    if (total == whole) {
        state.open.pop_back();
        state.complete = true;
    }
    return answer;
}

void commitSave(SqliteStore& store, TransferTarget& target, const SaveState& state) {
    if (!target.found)
        target.found = db::MemberInfo{db::createMember(store, target.file.id, target.member), target.member, "", ""};
    if (state.binary && db::sourceDataLength(target.file) == 0)
        db::setSourceDataLength(store, target.file, state.recordLength);
    db::clearMember(store, target.found->id);
    std::uint32_t number = 0;
    auto write = [&](const Bytes& record) {
        db::writeSourceRecord(store, target.file, target.found->id, ++number, record);
    };
    if (state.binary) {
        for (const Bytes& record : db::binaryRecords(state.open, db::sourceDataLength(target.file))) write(record);
        return;
    }
    for (const Bytes& record : state.records) write(record);
    if (state.begun) write(state.open);
}

}  // namespace halixsim
