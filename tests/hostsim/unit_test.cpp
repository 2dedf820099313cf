// Pieces of the simulator that need no process: the command parser, the
// bounded reader and the password token rules.
#include <gtest/gtest.h>

#include "byte_codec.h"
#include "host_programs.h"
#include "host_text.h"
#include "password_substitute.h"

namespace halixsim {
namespace {

TEST(HostsimUnitTest, CommandParserSplitsKeywordsQuotesAndPositionals) {
    auto command = parseCommand("qsys/crtlib LIB(DEMO) TEXT('It''s (here)')  extra");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->name, "CRTLIB");
    EXPECT_EQ(commandValue(command->parameters.at("LIB")), "DEMO");
    EXPECT_EQ(commandValue(command->parameters.at("TEXT")), "It's (here)");
    EXPECT_EQ(command->parameters.at("1"), "extra");
    EXPECT_EQ(commandList("'A' 'B c' d"), (std::vector<std::string>{"A", "B c", "D"}));
    for (const char* bad : {"CRTLIB LIB(X", "CRTLIB TEXT('open)", "X)", "", "ELEVENCHARS1"}) EXPECT_FALSE(parseCommand(bad)) << bad;
}

TEST(HostsimUnitTest, ReaderRefusesToReadPastTheEnd) {
    Bytes data = {0, 0, 0, 9, 1};
    ByteReader reader(data);
    EXPECT_EQ(reader.u32(), 9u);
    EXPECT_THROW(reader.u16(), MalformedRequest);
    EXPECT_THROW(reader.bytes(2), MalformedRequest);
    EXPECT_EQ(reader.u8(), 1);
    EXPECT_THROW(reader.sub(1), MalformedRequest);
    EXPECT_THROW(ByteReader(data).u16At(4), MalformedRequest);
}

TEST(HostsimUnitTest, TokenRules) {
    Bytes user8 = toHostField("ABCDEFGH", 10, 500);
    Bytes user10 = toHostField("ABCDEFGHIJ", 10, 500);
    Bytes pwd = toHostField("SECRET", 10, 500);
    // Characters 9 and 10 of the user ID change the token (they are folded in).
    EXPECT_NE(passwordToken(user8, pwd), passwordToken(user10, pwd));
    // A password of 9 or 10 characters uses its second block.
    EXPECT_NE(passwordToken(user8, toHostField("PASSWORD1", 10, 500)), passwordToken(user8, toHostField("PASSWORD2", 10, 500)));
    // The host puts "Q" before a password that starts with a digit.
    EXPECT_EQ(hostPasswordToken(user8, toHost("1234", 500)), passwordToken(user8, toHostField("Q1234", 10, 500)));
    EXPECT_EQ(hostPasswordToken(user8, toHost("1234567890", 500)), passwordToken(user8, toHostField("Q123456789", 10, 500)));
    EXPECT_EQ(hostPasswordToken(user8, pwd), passwordToken(user8, pwd));
    // The substitute depends on both seeds and the sequence number.
    Block token = passwordToken(user8, pwd);
    Block seedA{1, 2, 3, 4, 5, 6, 7, 8}, seedB{8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_NE(passwordSubstitute(token, 1, seedA, seedB, user8), passwordSubstitute(token, 1, seedB, seedA, user8));
    EXPECT_NE(passwordSubstitute(token, 1, seedA, seedB, user8), passwordSubstitute(token, 2, seedA, seedB, user8));
}

}  // namespace
}  // namespace halixsim
