#include "bench_host.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace bench {

namespace {

// A file that does not exist yet reads as an empty string, which the polling loop in the
// constructor relies on.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFixture(const std::string& path) {
    nlohmann::json fixture = nlohmann::json::parse(readAll(std::string(HLX_SOURCE_DIR) + "/hostsim/fixtures/demo.json"));
    // The two fields add up to the record length: 8 zoned digits and 92 characters make 100 bytes.
    // The member starts with no records, so the benchmark's own writes supply all of them.
    fixture["files"].push_back({{"library", "HLXDATA"},
                                {"name", "BENCHF"},
                                {"text", "Benchmark records"},
                                {"format", "BENCHR"},
                                {"ccsid", 37},
                                {"unique", true},
                                {"recordWait", 0},
                                {"fields",
                                 {{{"name", "KEYNO"}, {"type", "S"}, {"length", 8}, {"decimals", 0}},
                                  {{"name", "DATA"}, {"type", "A"}, {"length", 92}}}},
                                {"keys", {"KEYNO"}},
                                {"members", {{{"name", "BENCHF"}, {"records", nlohmann::json::array()}}}}});
    // The temporary stream is closed at the end of this statement, so the fixture is complete on
    // disk before the simulator is started.
    std::ofstream(path) << fixture.dump();
}

}  // namespace

BenchHost::BenchHost() {
    char folder[] = "/tmp/hlx-record-bench.XXXXXX";
    if (!::mkdtemp(folder)) throw std::runtime_error("no scratch folder");
    scratch_ = folder;
    writeFixture(scratch_ + "/fixture.json");
    // HLX_BENCH_HALIXSIM names another simulator (an earlier build) to measure.
    const char* other = std::getenv("HLX_BENCH_HALIXSIM");
    const std::string program = other && *other ? other : std::string(HLX_BUILD_BIN_DIR) + "/halixsim";
    const std::string out = scratch_ + "/sim.out", err = scratch_ + "/sim.err";
    std::vector<std::string> args = {program, "--data", scratch_ + "/host", "--fixture", scratch_ + "/fixture.json",
                                     "--port-offset", "auto", "--tls"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("halixsim cannot be started");
    pid_ = pid;
    for (int i = 0; i < 300; ++i) {
        const std::string line = readAll(out);
        const auto at = line.find("offset=");
        if (at != std::string::npos && line.find('\n', at) != std::string::npos) {
            offset_ = std::stoi(line.substr(at + 7));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (offset_ == 0) throw std::runtime_error("halixsim did not get ready: " + readAll(err));
    std::ofstream(scratch_ + "/hosts") << "BENCH 127.0.0.1 " << offset_ << "\nBENCHTLS 127.0.0.1 " << offset_
                                       << " *TLS\n";
    ::setenv("HLX_TLS_CA", (scratch_ + "/host/tls/ca.pem").c_str(), 1);
    ::setenv("HLX_HOSTS", (scratch_ + "/hosts").c_str(), 1);
    ::setenv("HOME", (scratch_ + "/home").c_str(), 1);
    ::setenv("ProgramFiles", (scratch_ + "/programs").c_str(), 1);
    ::setenv("HLX_PROFILE", (scratch_ + "/profile.ini").c_str(), 1);
    ::setenv("HLX_PROMPT_TERMINAL", "0", 1);
}

void BenchHost::addLocation(const std::string& name, int offset) {
    std::ofstream(scratch_ + "/hosts", std::ios::app) << name << " 127.0.0.1 " << offset << "\n";
}

std::string BenchHost::log() const { return readAll(scratch_ + "/sim.err"); }

// waitpid follows the signal so that the process is gone before its folder is removed, and no
// zombie is left. The error_code form of remove_all reports a failure without throwing out of the
// destructor.
BenchHost::~BenchHost() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

// stol skips the blanks after the 6-character label and stops at the unit, so a line with 5120 kB
// gives 5120. The result is -1 when there is no such line.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace bench
