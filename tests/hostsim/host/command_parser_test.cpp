// The command parser of the host model: keywords, quotes, positionals.
#include <gtest/gtest.h>

#include "host_programs.h"

namespace halixsim {
namespace {

TEST(HostsimUnitTest, CommandParserSplitsKeywordsQuotesAndPositionals) {
    auto command = parseCommand("qsys/crtlib LIB(DEMO) TEXT('It''s (here)')  extra");
    ASSERT_TRUE(command);
    // The library qualifier is dropped and the name folded to upper case. The doubled quote
    // becomes one, and the parentheses inside the quotes do not end the value.
    EXPECT_EQ(command->name, "CRTLIB");
    EXPECT_EQ(commandValue(command->parameters.at("LIB")), "DEMO");
    EXPECT_EQ(commandValue(command->parameters.at("TEXT")), "It's (here)");
    EXPECT_EQ(command->parameters.at("1"), "extra");
    EXPECT_EQ(commandList("'A' 'B c' d"), (std::vector<std::string>{"A", "B c", "D"}));
    // In order: an open parenthesis, an open quote, a stray parenthesis, no command and a
    // twelve-character name.
    for (const char* bad : {"CRTLIB LIB(X", "CRTLIB TEXT('open)", "X)", "", "ELEVENCHARS1"}) EXPECT_FALSE(parseCommand(bad)) << bad;
}

}  // namespace
}  // namespace halixsim
