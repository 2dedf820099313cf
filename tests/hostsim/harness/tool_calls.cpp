/*
 * Builds the request block of a tool program at fixed offsets, calls the program over one of two
 * transports and unpacks what comes back. Both transports share the same two parameters, the block
 * (in and out) and the data area (out), and the same unpacking, so they differ only in how the
 * call is sent. The remaining helpers cut replies apart or build expected bytes.
 */
#include "tool_calls.h"

#include <gtest/gtest.h>

namespace hlx::test {

namespace {

// Overwrites bytes in place and never grows the block, so at plus the value's size must stay
// within it.
void place(Bytes& block, std::size_t at, const Bytes& value) {
    std::copy(value.begin(), value.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
}

ToolAnswer answerOf(ApiReply reply, std::uint32_t dataSize) {
    ToolAnswer answer;
    answer.reply = std::move(reply);
    // A call that did not run has no output to read; status then keeps its initial 0xFFFF.
    if (!answer.ran()) return answer;
    const Bytes& block = answer.reply.parameters[0];
    // The program writes its status and text CCSID back into the request block, at bytes 100 and
    // 102, which is why that parameter is sent as inout.
    answer.status = uint16At(block, 100);
    answer.textCcsid = uint16At(block, 102);
    answer.data = answer.reply.parameters[1];
    EXPECT_EQ(answer.data.size(), dataSize);
    return answer;
}

std::vector<CallParameter> toolParameters(const ToolRequestBlock& request) {
    return {inout(toolRequest(request)), output(request.dataSize)};
}

}  // namespace

Bytes toolRequest(const ToolRequestBlock& r) {
    // Whatever is not placed below stays zero. The leading words take 2 + 2 + 4 + 4 = 12 bytes, so
    // bytes 12 to 15 are zero.
    Bytes block(356, 0x00);
    Bytes words;
    put16(words, r.type);
    put16(words, r.levelWord);
    put32(words, r.dataSize);
    put32(words, r.objectSize);
    place(block, 0, words);
    place(block, 16, cp37("V3R6"));
    place(block, 20, cp37(r.format, 10));
    place(block, 30, cp37(r.library, 10));
    place(block, 40, cp37(r.file, 10));
    place(block, 50, cp37("*LCL", 10));
    place(block, 90, cp37("0"));
    place(block, 116, cp37("*INT", 10));
    return block;
}

ToolAnswer callTool(WireClient& client, const std::string& program, const ToolRequestBlock& request) {
    return answerOf(callApi(client, program, "*LIBL", toolParameters(request)), request.dataSize);
}

ToolAnswer callToolOverAppc(AppcClient& client, std::uint16_t correlation, const std::string& program,
                            const ToolRequestBlock& request) {
    return answerOf(callApiOverAppc(client, correlation, "*LIBL/" + program, toolParameters(request)), request.dataSize);
}

std::vector<std::string> runCommand(WireClient& client, const std::string& command) {
    Bytes reply = roundTrip(client, runCommandRequest(command));
    std::vector<std::string> ids;
    // Keeps the order in which the messages stand in the reply.
    for (const auto& message : replyMessages(reply)) ids.push_back(message.id);
    return ids;
}

std::uint16_t uint16At(const Bytes& bytes, std::size_t at) { return get16(slice(bytes, at, 2), 0); }

Bytes lengthItem(const Bytes& bytes, std::size_t section, std::size_t index) {
    std::size_t at = section;
    // The length word does not count itself: an item with L = 3 takes 5 bytes, so item 1 starts at
    // section + 5. The index must name an existing item, as nothing here marks the end of the
    // sequence.
    for (std::size_t i = 0; i < index; ++i) at += 2 + uint16At(bytes, at);
    return slice(bytes, at, 2 + uint16At(bytes, at));
}

Bytes fields37(std::initializer_list<std::pair<const char*, std::size_t>> fields) {
    Bytes b;
    for (const auto& [text, width] : fields) {
        Bytes one = cp37(text, width);
        b.insert(b.end(), one.begin(), one.end());
    }
    return b;
}

Bytes bytesOf(std::initializer_list<int> values) {
    Bytes b;
    // The cast keeps the low eight bits, so callers can list plain integers such as 0xC1.
    for (int v : values) b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

}  // namespace hlx::test
