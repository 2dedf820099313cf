// The host part of a file control block goes to the host up to the end of its
// parameter list (0x7FFF), found by stepping over the entries the host knows.
#include <gtest/gtest.h>

#include <vector>

#include "records/host_part_length.h"

namespace hlx::records {
namespace {

// A host part: 80 bytes before the list, then `list`.
std::vector<unsigned char> hostPart(std::vector<unsigned char> list) {
    std::vector<unsigned char> host(80, 0x00);
    host.insert(host.end(), list.begin(), list.end());
    return host;
}

TEST(HostPartLength, EndsAtTheListsEndAndNeverReadsPastTheLengthGiven) {
    struct Case {
        const char* what;
        std::vector<unsigned char> list;
        std::optional<std::size_t> length;
    };
    const Case cases[] = {
        {"an empty list", {0x7F, 0xFF}, 82},
        {"level check, arrival path, blocking 10",
         {0x00, 0x06, 0x00, 0x00, 0x3C, 0x80, 0x00, 0x3A, 0xC0, 0x00, 0x0A, 0x7F, 0xFF}, 93},
        // A blocking factor of 32767 holds the bytes of the end: stepped over.
        {"blocking 32767", {0x00, 0x3A, 0xC0, 0x7F, 0xFF, 0x7F, 0xFF}, 87},
        // A record format whose name bytes hold 7F FF.
        {"record format", {0x00, 0x09, 0x00, 0x01, 0x00, 0x01, 0x7F, 0xFF, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
                           0x7F, 0xFF},
         98},
        // After an entry it does not know, the next 7F FF ends the list.
        {"an unknown entry", {0x00, 0x63, 0x01, 0x02, 0x7F, 0xFF, 0x00}, 86},
        {"no end", {0x00, 0x06, 0x00, 0x00, 0x3C, 0x80}, std::nullopt},
        {"the end cut by the length", {0x00, 0x06, 0x00, 0x7F}, std::nullopt},
        {"an entry cut by the length", {0x00, 0x3A, 0xC0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> host = hostPart(c.list);
        EXPECT_EQ(hostPartLength(host.data(), host.size()), c.length);
    }
    // Shorter than the place of the list: no end.
    const std::vector<unsigned char> shortPart(60, 0x00);
    EXPECT_EQ(hostPartLength(shortPart.data(), shortPart.size()), std::nullopt);
}

}  // namespace
}  // namespace hlx::records
