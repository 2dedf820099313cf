// DAZAR/QVDESAPI, the workstation tools' source member transfer: saves a
// workstation file's contents into a member of a source physical file and
// restores a member, as host text or binary data, in blocks; answers the
// record length of a member. The contract, with the choices it makes, is
// hlx/source_transfer.h; the blocks themselves are member_save.cpp and
// member_restore.cpp. A transfer's state between its blocks lives in the job;
// a save is staged there and reaches the member only with its last block.
#include <algorithm>

#include "hlx/source_transfer.h"
#include "host_model.h"
#include "host_text.h"
#include "member_transfer.h"
#include "message_catalog.h"
#include "object_catalogue.h"
#include "sim_log.h"
#include "sim_settings.h"
#include "source_members.h"
#include "tool_request.h"

namespace halixsim {

namespace {

namespace request = hlx::toolrequest;
namespace st = hlx::sourcetransfer;
namespace msg = hlx::sourcetransfer::message;

// Texts naming file, library and member take them as &1, &2 and &3, the order memberMessage
// passes. The text about a line that is too long has its own order: line number, record length,
// member.
const RegisterMessages kTransferMessages{{
    {"CPF4102", "15", 40, "QCPFMSG", "QSYS", "File &1 in library &2 with member &3 not found."},
    {"CPF9802", "15", 40, "QCPFMSG", "QSYS", "Not authorized to object &1 in &2."},
    {"CPF9812", "15", 40, "QCPFMSG", "QSYS", "File &1 in library &2 not found."},
    {"VDE1001", "15", 40, st::kMessageFile, st::kProgramLibrary, "File &1 in library &2 is not a source file."},
    {"VDE1002", "15", 40, st::kMessageFile, st::kProgramLibrary, "Request type &1 is not valid for program &2."},
    {"VDE1003", "15", 40, st::kMessageFile, st::kProgramLibrary,
     "No transfer of member &3 of file &1 in library &2 is in progress."},
    {"VDE1004", "15", 40, st::kMessageFile, st::kProgramLibrary,
     "Line &1 is longer than the &2 characters of a record of member &3."},
    {"VDE1005", "15", 40, st::kMessageFile, st::kProgramLibrary,
     "A record of member &3 of file &1 in library &2 does not fit into the data block."},
    {"VDE1006", "15", 40, st::kMessageFile, st::kProgramLibrary,
     "File &1 in library &2 has no record length for member &3."},
    {"VDE1007", "15", 40, st::kMessageFile, st::kProgramLibrary,
     "The data saved into member &3 of file &1 in library &2 does not end where its size says."},
}};

enum class Kind { kTextSave, kBinarySave, kTextRestore, kBinaryRestore, kRecordLength, kNotValid };

// `first` tells whether the request begins a transfer or goes on with the one held in the job. It
// is not read for kRecordLength, which keeps no state.
struct RequestKind {
    Kind kind = Kind::kNotValid;
    bool first = false;
};

// An unknown type gives the default RequestKind, kNotValid, which serve() refuses before it opens
// the database.
RequestKind kindOf(std::uint16_t type) {
    switch (type) {
        case st::kTextSaveFirst: return {Kind::kTextSave, true};
        case st::kTextSaveNext: return {Kind::kTextSave, false};
        case st::kBinarySaveFirst: return {Kind::kBinarySave, true};
        case st::kBinarySaveNext: return {Kind::kBinarySave, false};
        case st::kTextRestoreFirst: return {Kind::kTextRestore, true};
        case st::kTextRestoreNext: return {Kind::kTextRestore, false};
        case st::kBinaryRestoreFirst: return {Kind::kBinaryRestore, true};
        case st::kBinaryRestoreNext: return {Kind::kBinaryRestore, false};
        case st::kRecordLength: return {Kind::kRecordLength, true};
        default: return {};
    }
}

bool isSave(Kind kind) { return kind == Kind::kTextSave || kind == Kind::kBinarySave; }

// One request being served: the job's state of the transfer, the store.
class Transfer {
public:
    // Keeps references only, so the context, request and block must outlive the object. serve()
    // has to run before dropConnection() is asked.
    Transfer(CallContext& context, ToolRequest& request, Bytes& block)
        : context_(context), request_(request), block_(block) {}

