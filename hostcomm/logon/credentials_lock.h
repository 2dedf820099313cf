#pragma once
// The lock of the process's credentials: the logon security managers, the
// current credentials they share and the manager the process uses. Held for
// each call of a manager, its prompt included, so that the prompts of two
// threads never interleave; never held across a host round trip. Recursive:
// a manager's call may call another.
#include <mutex>

namespace hlx::logon {

std::recursive_mutex& credentialsLock();

using CredentialsGuard = std::lock_guard<std::recursive_mutex>;

}  // namespace hlx::logon
