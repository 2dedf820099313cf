#pragma once
// A progress bar on standard error for a long operation: shown only when
// standard error is a terminal and the operation has taken longer than a
// moment, redrawn a few times a second, and removed at the end.
#include <chrono>
#include <string>

namespace hlx::cli {

class ProgressBar {
public:
    // `total` 0: not known (a count is shown without a bar).
    ProgressBar(std::string what, unsigned long total);
    ~ProgressBar();
    void update(unsigned long done);
    void finish();

private:
    std::string what_;
    unsigned long total_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
};

}  // namespace hlx::cli
