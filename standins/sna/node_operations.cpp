// libNODEOP32.so: the SNA node's partner query over the hosts table.
#include <cstring>

#include "hosts_table.h"
#include "sna_node.h"
#include "standin_settings.h"

using namespace hlx::standin;

namespace {

constexpr std::uint16_t kPartnerQuery = 0x2112;
constexpr std::uint16_t kNodeNotActive = 0x1B00;
constexpr std::int32_t kBlockSize = 56;

// Copies bytes instead of casting the pointer, because the block need not be aligned for T.
template <typename T>
T readAt(const unsigned char* block, int offset) {
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

template <typename T>
void writeAt(unsigned char* block, int offset, T value) {
    std::memcpy(block + offset, &value, sizeof value);
}

unsigned char* resultBuffer(const unsigned char* block) {
    if constexpr (sizeof(void*) > 4) {
        return reinterpret_cast<unsigned char*>(readAt<std::uintptr_t>(block, 48));
    } else {
        return reinterpret_cast<unsigned char*>(static_cast<std::uintptr_t>(readAt<std::uint32_t>(block, 12)));
    }
}

// The entry count is written only with a result: a failed query leaves the
// block as it was, so the caller can ask again with the same block.
std::uint16_t answer(unsigned char* block, std::uint16_t code, std::uint16_t entries) {
    writeAt<std::uint16_t>(block, 4, code);
    if (code == 0) writeAt<std::uint16_t>(block, 24, entries);
    return code;
}

}  // namespace

extern "C" {

SNANODE_API int32_t NodeOp(void* blockPointer, int32_t blockSize) {
    // A block this short may not even hold the return code field, so nothing is written to it.
    if (!blockPointer || blockSize < kBlockSize) return 1;
    auto* block = static_cast<unsigned char*>(blockPointer);
    if (readAt<std::uint16_t>(block, 0) != kPartnerQuery) return answer(block, 1, 0);
    const NodeState state = readNodeState();
    if (state.kind == NodeState::kError) return answer(block, static_cast<std::uint16_t>(state.errorCode), 0);
    if (state.kind != NodeState::kActive) return answer(block, kNodeNotActive, 0);

    unsigned char* out = resultBuffer(block);
    const std::uint32_t size = readAt<std::uint32_t>(block, 16);
    // Offset 24 is both input and output: the wanted count must be read before answer() overwrites
    // it.
    const std::uint16_t wanted = readAt<std::uint16_t>(block, 24);
    if (!out) return answer(block, 1, 0);
    std::uint32_t used = 0;
    std::uint16_t entries = 0;
    for (const auto& host : loadHostsTable()) {
        if (!host.snaPartner) continue;
        if (entries >= wanted) break;
        // Length field, name and NUL: a name of 5 characters takes 2 + 5 + 1 = 8 bytes.
        const std::uint32_t length = static_cast<std::uint32_t>(2 + host.name.size() + 1);
        // used never exceeds size, so the unsigned subtraction can't wrap, while used + length
        // could. The first name that does not fit ends the list; shorter ones after it are not
        // tried.
        if (length > 0xFFFF || size - used < length) break;
        const std::uint16_t length16 = static_cast<std::uint16_t>(length);
        // Entries follow each other without padding, so a length may sit at an odd address and is
        // copied bytewise.
        std::memcpy(out + used, &length16, 2);
        std::memcpy(out + used + 2, host.name.c_str(), host.name.size() + 1);
        used += length;
        ++entries;
    }
    // An empty table, or a buffer too small for the first name, still succeeds, with 0 entries.
    return answer(block, 0, entries);
}

}  // extern "C"
