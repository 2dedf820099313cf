#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

extern char** environ;

namespace hlx::test {

std::string buildProgram(const std::string& name) { return std::string(HLX_BUILD_BIN_DIR) + "/" + name; }

namespace {
// Writes the program's standard input. A program that ends without reading
// it (a usage error, say) closes the pipe: the write fails with EPIPE, and
// the SIGPIPE it raises is held back and taken here, never ending the test.
void writeIgnoringHangUp(int fd, const std::string& input) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    ssize_t ignored = ::write(fd, input.data(), input.size());
    (void)ignored;
    const timespec now{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Declared ahead because the public functions call it before its definition further down.
ProgramResult runWith(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                      const std::string& input, bool apart);

// Keyed by variable name, so a later entry replaces an earlier one: with HOME=/a inherited and
// HOME=/b in extraEnv, the program sees only HOME=/b.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extraEnv) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry;
    }
    for (const auto& entry : extraEnv) {
        auto eq = entry.find('=');
        env[entry.substr(0, eq)] = entry;
    }
    std::vector<std::string> envStrings;
    for (auto& [name, entry] : env) envStrings.push_back(entry);
    return envStrings;
}
}  // namespace

ProgramResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                         const std::string& input) {
    return runWith(argv, mergedEnvironment(extraEnv), input, false);
}

std::vector<std::string> faultShimSettings(std::vector<std::string> faults) {
    faults.push_back("LD_PRELOAD=" + std::string(HLX_BUILD_LIB_DIR) + "/libhlx_fault_shim.so");
    // Under AddressSanitizer the shim comes before the sanitizer's runtime.
    const char* asan = std::getenv("ASAN_OPTIONS");
    faults.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                     "verify_asan_link_order=0");
    return faults;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& extraEnv) {
    return mergedEnvironment(extraEnv);
}

ProgramResult runUnderFaultShim(const std::vector<std::string>& argv, std::vector<std::string> faults) {
    return runProgram(argv, faultShimSettings(std::move(faults)));
}

ProgramResult runProgramApart(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                              const std::string& input) {
    return runWith(argv, mergedEnvironment(extraEnv), input, true);
}

ProgramResult runProgramInEnvironment(const std::vector<std::string>& argv,
                                      const std::vector<std::string>& environment, const std::string& input) {
    return runWith(argv, environment, input, false);
}

namespace {
ProgramResult runWith(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                      const std::string& input, bool apart) {
    ProgramResult result;
    std::vector<std::string> envStrings = environment;
    std::vector<char*> envp, args;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& s : argCopy) args.push_back(s.data());
    args.push_back(nullptr);

    int out[2], in[2], err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return result;
    if (apart && ::pipe2(err, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, apart ? err[1] : out[1], 2);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (apart) ::close(err[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        if (apart) ::close(err[0]);
        result.output = std::string("cannot start ") + args[0] + ": " + std::strerror(rc);
        return result;
    }
    if (!input.empty()) writeIgnoringHangUp(in[1], input);
    ::close(in[1]);
    // Both pipes drained together, so that neither fills up and stalls the program.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {apart ? err[0] : -1, POLLIN, 0}};
    std::string* sinks[2] = {&result.output, &result.errors};
    char buffer[4096];
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
}  // namespace

}  // namespace hlx::test
