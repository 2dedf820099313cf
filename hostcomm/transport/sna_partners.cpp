#include "transport/sna_partners.h"

#include <cstdint>
#include <cstring>
#include <mutex>

#include "base/error_log.h"
#include "base/message_numbers.h"
#include "base/network_types.h"
#include "platform/dynamic_library.h"
#include "platform/process.h"
#include "transport/desktop_message_box.h"

namespace hlx {

namespace {

constexpr std::uint16_t kNodeNotActive = 0x1B00;
constexpr int kBlockSize = 56;
constexpr std::uint32_t kResultSize = 1000;
constexpr std::uint16_t kEntriesWanted = 10;
constexpr int kAttempts = 3;
constexpr int kRouterSlots = 32;
constexpr std::size_t kRouterSlotSize = 10;
constexpr int kSnaCaptionString = 5653;
constexpr int kNodeFailedString = 5702;

using NodeOpFn = std::int32_t (*)(void* block, std::int32_t size);
using RouterQueryFn = std::int32_t (*)(void* window, std::int32_t* count, char* systems);
using RouterCleanupFn = std::int32_t (*)();

// Searched by the first thread that asks; the others wait for its list.
struct PartnerCache {
    std::mutex mutex;
    bool searched = false;
    std::string list;
};

PartnerCache& cache() {
    static auto* partners = new PartnerCache();
    return *partners;
}

// Copying by memcpy lets a field sit at any offset without alignment or aliasing trouble; the
// bytes go in the machine's own order.
template <typename T>
void put(unsigned char* block, int offset, T value) {
    std::memcpy(block + offset, &value, sizeof value);
}

template <typename T>
T get(const unsigned char* block, int offset) {
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

// The node operation block of the partner query. The result buffer's address
// goes in the 4-byte field at 12; a 64-bit address does not fit there, so it
// is also kept whole at 48, in the block's reserved tail.
void fillBlock(unsigned char* block, unsigned char* result) {
    std::memset(block, 0, kBlockSize);
    put<std::uint16_t>(block, 0, 0x2112);
    block[3] = 0x30;
    put<std::uint32_t>(block, 12, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(result)));
    put<std::uint32_t>(block, 16, kResultSize);
    // The field at 24 works both ways: it carries the number of entries wanted into the call, and
    // queryNode reads the number returned from it.
    put<std::uint16_t>(block, 24, kEntriesWanted);
    block[28] = 0x12;
    // On a 64-bit build the address takes bytes 48 to 55, which ends exactly at kBlockSize; a
    // smaller block would be overrun.
    if constexpr (sizeof(void*) > 4) put<std::uintptr_t>(block, 48, reinterpret_cast<std::uintptr_t>(result));
}

// A partner name as the network configuration keeps it: at most 8
// characters, no trailing blanks.
std::string partnerName(const char* text, std::size_t maxLength) {
    // strnlen bounds the read because a name that fills its field has no terminating zero.
    std::string name(text, strnlen(text, maxLength));
    // Cuts a longer name to 8 characters and pads a shorter one; the loop below then removes the
    // padding together with blanks from the source, so "ABC" stays "ABC" and a 10-character name
    // loses its last two.
    name.resize(8, ' ');
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

void addPartner(std::string& list, const std::string& name) {
    networkTypes().setType(name, "*SNA");
    if (!list.empty()) list += ' ';
    list += name;
}

// Walks the node's result entries, each within the result buffer.
void collectNodeEntries(const unsigned char* result, std::uint16_t count, std::string& list) {
    // Each entry is a 2-byte length that counts itself, followed by the name. A length of 10 at
    // offset 0 means 8 name bytes from offset 2 and the next entry at 10.
    std::uint32_t at = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (kResultSize - at < 2) break;
        const std::uint16_t length = get<std::uint16_t>(result, static_cast<int>(at));
        // A length below 2 would wrap the subtraction below, and 0 would never advance. Since an
        // accepted length fits in what is left, `at` stays within kResultSize and the unsigned
        // differences cannot wrap.
        if (length < 2 || length > kResultSize - at) break;
        addPartner(list, partnerName(reinterpret_cast<const char*>(result + at + 2), length - 2u));
        at += length;
    }
}

std::string queryRouter() {
    std::string list;
    platform::DynamicLibrary router;
    if (!router.load(snaSoftwareNames().router)) return list;
    auto query = router.entry<RouterQueryFn>("RTRAPPC_QueryConfiguredSystems");
    auto cleanup = router.entry<RouterCleanupFn>("RTRAPPC_Cleanup");
    // Both entries are required before querying, because a query is followed by the cleanup call
    // whether it succeeded or not.
    if (!query || !cleanup) return list;
    char systems[kRouterSlots * kRouterSlotSize] = {};
    std::int32_t count = 0;
    const std::int32_t rc = query(nullptr, &count, systems);
    if (rc != 0) {
        diag::errorLog().logMessage(msg::kSnaPartnerSearchFailed, {"QueryConfiguredSystem", std::to_string(rc)});
    } else {
        // The reported count is capped at the 32 slots of the buffer. Slots are 10 bytes wide, so
        // entry 3 starts at byte 30.
        for (std::int32_t i = 0; i < count && i < kRouterSlots; ++i)
            addPartner(list, partnerName(systems + i * kRouterSlotSize, kRouterSlotSize));
    }
    cleanup();
    return list;
}

std::string queryNode(platform::DynamicLibrary& node, bool showMessage) {
    std::string list;
    // The code shown in the message box: it stays "0" when the node answered without error but
    // listed no partner, otherwise it holds the last non-zero return code.
    std::string lastCode = "0";
    unsigned char result[kResultSize] = {};
    alignas(8) unsigned char block[kBlockSize];
    fillBlock(block, result);
    // Not checked for null here: findSnaPartners calls this function only after it has found the
    // same symbol.
    auto nodeOp = node.entry<NodeOpFn>("NodeOp");
    bool failed = false;
    // Stops at the first non-empty list, on a failure, or after three calls. A successful answer
    // without entries also uses up an attempt and is asked again.
    for (int attempt = 1; !failed && attempt <= kAttempts && list.empty(); ++attempt) {
        nodeOp(block, kBlockSize);
        const std::uint16_t rc = get<std::uint16_t>(block, 4);
        if (rc == 0) {
            collectNodeEntries(result, get<std::uint16_t>(block, 24), list);
        } else if (rc == kNodeNotActive) {
            lastCode = std::to_string(rc);
            // A successful start only lets the loop go round again, so a node that becomes
            // inactive-free on the third attempt is the last chance; no further query follows it.
            if (!platform::runHiddenAndWait({snaSoftwareNames().nodeStartProgram})) {
                diag::errorLog().writeLine("Error when starting Perlis node");
                failed = true;
            }
        } else {
            lastCode = std::to_string(rc);
            diag::errorLog().logMessage(msg::kSnaPartnerSearchFailed, {"NodeOp", lastCode});
            failed = true;
        }
    }
    if ((failed || list.empty()) && showMessage)
        showStringMessageBox(kSnaCaptionString, kNodeFailedString, lastCode);
    return list;
}

}  // namespace

// The names are read when the search runs, so a change has to come before the first
// findSnaPartners call; after that the cached list is returned.
SnaSoftwareNames& snaSoftwareNames() {
    static auto* names = new SnaSoftwareNames();
    return *names;
}

std::string findSnaPartners(bool showMessage) {
    PartnerCache& partners = cache();
    std::lock_guard<std::mutex> lock(partners.mutex);
    if (partners.searched) return partners.list;
    partners.searched = true;
    // A node library without its entry point counts as absent.
    platform::DynamicLibrary node;
    const bool nodeUsable = node.load(snaSoftwareNames().nodeOperations) && node.symbol("NodeOp");
    partners.list = nodeUsable ? queryNode(node, showMessage) : queryRouter();
    return partners.list;
}

}  // namespace hlx
