/*
 * Keeps the shared state in one static object, created on first use and handed out by reference,
 * and reads and prepares the message areas that host calls fill.
 */
#include "hapi_state.h"

#include <cstring>

namespace hlx::hapi {

HapiState& state() {
    static HapiState theState;
    return theState;
}

ServerSlot* currentSlot() {
    HapiState& s = state();
    if (s.currentSlot < 0) return nullptr;
    return &s.servers[static_cast<std::size_t>(s.currentSlot)];
}

bool serverIsRelease51OrLater() { return state().serverVersion >= kRelease51; }

void resetMessageArea(unsigned char* area) {
    std::memset(area, 0, kMessageAreaSize);
    area[0] = static_cast<unsigned char>(kMessageAreaSize & 0xFF);
    area[1] = static_cast<unsigned char>(kMessageAreaSize >> 8);
}

std::string firstMessageId(const unsigned char* area) {
    const unsigned used = area[2] | (area[3] << 8);
    const unsigned count = area[4] | (area[5] << 8);
    // The identifier occupies bytes 12 to 18, so at least 19 bytes must be in use.
    if (count == 0 || used < kMessageIdOffset + 7 || used > kMessageAreaSize) return "";
    return std::string(reinterpret_cast<const char*>(area) + kMessageIdOffset, 7);
}

}  // namespace hlx::hapi
