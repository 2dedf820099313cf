#pragma once
// The library's state of one open file, hung on the caller's UFCB while the
// file is open: the DDM conversation it is bound to, its declared name, the
// areas and record buffers the UFCB points at (owned here), and what the
// open reply said about record lengths and commitment control. Creating it
// allocates and initialises the areas and registers it with the
// conversation; destroying it clears every pointer of the UFCB and
// unregisters it.
//
// A file belongs to the thread that opened it: the states of a thread are
// found without a lock on every operation; a UFCB another thread opened is
// told apart (WVCR_FILE_OTHER_THREAD) and nothing of it is touched. When a
// thread ends with files still open, their states are freed with it (the
// conversations they used end then too): the UFCB is not written, its
// pointers are stale, and an operation on it finds no open file.
#include <array>
#include <vector>

#include "ddm/objects/ddm_parameters.h"
#include "ddm/session/ddm_conversation.h"
#include "hlx4wvc9.h"
#include "records/ufcb_areas.h"

namespace hlx::records {

class OpenFileState : public ddm::DdmOpenFile {
public:
    // REQUIRES: length >= WVCR_UFCB_HOST_OFFSET + kMinimumHostPart.
    OpenFileState(ddm::DdmConversation& conversation, _UFCB_T& ufcb, U2 length);
    ~OpenFileState() override;
    OpenFileState(const OpenFileState&) = delete;
    OpenFileState& operator=(const OpenFileState&) = delete;

    // The host part must reach the bytes the library reads.
    static constexpr std::size_t kMinimumHostPart = hostbyte::kRecordLengthAt + 1;

    // The state of a UFCB the calling thread opened: 0 with `state` set;
    // WVCR_FILE_NOT_OPEN for a null pointer, a UFCB that is not open and one
    // whose state pointer is no live state of this UFCB (a stale copy);
    // WVCR_FILE_OTHER_THREAD for a UFCB another thread opened. Nothing of a
    // state that is not the caller's is ever touched.
    static int find(_UFCB_T* ufcb, OpenFileState*& state);
    // Hangs the state on the UFCB: from now on the file is open, in the
    // calling thread.
    void markOpen();
    // Frees the state as its thread ends, without touching the UFCB or the
    // conversation (which may be gone already).
    static void abandon(OpenFileState* state);

    ddm::DdmConversation& conversation() const { return conversation_; }
    const ddm::DdmDeclaredName& declaredName() const { return declaredName_; }
    _UFCB_T& ufcb() const { return ufcb_; }
    // The length the caller gave at open (the host part sent ends at its
    // parameter list's end, host_part_length.h).
    U2 ufcbLength() const { return length_; }
    const unsigned char* hostPart() const { return WVCR_UFCB_HOST(&ufcb_); }

    bool forInput() const { return hostPart()[hostbyte::kOpenDirection] & hostbyte::kInput; }
    bool forOutput() const { return hostPart()[hostbyte::kOpenDirection] & hostbyte::kOutput; }
    bool blocked() const { return hostPart()[hostbyte::kBlocking] & hostbyte::kBlocked; }
    bool blockedInput() const { return blocked() && forInput(); }
    bool blockedOutput() const { return blocked() && forOutput(); }
    std::uint8_t closeOption() const { return hostPart()[hostbyte::kCloseOption] >> 5; }
    bool underCommitment() const { return commitment_; }

    unsigned char* openFeedback() { return openFeedback_.data(); }
    unsigned char* ioFeedback() { return ioFeedback_.data(); }
    WvcrBlockDescriptor& inputDescriptor() { return inputDescriptor_; }
    WvcrBlockDescriptor& outputDescriptor() { return outputDescriptor_; }
    std::vector<unsigned char>& inputBuffer() { return inputBuffer_; }
    std::vector<unsigned char>& outputBuffer() { return outputBuffer_; }

    // The record length of the open feedback area (ofb 44, or 109 when the
    // host part's byte 60 has 0x02).
    U2 feedbackRecordLength() const;

    // Open feedback object (94 bytes) into the areas, descriptors and flags.
    void applyOpenFeedback(const unsigned char* d);
    // After the open reply: allocates the record buffers.
    void allocateBuffers();

    // With blocked input: count 0, position at the buffer start.
    void resetInputDescriptor();
    // The pending output records: their bytes from the output buffer start.
    std::size_t pendingOutputBytes() const;
    // Resets the output buffer after `processed` records of a block were
    // taken by the host (see output_buffer.h).
    void resetOutputBuffer(std::size_t processed);
    // The whole output buffer to 0x40 bytes, count 0 (after a commit).
    void clearOutputBuffer();

private:
    ddm::DdmConversation& conversation_;
    ddm::DdmDeclaredName declaredName_;
    _UFCB_T& ufcb_;
    U2 length_;
    std::array<unsigned char, WVCR_OPEN_REPLY_SIZE> openReply_{};
    std::vector<unsigned char> openFeedback_;
    std::vector<unsigned char> ioFeedback_;
    WvcrBlockDescriptor inputDescriptor_{};
    WvcrBlockDescriptor outputDescriptor_{};
    std::vector<unsigned char> inputBuffer_;
    std::vector<unsigned char> outputBuffer_;
    bool recordLengthMode_ = false;
    bool commitment_ = false;
    U2 recordLength_ = 0;
    bool open_ = false;       // hung on the UFCB and registered
    bool abandoned_ = false;  // freed at its thread's end
};

}  // namespace hlx::records
