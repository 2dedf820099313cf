// Feeds random bytes to the hosts table parser and, as a stream of APPC
// frames, to the frame header check and every payload decoder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "appc_wire.h"
#include "hosts_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hlx::appcwire;
    const auto table = hlx::standin::parseHostsTable(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!table.empty()) (void)hlx::standin::findHost(table, table.back().name);

    std::size_t at = 0;
    while (size - at >= kFrameHeaderSize) {
        FrameType type{};
        auto length = payloadLength(data + at, &type);
        if (!length || size - at - kFrameHeaderSize < *length) break;
        const std::uint8_t* payload = data + at + kFrameHeaderSize;
        switch (type) {
            case FrameType::kAttach: (void)decodeAttach(payload, *length); break;
            case FrameType::kAttachReply: (void)decodeAttachReply(payload, *length); break;
            case FrameType::kDeallocate: (void)decodeDeallocate(payload, *length); break;
            case FrameType::kData: break;
        }
        at += kFrameHeaderSize + *length;
    }
    return 0;
}
