/*
 * Runs one simulator as a child process and ends it with the object. The constructor settles the
 * data folder and log path, then start() spawns the program and blocks until its first line of
 * standard output tells the port offset that port() adds. Standard error goes to the log file
 * instead, so log() can be read at any time, even after the end. stop() and kill() set pid_ to -1
 * once they have waited for the child, which makes a later call, the destructor's included, do
 * nothing.
 */
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/run_program.h"
#include "support/sandbox.h"

namespace hlx::test {

std::string demoFixturePath() { return std::string(HLX_SOURCE_DIR) + "/hostsim/fixtures/demo.json"; }

SimProcess::SimProcess(const std::vector<std::string>& extraOptions, const std::string& fixture,
                       const std::string& dataDir, const std::vector<std::string>& extraEnv) {
    // Counts the simulators of this test process, so that two in one test get different logs and
    // default data folders. A folder passed in is used as it is, which lets a second simulator
    // continue on the first one's data.
    static int instance = 0;
    ++instance;
    dataDir_ = dataDir.empty() ? sandboxPath("hostsim" + std::to_string(instance)) : dataDir;
    logPath_ = sandboxPath("halixsim" + std::to_string(instance) + ".log");
    std::vector<std::string> options = {"--data", dataDir_, "--fixture", fixture.empty() ? demoFixturePath() : fixture};
    options.insert(options.end(), extraOptions.begin(), extraOptions.end());
    if (!start(options, extraEnv)) throw std::runtime_error("halixsim did not start: " + log());
}

bool SimProcess::start(const std::vector<std::string>& options, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> args = {buildProgram("halixsim"), "--port-offset", "auto"};
    args.insert(args.end(), options.begin(), options.end());
    // The pointers refer into the strings of `args`, which must stay unchanged until the spawn;
    // the list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = environmentWith(extraEnv);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child except for the copy dup2 makes as
    // descriptor 1. With the parent's write end closed after the spawn, the read below sees end of
    // file when the child dies.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    int logFd = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (logFd >= 0) posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (logFd >= 0) ::close(logFd);
    if (rc != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start halixsim");
    }
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool ready = false;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // Waiting in slices of 100 ms lets the loop check the deadline even when the simulator
        // prints nothing.
        if (::poll(&p, 1, 100) <= 0) continue;
        char c;
        ssize_t n = ::read(out[0], &c, 1);
        if (n <= 0) break;
        if (c == '\n') {
            // The first line decides: any other text ends the wait as not ready.
            ready = line.rfind("halixsim ready", 0) == 0;
            break;
        }
        line += c;
    }
    ::close(out[0]);
    if (ready) {
        // "halixsim ready on ADDRESS name=port ... offset=N"
        auto at = line.rfind(" offset=");
        if (at == std::string::npos) throw std::runtime_error("halixsim's ready line names no offset: " + line);
        // 8 is the length of " offset=". A line ending in " offset=627" gives 627, and port(8475)
        // is then 9102.
        offset_ = std::stoi(line.substr(at + 8));
        readyLine_ = line;
        return true;
    }
    // Not ready: it has ended (or is ending) or it hangs.
    int status = 0;
    bool ended = false;
    // Up to 5 s (100 x 50 ms) for the child to end by itself. If it does, false is returned and
    // the constructor throws with the log; a hanging one is killed and reported here.
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        throw std::runtime_error("halixsim did not get ready in time");
    }
    pid_ = -1;
    return false;
}

bool SimProcess::running() const {
    if (pid_ <= 0) return false;
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
}

int SimProcess::stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // Death by a signal has no exit code and also gives -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

// Waits for the end as well, so on return the process no longer holds its ports or data folder.
void SimProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string SimProcess::log() const { return readFile(logPath_); }

SimProcess::~SimProcess() { stop(); }

}  // namespace hlx::test
