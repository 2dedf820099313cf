#pragma once
// A progress bar on standard error for a long operation: shown only when
// standard error is a terminal and the operation has taken longer than a
// moment, redrawn a few times a second, and removed at the end.
#include <chrono>
#include <string>

namespace hlx::cli {

// The bar's line: "what [####      ] 1200/5000 400/s 0:10 left" (with a
// total), "what 1200 400/s" (without), after `seconds` of work.
std::string progressText(const std::string& what, unsigned long done, unsigned long total, double seconds);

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
