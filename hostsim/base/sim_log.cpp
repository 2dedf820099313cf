/*
 * Writes each event to standard error as one line, stamped with the UTC time of day to the
 * millisecond and with password values masked.
 */
#include "sim_log.h"

#include "password_masking.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace halixsim {

void logLine(const std::string& text) {
    static std::mutex mutex;
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &parts);
    const std::string shown = maskPasswordValues(text);
    // Masking and formatting are done by now, so threads queue only for the write.
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "halixsim %s.%03d %s\n", stamp, static_cast<int>(millis), shown.c_str());
}

}  // namespace halixsim
