#include "hosts_table.h"

#include <gtest/gtest.h>

#include "support/sandbox.h"

namespace hlx::standin {
namespace {

TEST(HostsTable, EntriesOffsetsSnaMarksAndComments) {
    const auto table = parseHostsTable(
        "# name address offset\r\n"
        "halix1  127.0.0.1  20000  *SNA   # partner\r\n"
        "\n"
        "HALIX2\t::1\n"
        "HALIX3 localhost *sna\n"
        "HALIX1 10.0.0.1 5\n");
    // Both HALIX1 entries stay in the table; the choice of the first is made by findHost.
    ASSERT_EQ(table.size(), 4u);
    auto first = findHost(table, "HALIX1");
    ASSERT_TRUE(first);  // the first entry with a name wins, case ignored
    EXPECT_EQ(first->address, "127.0.0.1");
    EXPECT_EQ(first->portOffset, 20000);
    EXPECT_TRUE(first->snaPartner);
    auto second = findHost(table, "halix2");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->address, "::1");
    // Without an offset field the offset is 0, so ports stay as they are.
    EXPECT_EQ(second->portOffset, 0);
    EXPECT_FALSE(second->snaPartner);
    EXPECT_TRUE(findHost(table, "HALIX3")->snaPartner);
    EXPECT_FALSE(findHost(table, "NOSUCH"));
}

TEST(HostsTable, MalformedLinesAreSkipped) {
    // In order: no address, an offset with a letter, an offset one above 65535, a word too many,
    // and a mark before the offset. Only the last line is valid, with the largest offset allowed.
    const auto table = parseHostsTable(
        "ONLYNAME\n"
        "BADOFF 127.0.0.1 12x\n"
        "BIGOFF 127.0.0.1 65536\n"
        "EXTRA 127.0.0.1 1 *SNA more\n"
        "SNAFIRST 127.0.0.1 *SNA 5\n"
        "GOOD 127.0.0.1 65535\n");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].name, "GOOD");
    EXPECT_EQ(table[0].portOffset, 65535);
}

TEST(HostsTable, TheTlsMarkInEitherOrderWithTheSnaMark) {
    const auto table = parseHostsTable(
        "SECURE 127.0.0.1 100 *TLS\n"
        "both ::1 *tls *SNA\n"
        "BOTH2 localhost 7 *SNA *TLS\n"
        "PLAIN 127.0.0.1\n"
        "TWICE 127.0.0.1 *TLS *TLS\n"
        "TLSFIRST 127.0.0.1 *TLS 5\n");
    ASSERT_EQ(table.size(), 4u);  // a mark given twice, or before the offset, makes a line malformed
    EXPECT_TRUE(findHost(table, "SECURE")->tls);
    EXPECT_FALSE(findHost(table, "SECURE")->snaPartner);
    EXPECT_EQ(findHost(table, "SECURE")->portOffset, 100);
    EXPECT_TRUE(findHost(table, "BOTH")->tls);
    EXPECT_TRUE(findHost(table, "BOTH")->snaPartner);
    EXPECT_TRUE(findHost(table, "BOTH2")->tls);
    EXPECT_EQ(findHost(table, "BOTH2")->portOffset, 7);
    EXPECT_FALSE(findHost(table, "PLAIN")->tls);
}

// Settings NAME=VALUE after the address belong to other programs (hlx's
// user= and ca=): the entry is read as if they were not there, wherever
// they stand; one in the name's or the address's place is no setting.
TEST(HostsTable, SettingsOfOtherProgramsAreSkipped) {
    const auto table = parseHostsTable(
        "HALIX 127.0.0.1 20000 user=OPS ca=/etc/ca.pem\n"
        "SECURE localhost user=OPS 7 *TLS\n"
        "MANY ::1 a=1 b=2 c=3 d=4 *SNA\n"
        "user=X 127.0.0.1\n"
        "NOADDRESS ca=/etc/ca.pem\n");
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(findHost(table, "HALIX")->portOffset, 20000);
    EXPECT_EQ(findHost(table, "SECURE")->portOffset, 7);
    EXPECT_TRUE(findHost(table, "SECURE")->tls);
    EXPECT_TRUE(findHost(table, "MANY")->snaPartner);
    EXPECT_EQ(findHost(table, "user=X")->address, "127.0.0.1");
    EXPECT_FALSE(findHost(table, "NOADDRESS"));
}

TEST(HostsTable, PortOffsetMustStayAPort) {
    EXPECT_EQ(offsetPort(446, 20000), 20446);
    // 8476 + 57059 is exactly 65535, the highest port; one more is refused, not wrapped round.
    EXPECT_EQ(offsetPort(8476, 57059), 65535);
    EXPECT_FALSE(offsetPort(8476, 57060));
    // Port 0 is refused even though 0 + 5 would be in range.
    EXPECT_FALSE(offsetPort(0, 5));
}

TEST(HostsTable, LoadedFromTheFileHlxHostsNames) {
    // setUpSandbox points HLX_HOSTS at this path, so loadHostsTable takes no argument.
    test::writeFile(test::sandboxPath("hosts"), "HOSTA 127.0.0.1 100 *SNA\n");
    auto table = loadHostsTable();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].portOffset, 100);
}

}  // namespace
}  // namespace hlx::standin
