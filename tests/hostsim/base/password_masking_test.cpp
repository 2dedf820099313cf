// The simulator's log rule for password keywords of commands.
#include <gtest/gtest.h>

#include "password_masking.h"

namespace halixsim {
namespace {

TEST(PasswordMasking, TheValuesOfPasswordKeywordsBecomeStars) {
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {
        {"run command CHGUSRPRF USRPRF(X) PASSWORD(SECRETAA): done", "run command CHGUSRPRF USRPRF(X) PASSWORD(**): done"},
        {"CHGPWD curpwd(a1) NewPwd(b2) pwd(c) pW(d)", "CHGPWD curpwd(**) NewPwd(**) pwd(**) pW(**)"},
        {"X PASSWORD('A)B') TEXT('Y')", "X PASSWORD(**) TEXT('Y')"},
        {"X PASSWORD('it''s (') Y", "X PASSWORD(**) Y"},
        {"X PASSWORD((A)B) Y", "X PASSWORD(**) Y"},
        {"X TEXT('PWD(z)') Y", "X TEXT('PWD(**)') Y"},
        {"X PWD(a PASSWORD(b)) Y", "X PWD(**) Y"},
        // A value cut off (the log keeps 80 characters of a command).
        {"X PASSWORD('SEC", "X PASSWORD(**"},
        {"X PASSWORD() XPWD(a) PWDX(b) PASSWORD (c)", "X PASSWORD() XPWD(a) PWDX(b) PASSWORD (c)"},
        {"call program QGPL/ECHOPGM: done", "call program QGPL/ECHOPGM: done"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskPasswordValues(c.text), c.logged) << c.text;
}

}  // namespace
}  // namespace halixsim
