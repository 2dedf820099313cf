#pragma once
// The descriptions of the host messages the built-in programs and commands
// send (message file QCPFMSG in QSYS). A fixture may add or replace them.
#include <vector>

#include "host_model.h"

namespace halixsim {

const std::vector<MessageDescription>& builtinMessages();

}  // namespace halixsim
