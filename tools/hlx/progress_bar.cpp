/*
 * Draws a progress line on standard error, rewriting it in place with a carriage return. The
 * caller passes running counts to update, which drops those that come too early or too soon after
 * the last drawing. finish erases the line and has to run before other text goes to the terminal;
 * the destructor calls it too.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace hlx::cli {
namespace {

constexpr auto kShowAfter = std::chrono::milliseconds(700);
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);
constexpr int kBarWidth = 30;

}  // namespace

ProgressBar::ProgressBar(std::string what, unsigned long total)
    : what_(std::move(what)), total_(total), terminal_(::isatty(2) == 1), start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(unsigned long done) {
    if (!terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    // Nothing appears in the first 700 ms, and a visible bar is redrawn at most every 200 ms, so
    // update can be called for each block.
    if (now - start_ < kShowAfter || (shown_ && now - lastDrawn_ < kRedrawEvery)) return;
    lastDrawn_ = now;
    shown_ = true;
    if (total_ > 0) {
        // The count may pass the expected total. Without the cap `filled` would exceed the width,
        // and the padding length below would turn negative and wrap.
        const unsigned long shownDone = std::min(done, total_);
        // Rounds down: 50 of 200 fills 7 of the 30 places.
        const int filled = static_cast<int>(static_cast<double>(shownDone) / static_cast<double>(total_) * kBarWidth);
        std::fprintf(stderr, "\r%s [%s%s] %lu/%lu", what_.c_str(), std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(kBarWidth - filled), ' ').c_str(), done, total_);
    } else {
        std::fprintf(stderr, "\r%s %lu", what_.c_str(), done);
    }
    std::fflush(stderr);
}

void ProgressBar::finish() {
    // Makes repeated calls harmless and writes no escape sequence when no bar was drawn.
    if (!shown_) return;
    shown_ = false;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}

}  // namespace hlx::cli
