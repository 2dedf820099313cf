// Blocked sequential read from several threads of one process against
// halixsim on loopback: each thread opens the benchmark file over its own
// conversation (signed on before the clock starts), then all read together.
// Prints, for each thread count, the aggregate records per second, the
// slowest thread's and the ratio of the aggregate to one thread's.
// Usage: thread_scaling_bench [RECORDS-PER-THREAD [THREADS ...]]
//        (default 100000 records, threads 1 2 4 8)
#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench_host.h"
#include "bench_records.h"

namespace {

constexpr const char* kLocation = "BENCH";
constexpr unsigned short kBlocking = 255;
constexpr unsigned kFileRecords = 100000;

// The seconds each of `threads` threads took to read `records` records,
// all starting together once every one has opened its file.
std::vector<double> readTogether(unsigned threads, unsigned long records) {
    std::vector<double> elapsed(threads, 0.0);
    std::vector<std::exception_ptr> failures(threads);
    std::barrier<> start(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            std::unique_ptr<bench::SequentialReader> reader;
            try {
                reader = std::make_unique<bench::SequentialReader>(kLocation);
            } catch (...) {
                failures[t] = std::current_exception();
            }
            start.arrive_and_wait();
            try {
                if (reader) elapsed[t] = reader->read(records);
            } catch (...) {
                failures[t] = std::current_exception();
            }
        });
    for (auto& worker : workers) worker.join();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return elapsed;
}

int run(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const unsigned long records = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    std::vector<unsigned> counts;
    for (int i = 2; i < argc; ++i) counts.push_back(static_cast<unsigned>(std::atoi(argv[i])));
    if (counts.empty()) counts = {1, 2, 4, 8};

    bench::BenchHost host;
    WVCC_Set_Network_Type(kLocation, "*TCP");
    WVCC_Set_UserID_and_Password(kLocation, "HLXDEMO", "DEMOPASS");
    if (bench::writeRecords(kLocation, 1, kFileRecords) < 0) throw std::runtime_error("blocked write");
    std::printf("blocked sequential read from threads of one process: %lu records of %u bytes each, blocking %u,"
                " %u cores\n",
                records, bench::kRecordLength, kBlocking, std::thread::hardware_concurrency());
    double single = 0;
    for (unsigned threads : counts) {
        const std::vector<double> elapsed = readTogether(threads, records);
        const double slowest = *std::max_element(elapsed.begin(), elapsed.end());
        const double aggregate = static_cast<double>(records) * threads / slowest;
        if (single == 0 && threads == 1) single = aggregate;
        std::printf("%2u thread%s %12.0f rec/s in all  %12.0f rec/s the slowest thread", threads,
                    threads == 1 ? " " : "s", aggregate, static_cast<double>(records) / slowest);
        if (single > 0) std::printf("  ratio to 1 thread %.2f", aggregate / single);
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "thread_scaling_bench: %s failed\n", e.what());
        return 1;
    }
}
