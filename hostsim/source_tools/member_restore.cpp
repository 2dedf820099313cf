// The restores of QVDESAPI (request types 10 to 13): a member's records sent
// in blocks of whole records, as text or as the binary stream they hold.
#include <algorithm>

#include "hlx/source_transfer.h"
#include "member_transfer.h"
#include "source_members.h"

namespace halixsim {

namespace st = hlx::sourcetransfer;

namespace {

// The reverse search stops at the last byte that is not a blank, and base() points just behind it,
// so the erase takes only the blanks at the end. A record of blanks alone becomes empty but still
// counts as a record.
Bytes withoutTrailingBlanks(Bytes data) {
    auto end = std::find_if(data.rbegin(), data.rend(), [](std::uint8_t b) { return b != st::kHostBlank; });
    data.erase(end.base(), data.end());
    return data;
}

}  // namespace

// Needs target.found to be set; Transfer::restore refuses a missing member first. The records are
// copied here, so later blocks do not read the member again.
RestoreState restorePicture(SqliteStore& store, const TransferTarget& target, bool binary) {
    RestoreState state;
    state.binary = binary;
    state.key = target.key();
    std::vector<Bytes> records = db::memberData(store, target.found->id);
    if (binary) {
        state.stream = db::binaryStream(records);
    } else {
        for (auto& record : records) state.records.push_back(withoutTrailingBlanks(std::move(record)));
    }
    return state;
}

bool restoreDone(const RestoreState& state) {
    return state.binary ? state.next >= state.stream.size() : state.next >= state.records.size();
}

BlockAnswer restoreBlock(const TransferTarget& target, RestoreState& state, std::size_t room) {
    BlockAnswer answer;
    if (state.binary) {
        std::size_t length = db::sourceDataLength(target.file);
        // Rounds down to whole records: with records of 80 bytes, a room of 200 gives 200 / 80 *
        // 80 = 160, and a room of 50 gives 0, which fails while data is left.
        std::size_t whole = length == 0 ? room : room / length * length;
        if (whole == 0 && !restoreDone(state)) {
            answer.failure = memberMessage(st::message::kRecordTooLong, target);
            return answer;
        }
        std::size_t count = std::min(whole, state.stream.size() - state.next);
        answer.data.assign(state.stream.begin() + static_cast<std::ptrdiff_t>(state.next),
                           state.stream.begin() + static_cast<std::ptrdiff_t>(state.next + count));
        state.next += count;
    } else if (!restoreDone(state)) {
        if (state.records[state.next].size() > room) {
            answer.failure = memberMessage(st::message::kRecordTooLong, target);
            return answer;
        }
        answer.data = state.records[state.next++];
        // The 2 is the separator pair: after 10 bytes, a record of 8 fits into a room of 20, one
        // of 9 waits for the next block.
        while (!restoreDone(state) && answer.data.size() + 2 + state.records[state.next].size() <= room) {
            answer.data.push_back(st::kSeparatorByte);
            answer.data.push_back(st::kSeparatorByte);
            const Bytes& record = state.records[state.next++];
            answer.data.insert(answer.data.end(), record.begin(), record.end());
        }
    }
    // An empty member is done at its first block, with no data.
    answer.status = restoreDone(state) ? st::kDone : st::kMoreFollows;
    return answer;
}

}  // namespace halixsim
