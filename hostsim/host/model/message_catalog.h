#pragma once
// The message descriptions the host ships (message file QCPFMSG in QSYS),
// written into the store when a fixture is loaded; a fixture may add or
// replace them.
//
// Extension point: each family of programs and commands registers the
// messages it sends from its own file, with one static object:
//   const RegisterMessages kJobApiMessages{{
//       {"CPF1070", "15", 40, "QCPFMSG", "QSYS", "Job &1 not found."},
//   }};
// Registration runs before main(); read the catalog only after that.
#include <string>
#include <vector>

#include "host_message.h"

namespace halixsim {

struct RegisterMessages {
    explicit RegisterMessages(std::vector<MessageDescription> messages);
};

// Every registered description, ordered by identifier; of an identifier
// registered more than once, the first registration.
std::vector<MessageDescription> registeredMessages();
// Identifiers registered more than once with different descriptions (for
// example after two families were merged); empty in a sound build.
std::vector<std::string> conflictingMessages();

}  // namespace halixsim
