#pragma once
// A halixsim started by a test: own data folder in the sandbox, ports at
// the offset the simulator chooses (--port-offset auto).
#include <sys/types.h>

#include <string>
#include <vector>

namespace hlx::test {

class SimProcess {
public:
    // Starts halixsim with the fixture and the extra options, in the test's
    // environment with `extraEnv` ("NAME=VALUE") added; throws when it does
    // not become ready within 15 s.
    explicit SimProcess(const std::vector<std::string>& extraOptions = {},
                        const std::string& fixture = "", const std::string& dataDir = "",
                        const std::vector<std::string>& extraEnv = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    int port(int wellKnownPort) const { return offset_ + wellKnownPort; }
    int offset() const { return offset_; }
    const std::string& readyLine() const { return readyLine_; }
    // Sends SIGTERM and waits; the exit code (-1 when it had to be killed).
    int stop();
    // Ends it at once with SIGKILL, as a crash or a power cut would.
    void kill();
    bool running() const;
    // What the simulator wrote to standard error so far.
    std::string log() const;
    const std::string& dataDir() const { return dataDir_; }

private:
    bool start(const std::vector<std::string>& options, const std::vector<std::string>& extraEnv);
    pid_t pid_ = -1;
    int offset_ = 0;
    std::string dataDir_;
    std::string logPath_;
    std::string readyLine_;
};

// The demo fixture of the project.
std::string demoFixturePath();

}  // namespace hlx::test
