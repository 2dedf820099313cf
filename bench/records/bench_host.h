#pragma once
// The benchmark's host: a halixsim in a scratch folder with the demo fixture
// and one more file, HLXDATA/BENCHF (KEYNO zoned 8,0 unique key, DATA 92
// characters: records of 100 bytes), reached as remote location BENCH, and
// over TLS (the simulator's own certificate) as BENCHTLS. The simulator is
// the build's, or the program $HLX_BENCH_HALIXSIM names (an earlier build,
// for a before-and-after).
#include <string>

namespace bench {

class BenchHost {
public:
    BenchHost();   // throws std::runtime_error when the simulator does not start
    ~BenchHost();
    int offset() const { return offset_; }
    int ddmPort() const { return offset_ + 446; }
    // Names one more remote location on loopback at `offset` in the hosts file.
    void addLocation(const std::string& name, int offset);
    // What the simulator has logged so far.
    std::string log() const;

private:
    std::string scratch_;
    int pid_ = -1;
    int offset_ = 0;
};

// The resident set size of this process in KiB (/proc/self/status VmRSS).
long residentKiB();

}  // namespace bench
