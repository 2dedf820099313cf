/*
 * Converts the host's date and time between calendar fields, day of year, text forms and a 64-bit
 * timestamp. The arithmetic runs through a signed count of microseconds from the start of 2000,
 * negative for earlier times. Parsing and the timestamp conversions check their input and return
 * nullopt when it does not fit; dayOfYear and microsecondsSince2000 expect a valid date from the
 * caller.
 */
#include "host_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace halixsim {

namespace {

using namespace std::chrono;

constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000;
constexpr std::uint64_t kTimestamp2000 = 0x8000000000000000ULL;
constexpr int kUniquenessBits = 12;

sys_days daysOf(const HostDateTime& value) {
    return sys_days{year{value.year} / month{static_cast<unsigned>(value.month)} / day{static_cast<unsigned>(value.day)}};
}

const sys_days kDay2000 = sys_days{year{2000} / January / 1};

// Above the 12 uniqueness bits, 51 bits remain on each side of 2000, about 26,062 days. Both
// limits are whole days inside that span, so the shift in toTimestamp cannot overflow.
bool withinTimestampRange(const HostDateTime& value) {
    HostDateTime first{1928, 8, 25};
    HostDateTime last{2071, 5, 9, 23, 59, 59, 999999};
    std::int64_t at = microsecondsSince2000(value);
    return at >= microsecondsSince2000(first) && at <= microsecondsSince2000(last);
}

}  // namespace

HostDateTime hostNow() {
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Taken from the same clock reading as the seconds, so the fields belong to one moment.
    auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1'000'000;
    if (micros < 0) micros += 1'000'000;
    // A leap second, 60, is held at 59 because isValid accepts no more.
    return HostDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(micros)};
}

bool isValid(const HostDateTime& value) {
    if (value.year < 1 || value.year > 9999 || value.month < 1 || value.month > 12 || value.day < 1 || value.day > 31)
        return false;
    // The checks above admit day 31 in every month; date.ok() rejects days the month lacks, such
    // as 2023-02-29.
    year_month_day date{year{value.year}, month{static_cast<unsigned>(value.month)}, day{static_cast<unsigned>(value.day)}};
    return date.ok() && value.hour >= 0 && value.hour < 24 && value.minute >= 0 && value.minute < 60 &&
           value.second >= 0 && value.second < 60 && value.microsecond >= 0 && value.microsecond < 1'000'000;
}

// Counts from 1: 2024-03-01 is 31 + 29 + 1 = 61.
int dayOfYear(const HostDateTime& value) {
    return static_cast<int>((daysOf(value) - sys_days{year{value.year} / January / 1}).count()) + 1;
}

// The inverse of dayOfYear, so 2024 and 61 give 1 March. Day 366 is refused outside leap years.
std::optional<HostDateTime> fromDayOfYear(int yearNumber, int dayNumber) {
    if (yearNumber < 1 || yearNumber > 9999 || dayNumber < 1 || dayNumber > (year{yearNumber}.is_leap() ? 366 : 365))
        return std::nullopt;
    year_month_day date{sys_days{year{yearNumber} / January / 1} + days{dayNumber - 1}};
    return HostDateTime{yearNumber, static_cast<int>(static_cast<unsigned>(date.month())),
                        static_cast<int>(static_cast<unsigned>(date.day()))};
}

// The first digit is the century, 0 for 19xx and 1 for 20xx: 2024-03-05 07:08:09 gives
// "1240305070809", always 13 characters for a valid date.
std::optional<std::string> centuryDateTime(const HostDateTime& value) {
    if (value.year < 1900 || value.year > 2099) return std::nullopt;
    char text[48];
    std::snprintf(text, sizeof text, "%d%02d%02d%02d%02d%02d%02d", (value.year - 1900) / 100, value.year % 100,
                  value.month % 100, value.day % 100, value.hour % 100, value.minute % 100, value.second % 100);
    return std::string(text, 13);
}

std::string isoDateTime(const HostDateTime& value) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", value.year % 10000, value.month % 100,
                  value.day % 100, value.hour % 100, value.minute % 100, value.second % 100);
    return text;
}

std::optional<HostDateTime> parseIsoDateTime(const std::string& text) {
    HostDateTime value;
    char separator = 0;
    int consumed = 0;
    // %n is not counted among the seven results; comparing its value with the text's length
    // rejects anything after the seconds, such as a trailing "Z".
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &value.year, &value.month, &value.day, &separator,
                    &value.hour, &value.minute, &value.second, &consumed) != 7 ||
        (separator != 'T' && separator != ' ') || static_cast<std::size_t>(consumed) != text.size() || !isValid(value))
        return std::nullopt;
    return value;
}

std::int64_t microsecondsSince2000(const HostDateTime& value) {
    std::int64_t dayCount = (daysOf(value) - kDay2000).count();
    // The long long factors keep the product out of int, which a day's microseconds would
    // overflow.
    std::int64_t within = ((value.hour * 60LL + value.minute) * 60LL + value.second) * 1'000'000LL + value.microsecond;
    return dayCount * kMicrosecondsPerDay + within;
}

HostDateTime fromMicrosecondsSince2000(std::int64_t micros) {
    std::int64_t dayCount = micros / kMicrosecondsPerDay;
    std::int64_t within = micros % kMicrosecondsPerDay;
    // Division truncates towards zero, so earlier times need a borrow: -1 gives day 0 and -1,
    // corrected to day -1 and 86,399,999,999, which is 1999-12-31 23:59:59.999999.
    if (within < 0) {
        within += kMicrosecondsPerDay;
        --dayCount;
    }
    year_month_day date{kDay2000 + days{dayCount}};
    HostDateTime value;
    value.year = static_cast<int>(date.year());
    value.month = static_cast<int>(static_cast<unsigned>(date.month()));
    value.day = static_cast<int>(static_cast<unsigned>(date.day()));
    value.microsecond = static_cast<int>(within % 1'000'000);
    std::int64_t seconds = within / 1'000'000;
    value.second = static_cast<int>(seconds % 60);
    value.minute = static_cast<int>(seconds / 60 % 60);
    value.hour = static_cast<int>(seconds / 3600);
    return value;
}

std::optional<std::uint64_t> toTimestamp(const HostDateTime& value) {
    // Validity comes first because the range test already does calendar arithmetic on the fields.
    if (!isValid(value) || !withinTimestampRange(value)) return std::nullopt;
    auto micros = static_cast<std::uint64_t>(microsecondsSince2000(value));
    // Unsigned wrap-around makes times before 2000 come out below the midpoint: -1 microsecond
    // gives 0x7FFFFFFFFFFFF000. The uniqueness bits are left zero.
    return kTimestamp2000 + (micros << kUniquenessBits);
}

std::optional<HostDateTime> fromTimestamp(std::uint64_t timestamp) {
    // The difference from the 2000 point as a signed count, then the
    // uniqueness bits dropped (an arithmetic shift rounds towards the past).
    auto offset = static_cast<std::int64_t>(timestamp - kTimestamp2000);
    // For 0x7FFFFFFFFFFFFFFF the offset is -1 and stays -1 after the shift, the last microsecond
    // of 1999; a division would give 0 and land in 2000.
    HostDateTime value = fromMicrosecondsSince2000(offset >> kUniquenessBits);
    if (!withinTimestampRange(value)) return std::nullopt;
    return value;
}

}  // namespace halixsim
