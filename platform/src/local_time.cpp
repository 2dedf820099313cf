/*
 * Gives the current local time as one line of text, and a millisecond counter from the monotonic
 * clock, which setting the system date does not move.
 */
#include "platform/local_time.h"

#include <ctime>

namespace hlx::platform {

std::string asctimeNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local)) return "";
    char buffer[64];
    if (!::asctime_r(&local, buffer)) return "";
    std::string text(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::uint32_t tickCount() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    // Keeping the low 32 bits makes the count wrap after about 49.7 days; unsigned subtraction
    // still gives correct shorter intervals.
    return static_cast<std::uint32_t>(ms);
}

}  // namespace hlx::platform
