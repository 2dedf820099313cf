// libRTRAPPC.so: the router's query for the configured partner systems.
#include <cstring>

#include "hosts_table.h"
#include "sna_node.h"
#include "standin_settings.h"

using namespace hlx::standin;

namespace {
constexpr int kSlots = 32;
constexpr std::size_t kSlotSize = 10;
}  // namespace

extern "C" {

SNANODE_API int32_t RTRAPPC_QueryConfiguredSystems(void*, int32_t* count, char* systems) {
    if (!count || !systems) return 1;
    *count = 0;
    const NodeState state = readNodeState();
    // Only the error state refuses; an inactive node still lists its partners.
    if (state.kind == NodeState::kError) return state.errorCode;
    // Clears all 32 * 10 = 320 bytes, which the caller must provide even for a few partners. Since
    // strncpy copies at most 9 characters, the zero in the tenth byte ends each name.
    std::memset(systems, 0, kSlots * kSlotSize);
    for (const auto& host : loadHostsTable()) {
        if (!host.snaPartner) continue;
        if (*count >= kSlots) break;
        std::strncpy(systems + *count * kSlotSize, host.name.c_str(), kSlotSize - 1);
        ++*count;
    }
    return 0;
}

SNANODE_API int32_t RTRAPPC_Cleanup(void) { return 0; }

}  // extern "C"
