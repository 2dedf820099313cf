/*
 * Checks that names are taken from table lines without surrounding blanks, tabs or # comments, and
 * that lines left empty add nothing.
 */
#include "config/server_table.h"

#include <gtest/gtest.h>

namespace hlx {
namespace {

TEST(ServerTable, CommentAndBlankRules) {
    const std::vector<std::string> lines = {"  HOSTA   # the first host", "# HOSTX", "", "   ",
                                            "HOSTB", "\tHOSTC\t\r"};
    EXPECT_EQ(parseServerTableLines(lines), (std::vector<std::string>{"HOSTA", "HOSTB", "HOSTC"}));
}

}  // namespace
}  // namespace hlx
