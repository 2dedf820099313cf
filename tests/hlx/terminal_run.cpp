/*
 * Starts a child on a new pseudo-terminal with pipes for its standard streams, then collects what
 * it writes until it exits or the limit passes. The input is written whole and its pipe closed
 * before the loop begins. The loop then polls the terminal and the output pipe, hands the terminal
 * text so far to the callback and types back its reply. The child is reaped on either way out of
 * the loop.
 */
#include "terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hlx::test {

TerminalRun runOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                          const std::string& input, std::chrono::seconds limit,
                          const std::function<std::string(const std::string&)>& answer) {
    TerminalRun run;
    // execve takes pointers to writable characters, so both lists are copied; the pointers stay
    // valid because the copies are not changed afterwards.
    std::vector<std::string> args = argv, env = environment;
    std::vector<char*> argp, envp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int in[2], out[2];
    // Close-on-exec keeps the child from holding the write end of its own input, which would hide
    // the end of input from it. The dup2 copies do not inherit the flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return run;
    if (pid == 0) {
        // A descriptor of the terminal stays open, so that the terminal
        // lives while the program has not opened it yet.
        ::dup2(0, 10);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // With SIGPIPE blocked, writing to a child that has closed its input fails with EPIPE instead
    // of ending the test process.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    pollfd fds[2] = {{master, POLLIN, 0}, {out[0], POLLIN, 0}};
    char buffer[4096];
    int status = 0;
    bool ended = false;
    while (!ended) {
        const auto left = limit - (std::chrono::steady_clock::now() - start);
        if (left <= std::chrono::seconds(0)) break;
        ::poll(fds, 2, 100);
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors and sets their revents to 0, so a finished source
            // stays out.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                fds[i].fd = -1;  // the terminal ends with the program (EIO), the pipe at its end
                continue;
            }
            (i == 0 ? run.terminal : run.output).append(buffer, static_cast<std::size_t>(n));
            if (i == 0)
                if (const std::string typed = answer(run.terminal); !typed.empty())
                    (void)!::write(master, typed.data(), typed.size());
        }
        // Checked after the reads, at least about every 100 ms even when the child is silent.
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    } else {
        // What it wrote last.
        for (ssize_t n; fds[1].fd >= 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            run.output.append(buffer, static_cast<std::size_t>(n));
        // A child ended by a signal also gives -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(master);
    ::close(out[0]);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

}  // namespace hlx::test
