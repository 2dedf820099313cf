// The first byte picks the decoder: a remote-command server reply (the bytes
// behind a 20-byte header of the announced length) read as a program call or
// command reply, or a FVDCROCW reply envelope decomposed and checked.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/exceptions.h"
#include "ddm_fuzz_sandbox.h"
#include "hostconn/host_server_message.h"
#include "hostconn/remote_command_datastream.h"
#include "remotecall/roc_request.h"

namespace {

void remoteCommandReply(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> bytes(20 + std::min<std::size_t>(size, 0x7FFF));
    const auto total = static_cast<std::uint32_t>(bytes.size());
    bytes[0] = static_cast<unsigned char>(total >> 24);
    bytes[1] = static_cast<unsigned char>(total >> 16);
    bytes[2] = static_cast<unsigned char>(total >> 8);
    bytes[3] = static_cast<unsigned char>(total);
    bytes[6] = 0xE0;
    bytes[7] = 0x08;
    bytes[18] = 0x80;
    bytes[19] = size > 0 && (data[0] & 1) ? 0x03 : 0x02;
    std::copy(data, data + (bytes.size() - 20), bytes.begin() + 20);
    hlx::hostconn::HostServerReply reply(0xE008);
    std::uint32_t offset = 0;
    reply.readFrom(bytes.data(), total, offset);
    const auto read = hlx::hostconn::readRemoteCommandReply(reply);
    for (const auto& output : read.outputs) (void)output.data.size();
}

void rocReply(const std::uint8_t* data, std::size_t size) {
    hlx::roc::RocEnvelope envelope;
    hlx::ddm::DecodeContext context;
    hlx::ddm::U4 offset = 0;
    envelope.decompose(data, static_cast<hlx::ddm::U4>(std::min<std::size_t>(size, 0xFFFF)), offset, context);
    (void)hlx::roc::checkRocReply(envelope);
    (void)envelope.findCodePoint(hlx::roc::kCcsidItem);
    (void)envelope.findCodePoint(hlx::roc::kDataItem);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ddmfuzz::prepare("host_reply_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    try {
        if (data[0] & 0x80)
            rocReply(data + 1, size - 1);
        else
            remoteCommandReply(data + 1, size - 1);
    } catch (const hlx::WvccException&) {
        // Malformed replies are refused cleanly.
    }
    return 0;
}
