#pragma once
// Calls of the host's system APIs built by hand, as the run-time and other
// clients send them, over the remote-command server (0x1003) or the APPC
// remote object call (FVDCROCW 0x1403), and their replies read back.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "appc_client.h"
#include "host_requests.h"

namespace hlx::test {

Bytes bin4(std::int32_t value);
Bytes bin4s(std::initializer_list<std::int32_t> values);  // back to back
// An error-code structure (ERRC0100) of `size` bytes with bytes provided set.
Bytes errorCode(std::int32_t provided, std::size_t size);
CallParameter input(const Bytes& data);             // usage 1
CallParameter inout(const Bytes& data);             // usage 3
CallParameter output(std::uint32_t length);         // usage 2

struct ApiReply {
    std::uint16_t code = 0xFFFF;     // 0x1003: 0 ran, 0x0500 not resolved, 0x0501 ended with an escape message
    std::vector<Bytes> parameters;   // what came back for each parameter, in order (empty for input-only ones)
    std::vector<ReplyMessage> messages;
    bool ran() const { return code == 0; }
    // The identifier of the last message, which ended the call ("" when none).
    std::string escape() const { return messages.empty() ? "" : messages.back().id; }
};

ApiReply callApi(WireClient& client, const std::string& program, const std::string& library,
                 const std::vector<CallParameter>& parameters);
// The parameters back to back in one data block; code 0 when the block came
// back, else the 0x4001 item's return code.
ApiReply callApiOverAppc(AppcClient& client, std::uint16_t correlation, const std::string& qualifiedProgram,
                         const std::vector<CallParameter>& parameters);

// The request block of the tools' host programs (356 bytes of blanks): the
// type at 0, the data length at 4, zeros at 8, "V3R6" at 16, "*LCL" at 50,
// "0" at 90, zeros from 96 to 108 (returned length, status, CCSID, integer
// option), then each field at its offset.
Bytes toolRequestBlock(std::uint16_t type, std::uint32_t dataLength,
                       const std::vector<std::pair<std::size_t, Bytes>>& fields);

// Bytes [at, at + length) of a receiver; fails the test when they are not there.
Bytes slice(const Bytes& bytes, std::size_t at, std::size_t length);
std::int32_t int32At(const Bytes& bytes, std::size_t at);

}  // namespace hlx::test
