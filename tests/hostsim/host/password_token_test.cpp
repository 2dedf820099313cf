// The host's password token and substitute rules.
#include <gtest/gtest.h>

#include "host_text.h"
#include "password_substitute.h"

namespace halixsim {
namespace {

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
