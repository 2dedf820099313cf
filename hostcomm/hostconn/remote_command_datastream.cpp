/*
 * Builds the requests of the remote-command server and takes its replies apart. A reply is a fixed
 * header followed by items that state their own length, and the reply ID together with the return
 * code decides whether those items are read as output parameters or as messages. Lengths are
 * checked before data is copied out, and an item that does not fit ends the reading through
 * refuseReply.
 */
#include "hostconn/remote_command_datastream.h"

#include "hostconn/host_servers.h"

namespace hlx::hostconn {

namespace {

constexpr std::uint16_t kParameterCodePoint = 0x1103;
constexpr std::uint16_t kCommandCodePoint = 0x1101;
constexpr std::uint16_t kFixedMessageCodePoint = 0x1102;
constexpr std::uint8_t kMessageOption = 0;
constexpr std::uint32_t kItemsStart = 24;
constexpr std::uint32_t kOutputHeader = 12;
constexpr std::uint32_t kMessageHeader = 41;

bool sendsData(std::uint16_t usage) { return usage == kUsageInput || usage == kUsageInputOutput; }

OutputItem readOutputItem(const HostServerReply& reply, std::uint32_t at, std::uint32_t length) {
    if (length < kOutputHeader) refuseReply("output parameter item", length, kOutputHeader);
    OutputItem item;
    item.outputLength = reply.u32(at + 6);
    item.usage = reply.u16(at + 10);
    // The check above keeps this unsigned subtraction from wrapping. Fewer bytes than outputLength
    // are accepted, more are refused.
    const std::uint32_t dataLength = length - kOutputHeader;
    if (dataLength > item.outputLength) refuseReply("output parameter data", item.outputLength, dataLength);
    item.data = reply.bytes(at + kOutputHeader, dataLength);
    return item;
}

HostMessageItem readMessageItem(const HostServerReply& reply, std::uint32_t at, std::uint32_t length) {
    if (length < kMessageHeader) refuseReply("message item", length, kMessageHeader);
    HostMessageItem message;
    message.id = reply.bytes(at + 6, 7);
    message.type = reply.bytes(at + 13, 2);
    message.severity = reply.u16(at + 15);
    // Both lengths are widened to 32 bits, so the sum below cannot overflow: at most 41 + 65535 +
    // 65535.
    const std::uint32_t replacementLength = reply.u16(at + 37);
    const std::uint32_t textLength = reply.u16(at + 39);
    if (kMessageHeader + replacementLength + textLength > length)
        refuseReply("message item", length, kMessageHeader + replacementLength + textLength);
    message.replacement = reply.bytes(at + kMessageHeader, replacementLength);
    message.text = reply.bytes(at + kMessageHeader + replacementLength, textLength);
    return message;
}

}  // namespace

HostServerRequest programCallRequest(const std::string& program, const std::string& library,
                                     const std::vector<CallParameter>& parameters) {
    HostServerRequest request(kRemoteCommandServer, kCallProgram, 0);
    request.bytes(program).bytes(library).u8(kMessageOption).u16(static_cast<std::uint16_t>(parameters.size()));
    for (const auto& p : parameters) {
        const bool withData = sendsData(p.usage);
        // The length counts the 12-byte item header: 5 bytes of input give 17, and an output-only
        // parameter gives 12 with no data after it.
        request.u32(kOutputHeader + (withData ? static_cast<std::uint32_t>(p.data.size()) : 0))
            .u16(kParameterCodePoint)
            .u32(p.maxLength)
            .u16(p.usage);
        if (withData) request.bytes(p.data);
    }
    // Comes last because the template length covers the items appended above.
    return request.templateIsBody();
}

HostServerRequest runCommandRequest(const std::string& command) {
    // The 7 is the option byte plus the 6-byte length and code point in front of the command: a
    // command of 10 bytes gives 17.
    HostServerRequest request(kRemoteCommandServer, kRunCommand, static_cast<std::uint16_t>(command.size() + 7));
    request.u8(kMessageOption).parameter(kCommandCodePoint, command);
    return request;
}

RemoteCommandReply readRemoteCommandReply(const HostServerReply& reply) {
    RemoteCommandReply result;
    result.replyId = reply.replyId();
    result.returnCode = reply.u16(20);
    result.count = reply.u16(22);
    result.hasOutput = result.replyId == kCallProgramReply && result.returnCode == 0;
    // Output items run to the end of the reply (the count word of a call
    // that ran is not read by the host's clients); message items are counted.
    std::uint32_t at = kItemsStart;
    for (std::uint32_t i = 0; result.hasOutput ? at < reply.length() : i < result.count; ++i) {
        const std::uint32_t length = reply.u32(at);
        // Refusing lengths below 6 also guarantees that the position moves forward, so a run of
        // output items comes to an end.
        if (length < 6 || !reply.holds(at, length)) refuseReply("reply item", reply.length() - at, length);
        // Messages in another form than the fixed one are not stored but still use up one of the
        // count, so messages may hold fewer entries than count says.
        if (result.hasOutput)
            result.outputs.push_back(readOutputItem(reply, at, length));
        else if (reply.u16(at + 4) == kFixedMessageCodePoint)
            result.messages.push_back(readMessageItem(reply, at, length));
        at += length;
    }
    return result;
}

}  // namespace hlx::hostconn
