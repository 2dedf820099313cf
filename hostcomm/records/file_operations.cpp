// The frame every file operation shares: the state from the UFCB, a request
// chain for the file's conversation, the exchange, the transport code or the
// reply error test, then the reply's feedback and data into the UFCB.
#include "records/file_operations.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/argument_checks.h"
#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "ddm/codec/ds_reply_items.h"
#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_scalar.h"
#include "ddm/session/ddm_conversation_table.h"
#include "ddm/stream/ddm_file_requests.h"
#include "records/commitment_control.h"
#include "records/host_part_length.h"
#include "records/open_file_state.h"
#include "transport/transport_code.h"

namespace hlx::records {

namespace {

namespace cp = ddm::cp;
using ddm::DdmChain;
using ddm::DdmReplyList;

constexpr int kHostError = WVCR_FILE_HOST_ERROR;

[[noreturn]] void invalidArgument(const std::string& what) { refuseArgument(what); }

void requireOptions(const unsigned char* options) {
    if (!options) invalidArgument("The option bytes are missing");
}

// A null pointer with length 0 is accepted and means that no data goes with the request.
void requireData(const unsigned char* data, U2 length) {
    if (!data && length != 0) invalidArgument("The data bytes are missing");
}

// Gives null when the code point is absent, is not a scalar, or holds a value of another type, so
// callers test one pointer for all three cases.
template <typename Item>
const Item* valueOf(const DdmReplyList& reply, ddm::U2 codePoint) {
    auto* scalar = dynamic_cast<ddm::DdmScalar*>(reply.findCodePoint(codePoint));
    return scalar ? dynamic_cast<const Item*>(scalar->value()) : nullptr;
}

const ddm::DsIoFeedbackItem* ioFeedbackOf(const DdmReplyList& reply) {
    return valueOf<ddm::DsIoFeedbackItem>(reply, cp::kIoFeedback);
}

void applyIo(OpenFileState& state, const ddm::DsIoFeedbackItem& io) {
    // The copy into the UFCB comes first, because the record count below is read back from there.
    applyIoFeedback(io.fixed().data(), io.fixedCount(), io.rest(), state.ioFeedback());
    if (state.blockedInput()) {
        const U2 count = bigEndian16(state.ioFeedback() + iofb::kRecordCount);
        // For blocked input the host's count tells how many records the block just received holds,
        // so both descriptor fields take it.
        state.inputDescriptor().count = count;
        state.inputDescriptor().recordsPerBlock = count;
    }
}

// Sends the chain; a transport failure gives its mapped code.
int exchange(OpenFileState& state, const DdmChain& chain, DdmReplyList& reply) {
    // Success must map to 0 here, since the callers take any other value as a failure and return
    // it unchanged.
    return transportCode(state.conversation().sendReceive(chain, reply));
}

// The pending output records as an object DSS after the command.
void addPendingRecords(OpenFileState& state, DdmChain& chain) {
    ddm::buildBlockedRecords(chain, state.outputBuffer().data(), static_cast<ddm::U4>(state.pendingOutputBytes()));
}

// True when a DSS of the reply answers the request with that correlation
// identifier.
bool answers(const DdmReplyList& reply, ddm::U2 correlation) {
    for (std::size_t i = 0; i < reply.count(); ++i)
        if (reply.dss(i).getCorrelation() == correlation) return true;
    return false;
}

// Records the host took of the last block: the I/O feedback's count.
std::size_t processedRecords(OpenFileState& state) { return bigEndian16(state.ioFeedback() + iofb::kRecordCount); }

// Types other than by key and by record number share the plain read. readOperation makes the same
// split for the feedback area, so a new case belongs in both.
ddm::U2 readCommand(GetType type) {
    switch (type) {
        case GetType::kByKey: return cp::kReadByKey;
        case GetType::kByRecordNumber: return cp::kReadByRecordNumber;
        default: return cp::kRead;
    }
}

Operation readOperation(GetType type) {
    switch (type) {
        case GetType::kByKey: return Operation::kGetByKey;
        case GetType::kByRecordNumber: return Operation::kGetDirect;
        default: return Operation::kGet;
    }
}

// A change about to go to the host through a file under commitment control
// opens the conversation's unit of work (sent or not, it may reach the host).
void noteChange(OpenFileState& state) {
    if (state.underCommitment()) state.conversation().setUnitOfWorkOpen(true);
}

int writeRecords(OpenFileState& state, DdmChain& chain, std::size_t counter) {
    addPendingRecords(state, chain);
    noteChange(state);
    DdmReplyList reply;
    if (const int rc = exchange(state, chain, reply); rc != 0) return rc;
    const ddm::DsIoFeedbackItem* io = ioFeedbackOf(reply);
    if (reply.hasError()) {
        // The host may have taken the block in part (a duplicate key at its
        // eighth record, say): what it took must not be sent again.
        if (io && state.blockedOutput()) {
            applyIo(state, *io);
            state.resetOutputBuffer(processedRecords(state));
        }
        return kHostError;
    }
    if (!io) return kHostError;
    applyIo(state, *io);
    state.resetOutputBuffer(processedRecords(state));
    stepCounter(state.ioFeedback(), counter);
    return 0;
}

}  // namespace

int openFile(_UFCB_T* ufcb, U2 length, const std::string& remoteLocation) {
    if (!ufcb) return WVCR_FILE_NOT_OPEN;
    OpenFileState* open = nullptr;
    if (const int rc = OpenFileState::find(ufcb, open); rc != WVCR_FILE_NOT_OPEN)
        return rc == 0 ? WVCR_FILE_ALREADY_OPEN : rc;
    if (length < WVCR_UFCB_HOST_OFFSET + OpenFileState::kMinimumHostPart)
        invalidArgument("The file control block of " + std::to_string(length) + " bytes has no room for its host part");
    // The host part goes to the end of its parameter list, never further,
    // whatever the length says.
    const auto hostLength = hostPartLength(WVCR_UFCB_HOST(ufcb), length - WVCR_UFCB_HOST_OFFSET);
    if (!hostLength)
        invalidArgument("The parameter list of the file control block has no end (0x7FFF) within its " +
                        std::to_string(length) + " bytes");
    std::unique_ptr<OpenFileState> state;
    DdmReplyList reply;
    // Once more when the conversation turns out lost at the open and nothing
    // else depends on it: the table sets it up anew, and an open changes
    // nothing on the host that sending it again could repeat.
    for (int attempt = 0;; ++attempt) {
        ddm::DdmConversation& conversation = ddm::ddmConversations().conversation(remoteLocation);
        if (const int rc = prepareOpen(conversation); rc != 0) return rc;
        state = std::make_unique<OpenFileState>(conversation, *ufcb, length);
        DdmChain chain(conversation.correlation());
        ddm::buildOpen(chain, state->declaredName(), state->hostPart(), static_cast<ddm::U4>(*hostLength), 0);
        const int rc = exchange(*state, chain, reply);
        if (rc == 0) break;
        const bool alone = conversation.openFileCount() == 1 && !conversation.unitOfWorkOpen();
        if (attempt > 0 || !conversation.ended() || !alone) return rc;
        state.reset();
        reply = DdmReplyList();
    }
    const auto* feedback = valueOf<ddm::DsOpenFeedbackItem>(reply, cp::kOpenFeedback);
    if (!feedback) return kHostError;
    state->applyOpenFeedback(feedback->block().data());
    state->allocateBuffers();
    if (const auto* io = ioFeedbackOf(reply)) applyIo(*state, *io);
    state->markOpen();
    state.release();
    return 0;
}

int closeFile(_UFCB_T* ufcb) {
    OpenFileState* found = nullptr;
    if (const int rc = OpenFileState::find(ufcb, found); rc != 0) return rc;
    // Freed on every path, whatever the host answers.
    std::unique_ptr<OpenFileState> state(found);
    DdmChain chain(state->conversation().correlation());
    if (state->blockedOutput() && state->outputDescriptor().count > 0) {
        ddm::buildOptionOnly(chain, cp::kForceEndOfData, state->declaredName(), nullptr);
        addPendingRecords(*state, chain);
        noteChange(*state);
    }
    ddm::buildClose(chain, state->declaredName(), state->closeOption());
    const ddm::U2 closeCorrelation = chain.dss(chain.count() - 1)->getCorrelation();
    DdmReplyList reply;
    if (const int rc = exchange(*state, chain, reply); rc != 0) return rc;
    int result = reply.hasError() ? kHostError : 0;
    // A host that does not go on with a chain after a failed request (the
    // force end of data refused at a duplicate key, say) has not closed the
    // file: the close goes again by itself, so that the file is never freed
    // here while the host keeps it open.
    if (!answers(reply, closeCorrelation)) {
        DdmChain again(state->conversation().correlation());
        ddm::buildClose(again, state->declaredName(), state->closeOption());
        DdmReplyList closed;
        if (const int rc = exchange(*state, again, closed); rc != 0) return rc;
        if (closed.hasError()) result = kHostError;
    }
    return result;
}

int getCommon(GetType type, _UFCB_T* ufcb, const unsigned char* options, const unsigned char* data, U2 length) {
    OpenFileState* state = nullptr;
    if (const int rc = OpenFileState::find(ufcb, state); rc != 0) return rc;
    requireOptions(options);
    requireData(data, length);
    storeOperation(state->ioFeedback(), readOperation(type));
    DdmChain chain(state->conversation().correlation());
    ddm::buildReadOrPutDirect(chain, readCommand(type), state->declaredName(), options, data, length);
    DdmReplyList reply;
    if (const int rc = exchange(*state, chain, reply); rc != 0) return rc;
    if (reply.hasError()) return kHostError;
    state->resetInputDescriptor();
    if (const auto* records = valueOf<ddm::DsRawItem>(reply, cp::kRecordData)) {
        const std::string& bytes = records->bytes();
        std::vector<unsigned char>& buffer = state->inputBuffer();
        if (bytes.size() > buffer.size()) {
            const std::string n = std::to_string(bytes.size()), size = std::to_string(buffer.size());
            diag::errorLog().logMessage(msg::kRecordTooLong, {n, size});
            HLX_RAISE(WvccInputBufferOverflow(diag::messageText(msg::kRecordTooLong, {n, size}), msg::kRecordTooLong));
        }
        std::memcpy(buffer.data(), bytes.data(), bytes.size());
    }
    if (const auto* feedback = valueOf<ddm::DsOpenFeedbackItem>(reply, cp::kOpenFeedback))
        state->applyOpenFeedback(feedback->block().data());
    if (const auto* io = ioFeedbackOf(reply)) applyIo(*state, *io);
    stepCounter(state->ioFeedback(), iofb::kReadCounter);
    return 0;
}

int putRecords(_UFCB_T* ufcb, const unsigned char* data, U2 length) {
    OpenFileState* state = nullptr;
    if (const int rc = OpenFileState::find(ufcb, state); rc != 0) return rc;
    requireData(data, length);
    storeOperation(state->ioFeedback(), Operation::kPut);
    DdmChain chain(state->conversation().correlation());
    ddm::buildPut(chain, cp::kPut, state->declaredName(), data, length);
    return writeRecords(*state, chain, iofb::kPutCounter);
}

int putDirect(_UFCB_T* ufcb, const unsigned char* options, const unsigned char* data, U2 length) {
    OpenFileState* state = nullptr;
    if (const int rc = OpenFileState::find(ufcb, state); rc != 0) return rc;
    requireOptions(options);
    requireData(data, length);
    storeOperation(state->ioFeedback(), Operation::kPutDirect);
    DdmChain chain(state->conversation().correlation());
    ddm::buildReadOrPutDirect(chain, cp::kPutDirect, state->declaredName(), options, data, length);
    return writeRecords(*state, chain, iofb::kOtherCounter);
}

namespace {

// Update, delete and release: feedback when there is some, the counter.
int recordLevel(OpenFileState& state, DdmChain& chain) {
    DdmReplyList reply;
    if (const int rc = exchange(state, chain, reply); rc != 0) return rc;
    if (reply.hasError()) return kHostError;
    // Missing feedback is accepted here, unlike in writeRecords, because no output block depends
    // on the host's count.
    if (const auto* io = ioFeedbackOf(reply)) applyIo(state, *io);
    stepCounter(state.ioFeedback(), iofb::kOtherCounter);
    return 0;
}

}  // namespace

int updateRecord(_UFCB_T* ufcb, const unsigned char* options) {
    OpenFileState* state = nullptr;
    if (const int rc = OpenFileState::find(ufcb, state); rc != 0) return rc;
    requireOptions(options);
    storeOperation(state->ioFeedback(), Operation::kUpdate);
    DdmChain chain(state->conversation().correlation());
    ddm::buildOptionOnly(chain, cp::kUpdate, state->declaredName(), options);
    ddm::buildBlockedRecords(chain, state->inputBuffer().data(), static_cast<ddm::U4>(state->inputBuffer().size()));
    noteChange(*state);
    return recordLevel(*state, chain);
}

int deleteRecord(_UFCB_T* ufcb) {
    OpenFileState* state = nullptr;
    if (const int rc = OpenFileState::find(ufcb, state); rc != 0) return rc;
    storeOperation(state->ioFeedback(), Operation::kDelete);
    DdmChain chain(state->conversation().correlation());
    ddm::buildDelete(chain, state->declaredName());
    noteChange(*state);
    return recordLevel(*state, chain);
}

int releaseRecord(_UFCB_T* ufcb, const unsigned char* options) {
    OpenFileState* state = nullptr;
    if (const int rc = OpenFileState::find(ufcb, state); rc != 0) return rc;
    requireOptions(options);
    storeOperation(state->ioFeedback(), Operation::kRelease);
    DdmChain chain(state->conversation().correlation());
    ddm::buildOptionOnly(chain, cp::kReleaseRecord, state->declaredName(), options);
    return recordLevel(*state, chain);
}

int forceEndOfData(_UFCB_T* ufcb, const unsigned char* options) {
    OpenFileState* state = nullptr;
    if (const int rc = OpenFileState::find(ufcb, state); rc != 0) return rc;
    storeOperation(state->ioFeedback(), Operation::kForceEndOfData);
    DdmChain chain(state->conversation().correlation());
    ddm::buildOptionOnly(chain, cp::kForceEndOfData, state->declaredName(), options);
    if (state->blockedOutput() && state->outputDescriptor().count > 0) {
        addPendingRecords(*state, chain);
        noteChange(*state);
    } else {
        ddm::buildBlockedRecords(chain, nullptr, 0);
    }
    DdmReplyList reply;
    if (const int rc = exchange(*state, chain, reply); rc != 0) return rc;
    if (reply.hasError()) return kHostError;
    const std::size_t pending = state->outputDescriptor().count;
    const auto* io = ioFeedbackOf(reply);
    if (io) applyIo(*state, *io);
    if (state->forInput()) state->resetInputDescriptor();
    if (state->forOutput()) state->resetOutputBuffer(io ? processedRecords(*state) : pending);
    stepCounter(state->ioFeedback(), iofb::kOtherCounter);
    return 0;
}

}  // namespace hlx::records
