#include "records/open_file_state.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "base/thread_object.h"
#include "ddm/objects/ddm_declared_name.h"
#include "records/output_buffer.h"

namespace hlx::records {

namespace {

constexpr unsigned char kHostBlank = 0x40;
constexpr std::uint8_t kRecordLengthModeFlag = 0x80;  // open feedback byte 70
constexpr std::uint8_t kCommitmentFlag = 0x01;
constexpr std::uint8_t kFieldLengthFlag = 0x04;       // ofb 139

// The states the calling thread hung on a UFCB, so that a stale pointer is
// never followed; what is left of them when the thread ends is freed.
struct ThreadStates {
    std::unordered_set<OpenFileState*> states;
    ~ThreadStates() {
        for (OpenFileState* state : states) OpenFileState::abandon(state);
    }
};

std::unordered_set<OpenFileState*>& liveStates() { return threadObject<ThreadStates>().states; }

// The calling thread, as the owners below know it.
const void* callingThread() {
    thread_local char tag = 0;
    return &tag;
}

// The thread of every open state of the process. Changed at open and close,
// asked only for a UFCB whose state is not one of the calling thread's.
struct StateOwners {
    std::mutex mutex;
    std::unordered_map<const OpenFileState*, const void*> threads;

    void add(const OpenFileState* state) {
        std::lock_guard<std::mutex> lock(mutex);
        threads[state] = callingThread();
    }
    void remove(const OpenFileState* state) {
        std::lock_guard<std::mutex> lock(mutex);
        threads.erase(state);
    }
    bool ownedByOtherThread(const void* state) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = threads.find(static_cast<const OpenFileState*>(state));
        return it != threads.end() && it->second != callingThread();
    }
};

StateOwners& owners() {
    static auto* stateOwners = new StateOwners();  // outlives every thread
    return *stateOwners;
}

}  // namespace

OpenFileState::OpenFileState(ddm::DdmConversation& conversation, _UFCB_T& ufcb, U2 length)
    : conversation_(conversation),
      declaredName_(ddm::nextDeclaredName()),
      ufcb_(ufcb),
      length_(length),
      openFeedback_(WVCR_OPEN_FEEDBACK_SIZE),
      ioFeedback_(WVCR_IO_FEEDBACK_SIZE) {
    initialiseOpenFeedback(openFeedback_.data());
    initialiseIoFeedback(ioFeedback_.data());
    // The UFCB points into members from here on, so the object has to stay at one address.
    ufcb_.openReply = openReply_.data();
    ufcb_.openFeedback = openFeedback_.data();
    ufcb_.ioFeedback = ioFeedback_.data();
    // Unblocked files keep null pointers here until allocateBuffers() points them at the plain
    // record buffers.
    ufcb_.input = blockedInput() ? &inputDescriptor_ : nullptr;
    ufcb_.output = blockedOutput() ? &outputDescriptor_ : nullptr;
    conversation_.addOpenFile(*this);
}

OpenFileState::~OpenFileState() {
    if (open_) owners().remove(this);
    if (abandoned_) return;
    if (open_) liveStates().erase(this);
    ufcb_.openReply = nullptr;
    ufcb_.input = nullptr;
    ufcb_.output = nullptr;
    ufcb_.openFeedback = nullptr;
    ufcb_.ioFeedback = nullptr;
    ufcb_.state = nullptr;
    conversation_.removeOpenFile(*this);
}

int OpenFileState::find(_UFCB_T* ufcb, OpenFileState*& state) {
    state = nullptr;
    if (!ufcb || !ufcb->state) return WVCR_FILE_NOT_OPEN;
    auto* candidate = static_cast<OpenFileState*>(ufcb->state);
    if (liveStates().count(candidate) && &candidate->ufcb_ == ufcb) {
        state = candidate;
        return 0;
    }
    return owners().ownedByOtherThread(candidate) ? WVCR_FILE_OTHER_THREAD : WVCR_FILE_NOT_OPEN;
}

void OpenFileState::markOpen() {
    liveStates().insert(this);
    owners().add(this);
    open_ = true;
    ufcb_.state = this;
}

void OpenFileState::abandon(OpenFileState* state) {
    state->abandoned_ = true;
    delete state;
}

U2 OpenFileState::feedbackRecordLength() const {
    const bool increment = hostPart()[hostbyte::kRecordLengthAt] & hostbyte::kIncrementLength;
    return bigEndian16(openFeedback_.data() + (increment ? ofb::kIncrementLength : ofb::kRecordLength));
}

