#pragma once
// The process-wide state of the host API services: the current server, its
// version, the table of servers used (with the per-server library-list
// flags), the shared message area and the last return codes. One copy per
// process, unguarded: the library is used from one thread at a time.
#include <array>
#include <cstdint>
#include <string>

namespace hlx::hapi {

// Host release 5.1, modification 0: from it on the product library DAZAR is
// never added.
inline constexpr std::uint32_t kRelease51 = 0x00050100;

struct ServerSlot {
    bool inUse = false;
    bool dazarListed = false;
    bool ziziListed = false;
    std::string name;
};

inline constexpr std::size_t kServerSlots = 21;
inline constexpr std::size_t kMessageAreaSize = 139;
inline constexpr std::size_t kMessageIdOffset = 12;

struct HapiState {
    std::string currentServer;
    std::uint32_t serverVersion = 0;
    std::array<ServerSlot, kServerSlots> servers;
    int currentSlot = -1;  // -1: no slot (no server yet, or the table is full)
    std::uint16_t hostCcsid = 0;
    std::array<unsigned char, kMessageAreaSize> messageArea{};
};

HapiState& state();

// The current server's slot, or nullptr when it has none.
ServerSlot* currentSlot();

// Whether the current server is of release 5.1 or later.
bool serverIsRelease51OrLater();

// Prepares a message area of kMessageAreaSize bytes for a call: its first
// three 16-bit words 139, 0, 0.
void resetMessageArea(unsigned char* area);

// The identifier of the first message in a message area (7 characters), or
// "" when it holds none.
std::string firstMessageId(const unsigned char* area);

}  // namespace hlx::hapi
