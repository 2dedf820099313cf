#pragma once
// Starting a program hidden and waiting for it: posix_spawnp with an argument
// vector (found through PATH like the Windows program search), never a shell.
#include <optional>
#include <string>
#include <vector>

namespace hlx::platform {

// Starts argv[0] with the arguments and waits, without a time limit, until
// it ends. Its exit code (128 + signal number when a signal ended it), or
// nothing when it could not be started.
std::optional<int> runHiddenAndWait(const std::vector<std::string>& argv);

}  // namespace hlx::platform
