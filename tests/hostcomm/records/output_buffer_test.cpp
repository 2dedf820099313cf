// What stays in a block of output records after the host took part of it.
#include <gtest/gtest.h>

#include <string>

#include "records/output_buffer.h"

namespace hlx::records {
namespace {

// A block of one-byte records "0123456789" and room for two more.
struct Case {
    std::size_t count, processed;
    std::string block;  // afterwards; '@' is 0x40
    std::size_t leftCount, position;
};

TEST(OutputBuffer, KeepsTheRecordsTheHostDidNotTake) {
    const Case cases[] = {
        {10, 7, "897@@@@@@@@@", 2, 2},   // 8 and 9 to the front, the first one not taken after them
        {10, 9, "9@@@@@@@@@@@", 0, 0},   // only the first one not taken is left: it is the current one
        {10, 0, "1234567890@@", 9, 9},
        {10, 10, "@@@@@@@@@@@@", 0, 0},  // all taken
        {0, 0, "@@@@@@@@@@@@", 0, 0},    // nothing there
        {5, 7, "@@@@@@@@@@@@", 0, 0},    // more taken than sent: a reset
    };
    for (const Case& c : cases) {
        std::string block = "0123456789AB";
        const BlockLeft left = keepUnprocessed(reinterpret_cast<unsigned char*>(block.data()), block.size(), 1, c.count,
                                               c.processed);
        EXPECT_EQ(block, c.block) << c.count << "/" << c.processed;
        EXPECT_EQ(left.count, c.leftCount);
        EXPECT_EQ(left.position, c.position);
    }
    // Records of three bytes: the former record 1 follows the former record 2.
    std::string block = "aaabbbccc...";
    const BlockLeft left = keepUnprocessed(reinterpret_cast<unsigned char*>(block.data()), block.size(), 3, 3, 1);
    EXPECT_EQ(block, "cccbbb@@@@@@");
    EXPECT_EQ(left.count, 1u);
    EXPECT_EQ(left.position, 1u);
}

}  // namespace
}  // namespace hlx::records
