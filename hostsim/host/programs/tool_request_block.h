#pragma once
// The request block of the workstation tools' host programs (parameter 1,
// laid down in hlx/tool_programs.h) as a program reads and answers it: its
// integers big-endian, its names and texts in the job's CCSID. The one
// reader of the block for every tool program.
#include <cstdint>
#include <string>

#include "byte_codec.h"

namespace halixsim {

class ToolRequest {
public:
    // REQUIRES: the block holds the whole request block (isComplete).
    ToolRequest(Bytes& block, std::uint16_t ccsid) : block_(block), ccsid_(ccsid) {}
    static bool isComplete(const Bytes& block);

    std::uint16_t type() const;
    std::uint16_t u16(std::size_t offset) const;
    std::uint32_t u32(std::size_t offset) const;
    // Upper-cased, without surrounding blanks.
    std::string name(std::size_t offset, std::size_t width) const;
    // As sent, without trailing blanks.
    std::string text(std::size_t offset, std::size_t width) const;
    char character(std::size_t offset) const;

    void setU16(std::size_t offset, std::uint16_t value);
    void setU32(std::size_t offset, std::uint32_t value);
    void setStatus(std::uint16_t status);
    // Status 3101 with the message identifier and, after it, `data` (cut to
    // the end of the block, blanks after it).
    void endWithMessage(const std::string& id, const Bytes& data);
    std::uint16_t ccsid() const { return ccsid_; }

private:
    Bytes& block_;
    std::uint16_t ccsid_;
};

}  // namespace halixsim
