// The saves of QVDESAPI (request types 6 to 9): host text or binary data
// applied to a source member block by block.
#include "hlx/source_transfer.h"
#include "member_transfer.h"
#include "source_members.h"

namespace halixsim {

namespace st = hlx::sourcetransfer;

namespace {

ApiException noRecordLength(const TransferTarget& target) {
    return {st::message::kNoRecordLength, {{target.file.name, 10}, {target.file.library, 10}, {target.member, 10}}};
}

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

}  // namespace

BlockAnswer saveTextBlock(SqliteStore& store, const TransferTarget& target, SaveState& state, const Bytes& data,
                          bool truncate) {
    BlockAnswer answer;
    std::size_t length = db::sourceDataLength(target.file);
    if (length == 0) {
        answer.failure = noRecordLength(target);
        return answer;
    }
    TextPieces pieces = cutText(state, data);
    std::vector<Bytes> records = std::move(pieces.complete);
    // The open record is written as it stands; the next block may rewrite it.
    if (pieces.begun) records.push_back(pieces.open);
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (records[k].size() <= length) continue;
        if (!truncate) {
            answer.failure = ApiException{st::message::kLineTooLong, {{std::to_string(state.openRecord + k), 10},
                                                                      {std::to_string(length), 10},
                                                                      {target.member, 10}}};
            return answer;
        }
        answer.status = st::kLineTruncated;
    }
    for (std::size_t k = 0; k < records.size(); ++k)
        db::writeSourceRecord(store, target.file, target.found->id, state.openRecord + static_cast<std::uint32_t>(k),
                              records[k]);
    std::size_t completed = records.size() - (pieces.begun ? 1 : 0);
    state.openRecord += static_cast<std::uint32_t>(completed);
    state.open = std::move(pieces.open);
    state.begun = pieces.begun;
    state.ended = pieces.ended;
    return answer;
}

BlockAnswer saveBinaryBlock(SqliteStore& store, TransferTarget& target, SaveState& state, const Bytes& data,
                            std::uint32_t recordLength) {
    BlockAnswer answer;
    if (db::sourceDataLength(target.file) == 0) {
        if (recordLength == 0 || recordLength > st::kLargestDataLength) {
            answer.failure = noRecordLength(target);
            return answer;
        }
        db::setSourceDataLength(store, target.file, recordLength);
    }
    std::size_t length = db::sourceDataLength(target.file);
    state.open.insert(state.open.end(), data.begin(), data.end());
    std::size_t at = 0;
    for (; state.open.size() - at >= length; at += length) {
        Bytes record(state.open.begin() + static_cast<std::ptrdiff_t>(at),
                     state.open.begin() + static_cast<std::ptrdiff_t>(at + length));
        db::writeSourceRecord(store, target.file, target.found->id, state.openRecord++, record);
    }
    state.open.erase(state.open.begin(), state.open.begin() + static_cast<std::ptrdiff_t>(at));
    if (!state.open.empty()) db::writeSourceRecord(store, target.file, target.found->id, state.openRecord, state.open);
    return answer;
}

}  // namespace halixsim