    BlockAnswer serve();
    bool dropConnection() const { return drop_; }

private:
    std::optional<ApiException> findTarget(SqliteStore& store, bool save);
    BlockAnswer save(SqliteStore& store, RequestKind kind);
    BlockAnswer restore(SqliteStore& store, RequestKind kind);
    // There is one slot for the program in a job, so a job has at most one transfer in progress,
    // be it a save or a restore.
    std::any& stateSlot() { return context_.job.programState[st::kProgram]; }
    template <typename State>
    State* state(bool binary) {
        // The pointer form of any_cast gives null for an empty slot instead of throwing. A held
        // transfer is returned only if direction, data form and member all match: a next block of
        // a text restore after a text save, or one for another member, gets null and so
        // kNoTransfer.
        auto* held = std::any_cast<TransferState>(&stateSlot());
        auto* typed = held ? std::get_if<State>(held) : nullptr;
        return typed && typed->binary == binary && typed->key == target_.key() ? typed : nullptr;
    }
    void endTransfer() { context_.job.programState.erase(st::kProgram); }

    CallContext& context_;
    ToolRequest& request_;
    Bytes& block_;
    TransferTarget target_;
    bool drop_ = false;
};

// Fills target_ in steps and stops at the first failure. A missing member is no failure here: a
// save creates it, a restore refuses it, and a record length request answers 0.
std::optional<ApiException> Transfer::findTarget(SqliteStore& store, bool save) {
    std::string library = request_.name(request::kLibrary, 10);
    std::string file = request_.name(request::kFile, 10);
    target_.member = request_.name(request::kMember, 10);
    std::vector<std::string> libraries = searchedLibraries(context_.job, library);
    // Only a single library is checked for existence; with several, a library without the file is
    // passed over and the search goes on.
    if (libraries.size() == 1 && !libraryExistsFor(context_.model, context_.job, libraries.front()))
        return libraryNotFound(libraries.front());
    std::optional<db::FileDescription> found;
    // The first library in search order that has the file wins, even if a later one has it too.
    for (const auto& candidate : libraries)
        if (!found) found = db::describeFile(store, candidate, file);
    if (!found) return ApiException{msg::kFileNotFound, {{file, 10}, {library, 10}}};
    target_.file = std::move(*found);
    if (!target_.file.source) return ApiException{msg::kNotSourceFile, {{file, 10}, {target_.file.library, 10}}};
    // Authority is asked for the file that was found. From here on messages name its own library,
    // which can differ from the one in the request.
    std::string authority = db::fileAuthority(store, target_.file, context_.job.user);
    // *EXCLUDE bars every request, while *USE is enough to read but not to save.
    if (authority == "*EXCLUDE" || (save && authority == "*USE"))
        return ApiException{msg::kNotAuthorized, {{file, 10}, {target_.file.library, 10}}};
    if (!isHostName(target_.member)) return parameterNotValid(1);
    target_.found = db::findMember(store, target_.file.id, target_.member);
    return std::nullopt;
}

BlockAnswer Transfer::serve() {
    BlockAnswer answer;
    RequestKind kind = kindOf(request_.type());
    if (kind.kind == Kind::kNotValid) {
        answer.failure = ApiException{msg::kRequestNotValid, {{std::to_string(request_.type()), 5}, {st::kProgram, 10}}};
        return answer;
    }
    auto store = openFileDatabase(context_);
    if (auto failure = findTarget(*store, isSave(kind.kind))) {
        answer.failure = std::move(failure);
        return answer;
    }
    // Tells the caller the CCSID of the file's text; set before the block is handled, so a later
    // failure does not take it back.
    request_.setU16(request::kTextCcsid, target_.file.ccsid);
    if (kind.kind == Kind::kRecordLength) {
        // A missing member is answered with length 0 and a good status, not with a message.
        std::size_t length = target_.found ? db::sourceDataLength(target_.file) : 0;
        request_.setU32(request::kIntegerOption, static_cast<std::uint32_t>(length));
        return answer;
    }
    return isSave(kind.kind) ? save(*store, kind) : restore(*store, kind);
}

BlockAnswer Transfer::save(SqliteStore& store, RequestKind kind) {
    BlockAnswer answer;
    bool binary = kind.kind == Kind::kBinarySave;
    std::uint32_t length = request_.u32(request::kDataLength);
    // Must come before the copy below, which would otherwise read past the end of the block.
    if (length > block_.size()) {
        answer.failure = parameterNotValid(2);
        return answer;
    }
    Bytes data(block_.begin(), block_.begin() + length);
    std::uint32_t recordLength = request_.u32(request::kIntegerOption);
    // Only a binary save treats an empty first block this way; an empty first block of a text save
    // is staged like others. No SaveState is made here, so a next block cannot follow on from this
    // request.
    if (binary && kind.first && length == 0) {
        // Preparing a member for a binary save: its records stay.
        WriteTransaction transaction(store);
        if (!target_.found) db::createMember(store, target_.file.id, target_.member);
        // A length the file already has is kept, and one of 0 or above the largest allowed is
        // ignored without a failure.
        if (db::sourceDataLength(target_.file) == 0 && recordLength > 0 && recordLength <= st::kLargestDataLength)
            db::setSourceDataLength(store, target_.file, recordLength);
        transaction.commit();
        return answer;
    }
    // A first block replaces whatever transfer the slot held, so an unfinished one is dropped
    // without touching its member.
    if (kind.first) {
        SaveState begun;
        begun.binary = binary;
        begun.key = target_.key();
        begun.streamSize = request_.u32(request::kObjectSize);
        stateSlot() = TransferState{std::move(begun)};
    }
    // After a first block this finds the state just stored, as its form and key were taken from
    // the same request.
    SaveState* held = state<SaveState>(binary);
    if (!held) {
        answer.failure = memberMessage(msg::kNoTransfer, target_);
        return answer;
    }
    answer = binary ? stageBinaryBlock(target_, *held, data, recordLength)
                    : stageTextBlock(target_, *held, data,
                                     request_.character(request::kCharacterOption) == st::kTruncateLines);
    // A block that is not the last ends here with its state kept for the next one. After a failure
    // qvdesapi clears the slot.
    if (answer.failure || !held->complete) return answer;
    // Moved out first because `held` points into the slot: endTransfer() destroys what it points
    // to, so it must not be used afterwards.
    SaveState complete = std::move(*held);
    endTransfer();
    // Creating, clearing and writing the member share one transaction, and commit() comes only
    // after the last record. The answer keeps the status from staging, so a truncated last line is
    // still reported.
    WriteTransaction transaction(store);
    commitSave(store, target_, complete);
    transaction.commit();
    return answer;
}

BlockAnswer Transfer::restore(SqliteStore& store, RequestKind kind) {
    BlockAnswer answer;
    bool binary = kind.kind == Kind::kBinaryRestore;
    RestoreState* held = nullptr;
    if (kind.first) {
        if (!target_.found) {
            answer.failure = memberMessage(msg::kMemberNotFound, target_);
            return answer;
        }
        // Replaces any earlier transfer, then looks the state up again, since the pointer must
        // refer to the copy in the slot.
        stateSlot() = TransferState{restorePicture(store, target_, binary)};
        held = state<RestoreState>(binary);
    } else {
        held = state<RestoreState>(binary);
        if (!held) {
            answer.failure = memberMessage(msg::kNoTransfer, target_);
            return answer;
        }
    }
    // The count includes the present request: a setting of 3 drops the connection at the third
    // block, and 0 matches none as counting starts at 1.
    if (++held->blocksAsked == context_.settings.dropRestoreBlock) {
        logLine("QVDESAPI: dropping the connection at block " + std::to_string(held->blocksAsked) + " of a restore, as asked");
        drop_ = true;
        return answer;
    }
    // The smaller of the length asked for and the real block size, which keeps the copy in
    // qvdesapi inside the block.
    std::size_t room = std::min<std::size_t>(request_.u32(request::kDataLength), block_.size());
    answer = restoreBlock(target_, *held, room);
    // The slot is cleared only after restoreDone has read the state. A further next request after
    // the last block is then refused with kNoTransfer.
    if (answer.failure || restoreDone(*held)) endTransfer();
    return answer;
}

CallOutcome qvdesapi(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 2, 2, std::nullopt);
    if (auto refusal = call.refused()) return *refusal;
    if (!ToolRequest::isComplete(parameters[0].data)) return call.fail(parameterNotValid(1));
    ToolRequest request(parameters[0].data, call.ccsid());
    Bytes& block = parameters[1].data;
    Transfer transfer(context, request, block);
    BlockAnswer answer = transfer.serve();
    // Tested before the answer is used: a dropped call returns neither status nor data to the
    // caller.
    if (transfer.dropConnection()) {
        CallOutcome dropped;
        dropped.dropConnection = true;
        return dropped;
    }
    request.setU32(request::kReturnedLength, static_cast<std::uint32_t>(answer.data.size()));
    if (answer.failure) {
        // Each failure ends the job's transfer, even one found before its state was looked at,
        // such as a wrong file name. The caller has to start again with a first block.
        context.job.programState.erase(st::kProgram);
        request.endWithMessage(answer.failure->id, exceptionData(*answer.failure, call.ccsid()));
        return {};
    }
    // Only the bytes of the answer are overwritten; the rest of the block stays as the caller sent
    // it, so kReturnedLength tells where the data ends. Saves return no data and leave the block
    // unchanged.
    std::copy(answer.data.begin(), answer.data.end(), block.begin());
    request.setStatus(answer.status);
    return {};
}

const RegisterPrograms kSourceTransferProgram{"source transfer program", [](ProgramRegistry& registry) {
    registry.addProgram(st::kProgramLibrary, st::kProgram, qvdesapi);
}};

}  // namespace

}  // namespace halixsim
