#pragma once
// A host file opened through the record API of hlx4wvc9.h (hlx/ufcb.h
// builds its control block), and the host messages its operations bring.
#include <cstddef>
#include <string>
#include <vector>

#include "exit_status.h"
#include "hlx/ufcb.h"

namespace hlx::cli {

// The identifiers of the host messages of type 15, 14 and F0 since the last
// clear (the run-time's message handler, registered while a RecordFile lives).
const std::vector<std::string>& hostMessageIds();
void clearHostMessageIds();
// "CPF5026 (Duplicate key ...)": the identifiers of the messages since the
// last clear, each with its text when the host sent one.
std::string hostMessagesShown();

// The status of a WVCR_ record function's return code, given the messages
// its request brought.
ExitStatus statusOfFileCode(int code);

class RecordFile {
public:
    RecordFile();
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    int open(const std::string& location, const HlxOpenRequest& request);
    int close();
    bool isOpen() const { return open_; }

    _UFCB_T* ufcb() { return reinterpret_cast<_UFCB_T*>(block_); }
    unsigned recordLength() { return hlxRecordLength(ufcb()); }
    unsigned recordIncrement() { return hlxRecordIncrement(ufcb()); }
    // Records of the member when it was opened, as the host said.
    unsigned long memberRecords() { return hlxMemberRecordCount(ufcb()); }
    bool blocked() { return (WVCR_UFCB_HOST(ufcb())[HLX_UFCB_BLOCKING] & 0x20) != 0; }
    // Record `index` of the last read (blocked: its slot in the block).
    const unsigned char* inputRecord(unsigned index);

private:
    alignas(std::max_align_t) unsigned char block_[HLX_UFCB_SIZE];
    bool open_ = false;
};

}  // namespace hlx::cli
