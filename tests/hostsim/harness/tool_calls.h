#pragma once
// Calls of the workstation tools' host programs (QVDEFILE, QVDEDSPF) built by
// hand from the request block's layout (hlx/tool_programs.h), over the
// remote-command server or APPC, and the parts of their answer.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <string>

#include "api_calls.h"

namespace hlx::test {

struct ToolRequestBlock {
    std::uint16_t type = 1;
    std::uint16_t levelWord = 0;
    std::uint32_t dataSize = 28316;
    std::uint32_t objectSize = 0;
    std::string format;
    std::string library = "*LIBL";
    std::string file;
};

// The 356-byte request block: integers big-endian, names in CCSID 37.
Bytes toolRequest(const ToolRequestBlock& request);

struct ToolAnswer {
    ApiReply reply;
    std::uint16_t status = 0xFFFF;
    std::uint16_t textCcsid = 0;
    Bytes data;                    // the data block
    bool ran() const { return reply.ran(); }
};

// "*LIBL/<program>" with the request block (usage 3) and a data block of
// request.dataSize bytes (usage 2).
ToolAnswer callTool(WireClient& client, const std::string& program, const ToolRequestBlock& request);
ToolAnswer callToolOverAppc(AppcClient& client, std::uint16_t correlation, const std::string& program,
                            const ToolRequestBlock& request);

// Runs a command; its messages' identifiers, the escape message last (empty when none came).
std::vector<std::string> runCommand(WireClient& client, const std::string& command);

std::uint16_t uint16At(const Bytes& bytes, std::size_t at);

// Item `index` (from 0) of a sequence of items that starts at `section`,
// each a BIN2 length L and L bytes: the item with its length word.
Bytes lengthItem(const Bytes& bytes, std::size_t section, std::size_t index);

// CCSID 37 fields, each blank-padded to its width, back to back.
Bytes fields37(std::initializer_list<std::pair<const char*, std::size_t>> fields);
Bytes bytesOf(std::initializer_list<int> values);

}  // namespace hlx::test
