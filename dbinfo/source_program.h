#pragma once
// One conversation with the source transfer program "*LIBL/QVDESAPI"
// (hlx/source_transfer.h): the names of the member, the host CCSID, and one
// block after the other through WVCC_Run_Server_Pgm, the request block and the
// data block both input-output.
#include <cstdint>
#include <string>
#include <vector>

namespace hlx::recl {

struct MemberName {
    std::string library, file, member;  // workstation text, trimmed
};

// 0, or 1123 for a name that is empty, longer than 10 characters or holds a
// blank or "/" (a name is never cut: a cut name is another member).
int checkMemberName(const char* library, const char* file, const char* member, MemberName& name);

class SourceProgram {
public:
    SourceProgram(MemberName name, std::uint16_t hostCcsid) : name_(std::move(name)), ccsid_(hostCcsid) {}

    // The block to send: `data` bytes (at most the largest data block).
    struct Block {
        std::uint16_t type = 0;
        std::string data;             // sent
        std::size_t room = 0;         // a restore: the bytes the host may return
                                      // (the data length: the larger of the two)
        std::uint32_t objectSize = 0; // offset 8
        std::int32_t recordLength = 0; // offset 104
        std::string optionChar;       // offset 90 ("" = "0")
        std::string option;           // offset 116 ("" = "*INT")
    };
    // Runs the block. 0 with the raw status in *status, or the code of a
    // failed run (the communication or message mapping, 29 for a reply
    // that does not fit its blocks).
    int run(const Block& block, int* status);

    // After run: the returned data (a restore; its length at offset 96
    // checked against the room: 29 when it does not fit), the record
    // length at 104, and the code of the message of status 3101 (3101 when
    // the message maps to 0).
    int returned(std::string& data) const;
    std::int32_t recordLength() const;
    int messageResult() const;

private:
    MemberName name_;
    std::uint16_t ccsid_;
    std::vector<unsigned char> area_;
    std::size_t room_ = 0;
};

}  // namespace hlx::recl
