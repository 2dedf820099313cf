// Many clients against one halixsim on loopback: 1, 4, 16 and 64 client
// processes (each a process of its own with its own run-time, as users'
// programs are) open HLXDATA/BENCHF, a file of RECORDS (100,000) records of
// 100 bytes, and read it through once with blocked sequential reads through
// the C API, all starting together, after one read that is not timed. It
// prints for each round the aggregate records per second, its ratio to one
// client's, the slowest client's time, and the opens that failed; and at the
// end the connections the simulator refused or kept waiting (from its log).
// The simulator runs with its defaults.
// Usage: concurrent_read_bench [RECORDS]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_host.h"
#include "bench_records.h"
#include "hlx/ufcb.h"
#include "hlx4wvc9.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kLocation = "BENCH";
constexpr unsigned short kBlocking = 255;

// What a client process reports through its pipe.
struct ClientReport {
    int status = 1;                  // 0 read the whole file
    std::int64_t endNanoseconds = 0;  // steady clock at the end of its read
    unsigned long records = 0;
};

void signOnSettings() {
    WVCC_Set_Network_Type(kLocation, "*TCP");
    WVCC_Set_UserID_and_Password(kLocation, "HLXDEMO", "DEMOPASS");
}

// A client process: opens the file, says it is ready, waits for the start,
// reads every record and reports.
[[noreturn]] void client(int readyFd, int goFd, int reportFd) {
    ClientReport report;
    signOnSettings();
    bench::File f;
    const HlxOpenRequest request = bench::benchFile(HLX_OPEN_READ_ONLY, kBlocking, 0);
    f.length = hlxBuildUfcb(f.get(), f.block.size(), &request);
    const bool opened = WVCR_Open(f.get(), f.length, kLocation) == 0;
    char ready = opened ? 1 : 0;
    if (::write(readyFd, &ready, 1) != 1) ::_exit(2);
    char go = 0;
    if (::read(goFd, &go, 1) != 1) ::_exit(2);
    if (opened) {
        unsigned char options[4];
        hlxOptions(options, HLX_POS_FIRST, HLX_LOCK_NONE, HLX_OP_GET);
        bool failed = false;
        for (;;) {
            if (WVCR_Get(f.get(), options, nullptr, 0) != 0) {
                failed = true;
                break;
            }
            const unsigned n = hlxRecordCount(f.get());
            if (n == 0) break;
            report.records += n;
            hlxOptions(options, HLX_POS_NEXT, HLX_LOCK_NONE, HLX_OP_GET);
        }
        report.endNanoseconds = Clock::now().time_since_epoch().count();
        report.status = failed ? 1 : 0;
        WVCR_Close(f.get());
    }
    if (::write(reportFd, &report, sizeof report) != sizeof report) ::_exit(2);
    ::_exit(0);
}

struct Round {
    double seconds = 0;
    unsigned long records = 0;
    int failedOpens = 0;
    int failedReads = 0;
};

Round runRound(int clients) {
    int ready[2], go[2], reports[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0 || ::pipe(reports) != 0) throw std::runtime_error("no pipes");
    std::vector<pid_t> children;
    for (int i = 0; i < clients; ++i) {
        const pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("fork");
        if (pid == 0) client(ready[1], go[0], reports[1]);
        children.push_back(pid);
    }
    Round round;
    for (int i = 0; i < clients; ++i) {
        char opened = 0;
        if (::read(ready[0], &opened, 1) != 1) throw std::runtime_error("a client ended before its open");
        if (!opened) ++round.failedOpens;
    }
    const auto start = Clock::now();
    const std::vector<char> all(static_cast<std::size_t>(clients), 1);
    if (::write(go[1], all.data(), all.size()) != static_cast<ssize_t>(all.size())) throw std::runtime_error("go");
    std::int64_t lastEnd = start.time_since_epoch().count();
    for (int i = 0; i < clients; ++i) {
        ClientReport report;
        if (::read(reports[0], &report, sizeof report) != sizeof report) throw std::runtime_error("a client died");
        if (report.status != 0 && report.endNanoseconds != 0) ++round.failedReads;
        round.records += report.records;
        lastEnd = std::max(lastEnd, report.endNanoseconds);
    }
    for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
    for (int fd : {ready[0], ready[1], go[0], go[1], reports[0], reports[1]}) ::close(fd);
    round.seconds = static_cast<double>(lastEnd - start.time_since_epoch().count()) / 1e9;
    return round;
}

// Fills the file in a process of its own (the parent never starts a run-time,
// so that its children start theirs afresh).
void fill(unsigned records) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        signOnSettings();
        ::_exit(bench::writeRecords(kLocation, 1, records) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the file could not be filled");
}

int run(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const unsigned records = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 100000;
    bench::BenchHost host;
    fill(records);
    std::printf("concurrent blocked reads against halixsim on loopback: a file of %u records of 100 bytes, "
                "blocking %u, each client reads it once\n", records, kBlocking);
    runRound(1);  // untimed: the file's pages in the system's cache, as in every round after it
    double single = 0;
    for (int clients : {1, 4, 16, 64}) {
        const Round round = runRound(clients);
        const double rate = static_cast<double>(round.records) / round.seconds;
        if (clients == 1) single = rate;
        std::printf("%3d clients %12.0f rec/s aggregate   %5.2f x one client   slowest %6.3f s   "
                    "failed opens %d, failed reads %d\n",
                    clients, rate, rate / single, round.seconds, round.failedOpens, round.failedReads);
    }
    const std::string log = host.log();
    auto count = [&log](const char* what) {
        int n = 0;
        for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    std::printf("simulator: %d connections refused, %d waited for their turn\n", count(": refused"), count(": waits"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "concurrent_read_bench: %s\n", e.what());
        return 1;
    }
}
