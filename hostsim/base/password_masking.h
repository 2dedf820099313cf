#pragma once
// The simulator's rule for keeping passwords out of its log: the value of
// every PASSWORD, PWD, CURPWD, NEWPWD or PW keyword of a command (any letter
// case, not part of a longer word, "(" right after it) becomes "**". A value
// ends at the ")" that closes it - "(" and ")" inside it pair, and nothing
// between apostrophes counts - or at the end of the text.
#include <string>

namespace halixsim {

std::string maskPasswordValues(const std::string& text);

}  // namespace halixsim
