#pragma once
// The simulator's log: one line per event on standard error. Never given a
// password or a substitute; the values of password keywords of a command
// that a line quotes are written as "**" (password_masking.h).
#include <string>

namespace halixsim {

void logLine(const std::string& text);

}  // namespace halixsim
