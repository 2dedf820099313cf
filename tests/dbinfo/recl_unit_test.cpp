// libHLX4RECL.so without a host: the request block as the host reads it,
// the status mapping, the bytes of a field, and readers given blocks that do
// not hold together.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hlx4recl.h"

namespace hlx::test {
namespace {

TEST(ReclRequestBlock, IntegersBigEndianNamesInTheHostCcsidWithDefaults) {
    unsigned char block[356];
    std::memset(block, 0xAA, sizeof block);
    ASSERT_EQ(SetRmtParms(block, 4, 28316, 73728, "TOOLREFR", "HLXDATA", "TOOLREF", nullptr, "", 7, "   ", 37),
              RECL_OK);
    const unsigned char head[] = {0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x6E, 0x9C, 0x00, 0x01, 0x20, 0x00};
    EXPECT_EQ(std::vector<unsigned char>(block, block + 12), std::vector<unsigned char>(head, head + 12));
    // "V3R6" and "TOOLREFR  " in CCSID 37.
    const unsigned char level[] = {0xE5, 0xF3, 0xD9, 0xF6};
    EXPECT_EQ(std::memcmp(block + 16, level, 4), 0);
    const unsigned char format[] = {0xE3, 0xD6, 0xD6, 0xD3, 0xD9, 0xC5, 0xC6, 0xD9, 0x40, 0x40};
    EXPECT_EQ(std::memcmp(block + 20, format, 10), 0);
    // Defaults: location "*LCL", option character "0", option "*INT".
    const unsigned char location[] = {0x5C, 0xD3, 0xC3, 0xD3, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40};
    EXPECT_EQ(std::memcmp(block + 50, location, 10), 0);
    EXPECT_EQ(block[90], 0xF0);
    const unsigned char option[] = {0x5C, 0xC9, 0xD5, 0xE3, 0x40};
    EXPECT_EQ(std::memcmp(block + 116, option, 5), 0);
    const unsigned char optionInt[] = {0, 0, 0, 7};
    EXPECT_EQ(std::memcmp(block + 104, optionInt, 4), 0);
    // Returned fields and what the layout leaves out are zero.
    EXPECT_EQ(block[100], 0);
    EXPECT_EQ(block[355], 0);
}

TEST(ReclStatuses, MapToReturnCodes) {
    const int cases[][2] = {{0, 0},   {1, 23},  {2, 24},  {3, 20},     {4, 25},     {5, 21},     {6, 22},
                            {7, 26},  {8, 27},  {9, 28},  {13, 18},    {3003, 3003}, {3043, 3043}, {3101, 3101},
                            {3102, 3102}, {10, 24}, {-1, 24}, {99, 24}};
    for (const auto& c : cases) EXPECT_EQ(SetDSPFRC(c[0]), c[1]) << c[0];
}

TEST(ReclFieldLength, EveryTypeAsTheRecordHoldsIt) {
    struct Case {
        int type, length, decimals, bytes;
    };
    const Case cases[] = {
        {0, 30, 0, 30},   {2, 7, 2, 7},     {6, 5, 0, 3},     {6, 11, 2, 6},    {5, 4, 0, 2},  {5, 9, 0, 4},
        {5, 18, 0, 8},    {32773, 4, 0, 2}, {32774, 11, 2, 6}, {11, 0, 0, 10},  {12, 0, 0, 8}, {13, 0, 0, 26},
        {32768, 40, 0, 40}, {99, 17, 0, 17},
    };
    for (const Case& c : cases) EXPECT_EQ(StandardFieldLength(c.type, c.length, c.decimals), c.bytes) << c.type;
}

// A field list block of one field whose text area item reaches past the
// reply, and blocks whose header lies about their size.
TEST(ReclReaders, BlocksThatDoNotHoldTogetherGiveAReturnCode) {
    const std::size_t used = 192 + 4 + 256;
    std::vector<std::int32_t> storage((32 + used) / 4 + 1, 0);
    auto* block = reinterpret_cast<HapiListBlock*>(storage.data());
    block->size = static_cast<std::int32_t>(32 + used);
    block->bytesCopied = static_cast<std::int32_t>(used);
    unsigned char* r = reinterpret_cast<unsigned char*>(HAPI_LIST_TEXT(block));
    auto put32 = [&](std::size_t at, std::int32_t v) { std::memcpy(r + at, &v, 4); };
    std::uint16_t one = 1, long_item = 400;
    std::memcpy(r, &one, 2);
    put32(104, static_cast<std::int32_t>(used));
    put32(108, 192);
    put32(116, 192);
    put32(120, 4);
    put32(124, 196);
    put32(128, 256);
    put32(132, 1);
    put32(136, 256);
    std::memcpy(r + 192, &long_item, 2);  // an item of 400 bytes in a text area of 4
    std::memcpy(r + 196 + 38, "REFNAME", 7);
    std::memset(r + 196 + 45, ' ', 53);
    int length = 0;
    EXPECT_EQ(DBFieldAtt("REFNAME", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &length,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, block, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
              RECL_RC_BAD_REPLY);
    std::uint16_t fits = 2;
    std::memcpy(r + 192, &fits, 2);
    EXPECT_EQ(DBFieldAtt("REFNAME", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &length,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, block, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
              RECL_OK);
    EXPECT_EQ(DBFieldDft("REFNAMEX", &length, nullptr, nullptr, nullptr, block), RECL_RC_NOT_FOUND);
    // Entries said to reach past the reply, a reply said to reach past the block.
    put32(132, 2);
    std::uint16_t two = 2;
    std::memcpy(r, &two, 2);
    EXPECT_EQ(DBFieldVal("REFNAME", nullptr, nullptr, block), RECL_RC_BAD_REPLY);
    std::memcpy(r, &one, 2);
    block->bytesCopied = static_cast<std::int32_t>(used + 100);
    EXPECT_EQ(DBFileInfo(block, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              RECL_RC_BAD_REPLY);
    EXPECT_EQ(DBFileInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              RECL_RC_BAD_REPLY);
}

}  // namespace
}  // namespace hlx::test
