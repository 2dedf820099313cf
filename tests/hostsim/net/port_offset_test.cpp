// The choice of an automatic port offset.
#include <gtest/gtest.h>

#include <set>

#include "port_offset.h"
#include "support/sandbox.h"

namespace halixsim {
namespace {

TEST(PortOffsetTest, OutgoingRangeIsReadFromTheSystemFile) {
    std::string path = hlx::test::sandboxPath("range");
    // A tab or a blank may separate the numbers and the final newline may be absent. A reversed
    // pair, a single number, words and an empty file give no range.
    const std::pair<const char*, std::optional<std::pair<int, int>>> cases[] = {
        {"32768\t60999\n", std::pair{32768, 60999}},
        {"1024 65535", std::pair{1024, 65535}},
        {"60999 32768\n", std::nullopt},
        {"32768\n", std::nullopt},
        {"many ports\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [content, expected] : cases) {
        SCOPED_TRACE(content);
        hlx::test::writeFile(path, content);
        auto range = ephemeralPorts(path);
        ASSERT_EQ(range.has_value(), expected.has_value());
        if (range) {
            EXPECT_EQ(range->first, expected->first);
            EXPECT_EQ(range->last, expected->second);
        }
    }
    // A file that cannot be found also gives no range rather than an error.
    EXPECT_FALSE(ephemeralPorts(hlx::test::sandboxPath("no-such-file")));
}

TEST(PortOffsetTest, CandidatesKeepTheWholeSpanBetween1024AndTheOutgoingPorts) {
    // The start values include 0 and the largest unsigned value, so an overflow in the choice
    // would show as an offset out of range. Valid offsets run from 1024 - 397 = 627 to 32767 -
    // 9476 = 23291.
    for (unsigned start : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
        auto offsets = offsetCandidates({32768, 60999}, 397, 9476, start, 64);
        ASSERT_EQ(offsets.size(), 64u);
        EXPECT_EQ(std::set<int>(offsets.begin(), offsets.end()).size(), 64u) << "all different";
        for (int offset : offsets) {
            EXPECT_GE(offset + 397, 1024);
            EXPECT_LT(offset + 9476, 32768);
        }
    }
    // Exactly one offset fits: 627 (627 + 397 = 1024, 627 + 9476 = 10103).
    EXPECT_EQ(offsetCandidates({10104, 60999}, 397, 9476, 99, 64), std::vector<int>{627});
    // One port less leaves nothing: the top port would need an offset of at most 626, the bottom
    // one at least 627.
    EXPECT_TRUE(offsetCandidates({10103, 60999}, 397, 9476, 99, 64).empty());
    // A span of three offsets, asked for more: each once.
    auto few = offsetCandidates({10106, 60999}, 397, 9476, 5, 64);
    // 10105 - 9476 = 629 is the highest offset here; a set is compared because the order depends
    // on the start value.
    EXPECT_EQ(std::set<int>(few.begin(), few.end()), (std::set<int>{627, 628, 629}));
    EXPECT_EQ(few.size(), 3u);
}

// The ports of the host's servers (DDM 446 and 448, port mapper 449, APPC
// 397, central 8470/9470, remote command 8475/9475, sign-on 8476/9476) and
// the redirector client's 1025: no two differ by a multiple of 19, so two
// simulators at offsets that are multiples of 19 never share a port.
TEST(PortOffsetTest, OffsetsInStridesKeepSimulatorsApart) {
    const int ports[] = {397, 446, 448, 449, 1025, 8470, 8475, 8476, 9470, 9475, 9476};
    for (int a : ports) {
        for (int b : ports) {
            if (a != b) {
                EXPECT_NE((a - b) % 19, 0) << a << " and " << b;
            }
        }
    }
    auto offsets = offsetCandidates({32768, 60999}, 397, 9476, 777, 64, 19);
    ASSERT_EQ(offsets.size(), 64u);
    EXPECT_EQ(std::set<int>(offsets.begin(), offsets.end()).size(), 64u);
    for (int offset : offsets) {
        EXPECT_EQ(offset % 19, 0);
        EXPECT_GE(offset + 397, 1024);
        EXPECT_LT(offset + 9476, 32768);
    }
    // 627 = 19 x 33 is the one multiple of 19 in 627..645.
    EXPECT_EQ(offsetCandidates({10122, 60999}, 397, 9476, 3, 64, 19), std::vector<int>{627});
    EXPECT_TRUE(offsetCandidates({10103, 60999}, 397, 9476, 3, 64, 19).empty());
}

}  // namespace
}  // namespace halixsim
