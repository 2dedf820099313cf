// hlx/ufcb.h builds the host part of a file control block as the host's
// layout describes it, byte for byte (HOST-FACTS section 4 example).
#include <gtest/gtest.h>

#include <vector>

#include "hlx/ufcb.h"

namespace hlx::test {
namespace {

TEST(UfcbBuilder, BuildsTheHostPartOfASequentialReadOnlyOpen) {
    std::vector<unsigned char> block(HLX_UFCB_SIZE, 0xEE);
    auto* ufcb = reinterpret_cast<_UFCB_T*>(block.data());
    const HlxOpenRequest request{"CUSTF", "TESTLIB", nullptr, "CUSTR", HLX_OPEN_READ_ONLY, 10, 0, HLX_COMMIT_NONE};
    const U2 length = hlxBuildUfcb(ufcb, block.size(), &request);
    ASSERT_EQ(length, WVCR_UFCB_HOST_OFFSET + 109);
    std::vector<unsigned char> expected(109, 0x00);
    const std::vector<std::pair<std::size_t, std::vector<unsigned char>>> fields = {
        {0, {0xC3, 0xE4, 0xE2, 0xE3, 0xC6, 0x40, 0x40, 0x40, 0x40, 0x40}},  // CUSTF
        {10, {0x00, 0x48}},
        {12, {0xE3, 0xC5, 0xE2, 0xE3, 0xD3, 0xC9, 0xC2, 0x40, 0x40, 0x40}},  // TESTLIB
        {22, {0x00, 0x49}},
        {24, {0x5C, 0xC6, 0xC9, 0xD9, 0xE2, 0xE3, 0x40, 0x40, 0x40, 0x40}},  // *FIRST
        {46, {0x50, 0x22}},  // read only 0x1022; close type 2 (permanent) in the top three bits
        {48, {0xF0, 0xF1, 0xF0, 0xF0}},
        {56, {0x20}},
        {60, {0x02}},
        {80, {0x00, 0x06, 0x00,                                              // no level check
              0x00, 0x3C, 0x80,                                              // arrival sequence
              0x00, 0x3A, 0xC0, 0x00, 0x0A,                                  // sequential only, 10
              0x00, 0x09, 0x00, 0x01, 0x00, 0x01,                            // record format
              0xC3, 0xE4, 0xE2, 0xE3, 0xD9, 0x40, 0x40, 0x40, 0x40, 0x40,    // CUSTR
              0x7F, 0xFF}},
    };
    for (const auto& [at, bytes] : fields) std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(at));
    const unsigned char* host = WVCR_UFCB_HOST(ufcb);
    EXPECT_EQ(std::vector<unsigned char>(host, host + 109), expected);
    EXPECT_EQ(ufcb->state, nullptr);
}

TEST(UfcbBuilder, UpdateOpensAreUnblockedAndCommitmentIsListed) {
    std::vector<unsigned char> block(HLX_UFCB_SIZE);
    auto* ufcb = reinterpret_cast<_UFCB_T*>(block.data());
    const HlxOpenRequest request{"CUSTF", nullptr, nullptr, nullptr, HLX_OPEN_ALL, 10, 1, HLX_COMMIT_CHANGE};
    const U2 length = hlxBuildUfcb(ufcb, block.size(), &request);
    const unsigned char* host = WVCR_UFCB_HOST(ufcb);
    EXPECT_EQ(host[56], 0x00);
    const std::vector<unsigned char> list = {0x00, 0x06, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x3B, 0x82,
                                             0x00, 0x3A, 0x40, 0x00, 0x01, 0x7F, 0xFF};
    ASSERT_EQ(length, WVCR_UFCB_HOST_OFFSET + 80 + list.size());
    EXPECT_EQ(std::vector<unsigned char>(host + 80, host + 80 + list.size()), list);
    // All four open options, the permanent close; another close type keeps the options.
    EXPECT_EQ(std::vector<unsigned char>(host + 46, host + 48), (std::vector<unsigned char>{0x50, 0x3E}));
    EXPECT_EQ(hlxSetCloseType(ufcb, 3), 1);
    EXPECT_EQ(std::vector<unsigned char>(host + 46, host + 48), (std::vector<unsigned char>{0x70, 0x3E}));
    EXPECT_EQ(hlxSetCloseType(ufcb, 8), 0);
    EXPECT_EQ(host[46], 0x70);
    // Names that do not fit are refused.
    const HlxOpenRequest tooLong{"CUSTOMERFILE", nullptr, nullptr, nullptr, HLX_OPEN_READ_ONLY, 0, 0, HLX_COMMIT_NONE};
    EXPECT_EQ(hlxBuildUfcb(ufcb, block.size(), &tooLong), 0);
    EXPECT_EQ(hlxBuildUfcb(ufcb, WVCR_UFCB_HOST_OFFSET + 10, &request), 0);
}

TEST(UfcbBuilder, ControlListsAsTheHostReadsThem) {
    unsigned char list[64];
    // Record 2 of format CUSTR.
    const std::vector<unsigned char> expected = {0x01, 0x00, 0x0A, 0xC3, 0xE4, 0xE2, 0xE3, 0xD9, 0x40, 0x40, 0x40, 0x40,
                                                 0x40, 0x0F, 0x00, 0x02, 0x00, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00,
                                                 0x00, 0x02, 0xFF};
    // The 26 bytes are 13 for the format, 5 for the 0F entry, 7 for the record number and the
    // closing FF.
    const std::size_t n = hlxControlRecordNumber(list, "CUSTR", 2);
    EXPECT_EQ(std::vector<unsigned char>(list, list + n), expected);
    const unsigned char key[2] = {0xF1, 0xF2};
    // A null format drops the 01 entry. The last argument, 1, is the four-byte value of the 08
    // entry, and the 2 is the length in front of the key bytes.
    const std::size_t k = hlxControlKey(list, nullptr, key, 2, 1);
    EXPECT_EQ(std::vector<unsigned char>(list, list + k),
              (std::vector<unsigned char>{0x0F, 0x00, 0x02, 0x00, 0x00, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x07,
                                          0x00, 0x02, 0xF1, 0xF2, 0xFF}));
}

}  // namespace
}  // namespace hlx::test
