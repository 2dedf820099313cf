#pragma once
// The declared name of an open file: "VIZ" followed by a process-wide decimal
// counter (0, 1, ..., 99999, then 0 again), stepped atomically, so that the
// open files of every thread's conversations have names of their own. Sent
// as the workstation string holds it, without conversion.
#include "ddm/objects/ddm_parameters.h"

namespace hlx::ddm {

// A new declared-name parameter; takes the counter's value, then steps it.
DdmDeclaredName nextDeclaredName();

}  // namespace hlx::ddm