void OpenFileState::applyOpenFeedback(const unsigned char* d) {
    records::applyOpenFeedback(d, openFeedback_.data(), openReply_.data());
    if (blockedInput()) records::applyOpenFeedback(d, inputDescriptor_);
    if (blockedOutput()) records::applyOpenFeedback(d, outputDescriptor_);
    recordLengthMode_ = d[70] & kRecordLengthModeFlag;
    commitment_ = d[70] & kCommitmentFlag;
    recordLength_ = bigEndian16(d + 72);
}

void OpenFileState::allocateBuffers() {
    if (blockedOutput()) {
        // Widening the first factor keeps the product out of int, where 65535 * 65535 would
        // overflow. Ten records of 80 bytes give a block of 800.
        outputBuffer_.assign(std::size_t{outputDescriptor_.recordsPerBlock} * outputDescriptor_.recordLength,
                             kHostBlank);
        outputDescriptor_.position = outputBuffer_.data();
        outputDescriptor_.count = 0;
    } else if (blockedInput()) {
        inputBuffer_.assign(std::size_t{inputDescriptor_.recordsPerBlock} * inputDescriptor_.recordLength, 0);
        const bool fieldLengths = openFeedback_[ofb::kFieldFlags] & kFieldLengthFlag;
        // With field lengths each record is read with 2 more bytes, so a length of 80 becomes 82.
        // The second case takes ofb 44 even when the host part selects ofb 109.
        if (recordLengthMode_ && fieldLengths)
            inputDescriptor_.readLength = static_cast<U2>(feedbackRecordLength() + 2);
        else if (recordLengthMode_)
            inputDescriptor_.readLength = bigEndian16(openFeedback_.data() + ofb::kRecordLength);
        else
            inputDescriptor_.readLength = recordLength_;
        resetInputDescriptor();
    }
    // Two separate tests, so a file open for both directions gets both buffers.
    if (!blocked()) {
        if (forOutput()) {
            outputBuffer_.assign(bigEndian32(openFeedback_.data() + ofb::kOutputBufferSize), kHostBlank);
            ufcb_.output = outputBuffer_.data();
        }
        if (forInput()) {
            inputBuffer_.assign(bigEndian32(openFeedback_.data() + ofb::kInputBufferSize), 0);
            ufcb_.input = inputBuffer_.data();
        }
    }
}

void OpenFileState::resetInputDescriptor() {
    if (!blockedInput()) return;
    inputDescriptor_.count = 0;
    inputDescriptor_.position = inputBuffer_.data();
}

std::size_t OpenFileState::pendingOutputBytes() const {
    const std::size_t length = feedbackRecordLength();
    if (!blockedOutput()) return std::min<std::size_t>(length, outputBuffer_.size());
    if (length == 0) return 0;
    // The count lies in a descriptor the caller can reach through the UFCB, so it is capped at the
    // whole records the buffer holds: 800 bytes of 80-byte records turn a count of 12 into 10.
    const std::size_t records = std::min<std::size_t>(outputDescriptor_.count, outputBuffer_.size() / length);
    return records * length;
}

void OpenFileState::resetOutputBuffer(std::size_t processed) {
    if (!blockedOutput()) {
        std::fill(outputBuffer_.begin(), outputBuffer_.end(), kHostBlank);
        return;
    }
    const std::size_t length = feedbackRecordLength();
    // Going through pendingOutputBytes() gives the capped count, which keeps the size requirement
    // of keepUnprocessed(). With 5 records of 80 bytes and 2 processed, count becomes 2 and
    // position byte 160.
    const std::size_t count = length == 0 ? 0 : pendingOutputBytes() / length;
    const BlockLeft left = keepUnprocessed(outputBuffer_.data(), outputBuffer_.size(), length, count, processed);
    outputDescriptor_.count = static_cast<U2>(left.count);
    outputDescriptor_.position = outputBuffer_.data() + left.position * length;
}

// Drops pending records as well, unlike resetOutputBuffer(). On a file without an output buffer
// the fill has nothing to do.
void OpenFileState::clearOutputBuffer() {
    std::fill(outputBuffer_.begin(), outputBuffer_.end(), kHostBlank);
    if (!blockedOutput()) return;
    outputDescriptor_.count = 0;
    outputDescriptor_.position = outputBuffer_.data();
}

}  // namespace hlx::records
