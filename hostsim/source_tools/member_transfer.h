#pragma once
// The steps of the source member transfer program QVDESAPI (its contract is
// hlx/source_transfer.h): one block of a save applied to a member, one block
// of a restore taken from the picture of a member, and what a job keeps
// between the blocks of one transfer (it ends with the job).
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

// A failure whose message names the member: file, library and member, 10
// characters each.
inline ApiException memberMessage(const char* id, const TransferTarget& target) {
    return {id, {{target.file.name, 10}, {target.file.library, 10}, {target.member, 10}}};
}

// What a request is answered with.
struct BlockAnswer {
    std::uint16_t status = 0;
    std::optional<ApiException> failure;  // status 3101 with this message
    Bytes data;                           // a restore's block
};

// A save between its blocks, staged: nothing of it reaches the member
// before its last block has come and been accepted (commitSave). A save that
// fails or is left unfinished leaves the member as it was.
struct SaveState {
    bool binary = false;
    std::string key;
    std::vector<Bytes> records;  // text: the records completed so far
    Bytes open;                  // text: the record still open (the next block may go on with it);
                                 // binary: the stream so far, without its end byte
    bool begun = false;          // text: a byte or a separator has come
    std::uint32_t streamSize = 0;    // binary: the bytes the save announced (request's object size)
    std::uint32_t recordLength = 0;  // binary: the request's record length, for a file without one
    bool complete = false;       // the last block has come: the save may be committed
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

// Stages one block of a text save: checks its records against the file's
// record length and adds them to `state`, which is changed only when the
// block is accepted. `truncate`: cut a line longer than the record and
// answer 3003 instead of refusing the block. The block that ends the text
// makes the state complete.
BlockAnswer stageTextBlock(const TransferTarget& target, SaveState& state, const Bytes& data, bool truncate);
// The same for binary data; the block that brings the stream to the
// announced size and its end byte makes the state complete. `recordLength`
// is the request's record length, given to a file that has none at commit.
BlockAnswer stageBinaryBlock(const TransferTarget& target, SaveState& state, const Bytes& data,
                             std::uint32_t recordLength);
// Makes the member what a complete save holds (inside the caller's
// transaction): creates it when it does not exist, gives a file without a
// record length the binary save's one, and replaces every record.
void commitSave(SqliteStore& store, TransferTarget& target, const SaveState& state);

// The picture of the member a restore sends.
RestoreState restorePicture(SqliteStore& store, const TransferTarget& target, bool binary);
// The next block of a restore into a data block of `room` bytes.
BlockAnswer restoreBlock(const TransferTarget& target, RestoreState& state, std::size_t room);
// True when the restore has sent everything.
bool restoreDone(const RestoreState& state);

}  // namespace halixsim
