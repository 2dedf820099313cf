#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <cstdio>

namespace hlx::cli {
namespace {

constexpr auto kShowAfter = std::chrono::milliseconds(700);
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);
constexpr int kBarWidth = 30;

// "1:05" for 65 seconds, "1:01:05" past an hour.
std::string clockText(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

std::string progressText(const std::string& what, unsigned long done, unsigned long total, double seconds) {
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    char rateText[48];
    std::snprintf(rateText, sizeof rateText, " %.0f/s", rate);
    if (total == 0) return what + " " + std::to_string(done) + rateText;
    const unsigned long shownDone = std::min(done, total);
    const int filled = static_cast<int>(static_cast<double>(shownDone) / static_cast<double>(total) * kBarWidth);
    std::string text = what + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " + std::to_string(done) +
                       "/" + std::to_string(total) + rateText;
    if (rate > 0) text += " " + clockText(static_cast<double>(total - shownDone) / rate) + " left";
    return text;
}

ProgressBar::ProgressBar(std::string what, unsigned long total)
    : what_(std::move(what)), total_(total), terminal_(::isatty(2) == 1), start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(unsigned long done) {
    if (!terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < kShowAfter || (shown_ && now - lastDrawn_ < kRedrawEvery)) return;
    lastDrawn_ = now;
    shown_ = true;
    const std::string text = progressText(what_, done, total_, std::chrono::duration<double>(now - start_).count());
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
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
