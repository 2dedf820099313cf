// Feeds random bytes to halixsim's host servers as a stream of requests,
// each framed by its total length as the reader takes them, and runs the
// decoder of each request's layout: program calls (with the compressed
// parameters), run commands, and the LL/CP items after the fixed part of
// the sign-on, central and other requests. A decoder may refuse a request;
// it must never read or write outside it.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>

#include "host_datastream.h"
#include "program_call_request.h"
#include "run_command_request.h"

using namespace halixsim;

namespace {

// The fixed part before the LL/CP items of the requests that have items.
std::size_t fixedPart(std::uint16_t requestId) {
    switch (requestId) {
        case 0x7002: return 2;
        case 0x7004:
        case 0x7005: return 1;
        case 0x1201: return 14;
        default: return 0;
    }
}

void decode(const HostRequest& request) {
    switch (request.requestId) {
        case 0x1003: {
            ProgramCallLimits limits;
            limits.maxRoom = 1024 * 1024;  // keeps each input's memory small
            ProgramCallRequest call = decodeProgramCall(request.body(), limits);
            for (const auto& p : call.parameters)
                if (p.parameter.usage != usage::kNull && p.parameter.data.size() != p.maxLength) __builtin_trap();
            break;
        }
        case 0x1002: (void)decodeRunCommand(request.body()); break;
        default: {
            ByteReader body = request.body();
            body.skip(std::min(fixedPart(request.requestId), body.remaining()));
            (void)readParameters(body);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (size - at >= 4) {
        std::uint32_t length = (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
                               (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
        if (length < kHeaderLength || length > size - at) break;
        std::string why;
        auto request = decodeHostRequest(Bytes(data + at, data + at + length), why);
        at += length;
        if (!request) continue;
        try {
            decode(*request);
        } catch (const MalformedRequest&) {
        }
    }
    return 0;
}
