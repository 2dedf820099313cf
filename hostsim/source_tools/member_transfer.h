#pragma once
// The steps of the source member transfer program QVDESAPI (its contract is
// hlx/source_transfer.h): one block of a save applied to a member, one block
// of a restore taken from the picture of a member, and what a job keeps
// between the blocks of one transfer.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "byte_codec.h"
#include "file_database.h"
#include "system_api.h"

namespace halixsim {

// The member a request names, once its file is found.
struct TransferTarget {
    db::FileDescription file;
    std::string member;
    std::optional<db::MemberInfo> found;  // nothing while the member does not exist
    std::string key() const { return file.library + "/" + file.name + "(" + member + ")"; }
};

// What a request is answered with.
struct BlockAnswer {
    std::uint16_t status = 0;
    std::optional<ApiException> failure;  // status 3101 with this message
    Bytes data;                           // a restore's block
};

// A save between its blocks: the record still open at the end of the last
// block (it may go on in the next one) and its number.
struct SaveState {
    bool binary = false;
    std::string key;
    std::uint32_t openRecord = 1;
    Bytes open;
    bool begun = false;  // text: a byte or a separator has come
    bool ended = false;  // text: the end byte has come
};

// A restore between its blocks: the member's picture taken at the first
// block and how far it has been sent.
struct RestoreState {
    bool binary = false;
    std::string key;
    std::vector<Bytes> records;  // text: the records without trailing blanks
    Bytes stream;                // binary: the stream the member holds
    std::size_t next = 0;        // text: the next record; binary: the next byte
    int blocksAsked = 0;
};

using TransferState = std::variant<SaveState, RestoreState>;

// Applies one block of a text save to the member (inside the caller's
// transaction) and advances `state`; a failure leaves the store to the
// caller's rollback. `truncate`: cut a line longer than the record and
// answer 3003 instead of refusing the block.
BlockAnswer saveTextBlock(SqliteStore& store, const TransferTarget& target, SaveState& state, const Bytes& data,
                          bool truncate);
// The same for binary data. `recordLength` is the request's record length,
// given to a file that has none.
BlockAnswer saveBinaryBlock(SqliteStore& store, TransferTarget& target, SaveState& state, const Bytes& data,
                            std::uint32_t recordLength);

// The picture of the member a restore sends.
RestoreState restorePicture(SqliteStore& store, const TransferTarget& target, bool binary);
// The next block of a restore into a data block of `room` bytes.
BlockAnswer restoreBlock(const TransferTarget& target, RestoreState& state, std::size_t room);
// True when the restore has sent everything.
bool restoreDone(const RestoreState& state);

}  // namespace halixsim
