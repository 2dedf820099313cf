#pragma once
// The simulator's log: one line per event on standard error. Never given a
// password or a substitute.
#include <string>

namespace halixsim {

void logLine(const std::string& text);

}  // namespace halixsim
