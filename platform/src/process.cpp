/*
 * Starts a program found through PATH, waits for it to end and turns its wait status into one exit
 * code, or nullopt when it could not be started or waited for.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace hlx::platform {

std::optional<int> runHiddenAndWait(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return std::nullopt;
    // The argument array needs writable char pointers; they point into this copy, which must
    // outlive the spawn call.
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (auto& arg : copy) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return std::nullopt;
    int status = 0;
    pid_t waited;
    do waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0) return std::nullopt;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Follows the shell convention: a child ended by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return std::nullopt;
}

}  // namespace hlx::platform
