// Replies of the remote-command server as the host sends them, built byte
// by byte: a program call that ran answers its output parameters (data
// possibly shorter than announced) to the end of the reply, whatever its
// count word says; any other reply carries message items, of which the
// fixed form is read. Items that run past their reply are refused.
#include <gtest/gtest.h>

#include <vector>

#include "hostcomm/big_endian_bytes.h"
#include "hostconn/host_server_message.h"
#include "hostconn/remote_command_datastream.h"

namespace hlx::hostconn {
namespace {

using test::Bytes;
using test::join;
using test::put16;
using test::put32;
using test::putText;

Bytes replyBytes(unsigned replyId, unsigned returnCode, unsigned count, const Bytes& items) {
    Bytes b;
    put32(b, 24 + static_cast<unsigned>(items.size()));
    put16(b, 0);
    put16(b, 0xE008);
    put32(b, 0);
    put32(b, 1);
    put16(b, 4);
    put16(b, replyId);
    put16(b, returnCode);
    put16(b, count);
    b.insert(b.end(), items.begin(), items.end());
    return b;
}

Bytes outputItem(unsigned outputLength, unsigned usage, const std::string& data) {
    Bytes b;
    put32(b, 12 + static_cast<unsigned>(data.size()));
    put16(b, 0x1103);
    put32(b, outputLength);
    put16(b, usage);
    putText(b, data);
    return b;
}

Bytes fixedMessage(const std::string& id, unsigned severity, const std::string& replacement, const std::string& text) {
    Bytes b;
    put32(b, 41 + static_cast<unsigned>(replacement.size() + text.size()));
    put16(b, 0x1102);
    putText(b, id);
    putText(b, "15");
    put16(b, severity);
    putText(b, std::string(20, ' '));
    put16(b, static_cast<unsigned>(replacement.size()));
    put16(b, static_cast<unsigned>(text.size()));
    putText(b, replacement);
    putText(b, text);
    return b;
}

RemoteCommandReply read(const Bytes& bytes) {
    HostServerReply reply(0xE008);
    std::uint32_t offset = 0;
    reply.readFrom(bytes.data(), static_cast<std::uint32_t>(bytes.size()), offset);
    return readRemoteCommandReply(reply);
}

TEST(RemoteCommandReply, OutputParametersRunToTheEndOfTheReply) {
    // The count word says 0: the host's clients do not read it.
    const RemoteCommandReply reply =
        read(replyBytes(0x8003, 0, 0, join({outputItem(10, 2, "AB"), outputItem(4, 3, "WXYZ")})));
    ASSERT_TRUE(reply.hasOutput);
    ASSERT_EQ(reply.outputs.size(), 2u);
    EXPECT_EQ(reply.outputs[0].outputLength, 10u);
    EXPECT_EQ(reply.outputs[0].data, "AB");
    EXPECT_EQ(reply.outputs[1].usage, 3);
    EXPECT_EQ(reply.outputs[1].data, "WXYZ");
}

TEST(RemoteCommandReply, AFailedCallIsReadAsMessagesWhateverItsReplyId) {
    // MCH3401 last, with its replacement data, as the host ends a call of a
    // program it cannot resolve; a message item of another form is skipped.
    Bytes extended;
    put32(extended, 10);
    put16(extended, 0x1107);
    put32(extended, 0);
    for (unsigned replyId : {0x8003u, 0x9003u}) {
        const RemoteCommandReply reply = read(replyBytes(
            replyId, 0x0500, 3,
            join({fixedMessage("CPF9897", 30, "", "Diagnostic"), extended,
                  fixedMessage("MCH3401", 40, std::string("\x02\x01") + "NOSUCH", "Cannot resolve")})));
        EXPECT_FALSE(reply.hasOutput);
        EXPECT_EQ(reply.returnCode, 0x0500);
        ASSERT_EQ(reply.messages.size(), 2u);
        EXPECT_EQ(reply.messages[1].id, "MCH3401");
        EXPECT_EQ(reply.messages[1].severity, 40);
        EXPECT_EQ(reply.messages[1].replacement.size(), 8u);
        EXPECT_EQ(reply.messages[1].text, "Cannot resolve");
    }
}

TEST(RemoteCommandReply, ItemsThatDoNotFitAreRefused) {
    Bytes dataPastLength = outputItem(2, 2, "ABCD");  // 4 bytes of data, output length 2
    Bytes longText = fixedMessage("CPF9898", 40, "", "End");
    longText[40] = 9;  // text length past the item
    Bytes shortLength = outputItem(4, 2, "AB");
    shortLength[3] = 8;  // an item shorter than its header
    const std::vector<Bytes> cases = {
        replyBytes(0x8003, 0, 1, dataPastLength),
        replyBytes(0x8002, 0x0400, 1, longText),
        replyBytes(0x8003, 0, 1, shortLength),
        // More messages counted than the reply holds.
        replyBytes(0x8002, 0x0400, 2, fixedMessage("CPF9898", 40, "", "End")),
    };
    for (const auto& bytes : cases) EXPECT_THROW(read(bytes), MalformedReply);
}

TEST(RemoteCommandReply, RepliesShorterThanTheirLengthOrOfAnotherServerAreRefused) {
    Bytes whole = replyBytes(0x8002, 0, 0, {});
    HostServerReply reply(0xE008);
    std::uint32_t offset = 0;
    EXPECT_THROW(reply.readFrom(whole.data(), static_cast<std::uint32_t>(whole.size() - 1), offset), MalformedReply);
    Bytes other = whole;
    other[7] = 0x09;
    offset = 0;
    EXPECT_THROW(reply.readFrom(other.data(), static_cast<std::uint32_t>(other.size()), offset), MalformedReply);
    Bytes tooShort = whole;
    tooShort[3] = 19;
    offset = 0;
    EXPECT_THROW(reply.readFrom(tooShort.data(), static_cast<std::uint32_t>(tooShort.size()), offset), MalformedReply);
}

TEST(RemoteCommandRequest, ProgramCallAndCommandHaveTheirLayouts) {
    // A run command of 10 bytes: 37 bytes, template length 17, LL 16.
    const HostServerRequest command = runCommandRequest("DSPLIB LIB");
    Bytes bytes(command.wireLength());
    command.writeInto(bytes.data());
    ASSERT_EQ(bytes.size(), 37u);
    EXPECT_EQ(bytes[16] << 8 | bytes[17], 17);
    EXPECT_EQ(bytes[18] << 8 | bytes[19], 0x1002);
    EXPECT_EQ(bytes[20], 0);
    EXPECT_EQ((bytes[21] << 24 | bytes[22] << 16 | bytes[23] << 8 | bytes[24]), 16);
    EXPECT_EQ(bytes[25] << 8 | bytes[26], 0x1101);

    // An input (data sent), an output (no data) and an in/out parameter.
    const HostServerRequest call =
        programCallRequest(std::string(10, 'P'), std::string(10, 'L'),
                           {{3, kUsageInput, "abc"}, {5, kUsageOutput, "ignored"}, {2, kUsageInputOutput, "xy"}});
    bytes.assign(call.wireLength(), 0);
    call.writeInto(bytes.data());
    ASSERT_EQ(bytes.size(), 43u + 15 + 12 + 14);
    EXPECT_EQ(bytes[16] << 8 | bytes[17], static_cast<int>(bytes.size() - 20));
    auto u32 = [&](std::size_t at) { return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]; };
    auto u16 = [&](std::size_t at) { return bytes[at] << 8 | bytes[at + 1]; };
    EXPECT_EQ(bytes[40], 0);    // message option
    EXPECT_EQ(u16(41), 3);      // parameter count
    EXPECT_EQ(u32(43), 15);     // input: LL 12 + 3, CP, max length 3, usage 1, "abc"
    EXPECT_EQ(u16(47), 0x1103);
    EXPECT_EQ(u32(49), 3);
    EXPECT_EQ(u16(53), kUsageInput);
    EXPECT_EQ(std::string(bytes.begin() + 55, bytes.begin() + 58), "abc");
    EXPECT_EQ(u32(58), 12);     // output: no data
    EXPECT_EQ(u32(64), 5);
    EXPECT_EQ(u16(68), kUsageOutput);
    EXPECT_EQ(u32(70), 14);     // in/out: its data
    EXPECT_EQ(std::string(bytes.begin() + 82, bytes.end()), "xy");
}

}  // namespace
}  // namespace hlx::hostconn
