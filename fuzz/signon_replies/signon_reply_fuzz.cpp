// Random bytes as one reply of the host's sign-on, remote-command or central
// server, taken the way the run-time receives it: the bytes behind the
// reply's 4-byte length, which the target writes. The first input byte
// picks the reader:
//   0  the exchange of seeds (remote command or central), 1 the start
//      server, 2 the sign-on exchange of attributes, 3 the password change,
//   4  the remote-command server's exchange of attributes (CCSID at 22,
//      version at 30), 5 and up the conversion map of the table download,
//      made into the table file's contents (as long as the parameter, its
//      LL and CP made little-endian).
// Bit 7 of the first byte sends the reply from the wrong server, so that
// the refusal is reached too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/exceptions.h"
#include "ddm_fuzz_sandbox.h"
#include "hostconn/host_server_message.h"
#include "hostconn/host_servers.h"
#include "hostconn/signon_attributes.h"
#include "hostconn/start_server.h"
#include "remotecall/conv_table_download.h"

using namespace hlx::hostconn;

namespace {

std::uint16_t serverOf(unsigned reader) {
    switch (reader) {
        case 0:
        case 1:
        case 4: return kRemoteCommandServer;
        case 2:
        case 3: return kSignonServer;
        default: return kCentralServer;
    }
}

void read(unsigned reader, const HostServerReply& reply) {
    switch (reader) {
        case 0: (void)readSeedsReply(reply); break;
        case 1: (void)readStartServerReply(reply).result(); break;
        case 2: (void)signonAttributes(reply); break;
        case 3: (void)startServerResult(reply.u16(20), reply.u16(22)); break;
        case 4: (void)reply.u32(22), (void)reply.u32(30); break;
        default: {
            const std::string parameter = hlx::remotecall::mapParameter(reply, 37, 1252);
            if (hlx::remotecall::tableFileContents(parameter).size() != parameter.size()) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ddmfuzz::prepare("signon_reply_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 0x10000) return 0;
    const unsigned reader = data[0] & 7;
    std::vector<unsigned char> bytes(data + 1, data + size);
    if (bytes.size() >= 4) {
        const auto total = static_cast<std::uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(total >> (24 - 8 * i));
    }
    const std::uint16_t server = data[0] & 0x80 ? 0xE004 : serverOf(reader);
    if (bytes.size() >= 8) {
        bytes[6] = static_cast<unsigned char>(server >> 8);
        bytes[7] = static_cast<unsigned char>(server);
    }
    try {
        HostServerReply reply(serverOf(reader));
        std::uint32_t offset = 0;
        reply.readFrom(bytes.data(), static_cast<std::uint32_t>(bytes.size()), offset);
        read(reader, reply);
    } catch (const hlx::WvccException&) {
        // A reply that is not what it announces is refused cleanly.
    }
    return 0;
}
