#pragma once
// Dates and times as the host keeps them: a civil date and time of the
// host's local time, written as CYYMMDDHHMMSS in object descriptions, as an
// ISO text in the store, and as the 8-byte system timestamp (*DTS).
#include <cstdint>
#include <optional>
#include <string>

namespace halixsim {

struct HostDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;

    bool operator==(const HostDateTime&) const = default;
};

// The machine's local time now, to the microsecond.
HostDateTime hostNow();
// True when the date exists in the Gregorian calendar and the time is within
// 00:00:00–23:59:59.
bool isValid(const HostDateTime& value);
// 1-based day of the year, and the date of a day of a year (nothing when the
// day is not in that year).
int dayOfYear(const HostDateTime& value);
std::optional<HostDateTime> fromDayOfYear(int year, int day);

// "CYYMMDDHHMMSS" (century digit 0 = 19xx, 1 = 20xx); nothing for a year
// outside 1900–2099.
std::optional<std::string> centuryDateTime(const HostDateTime& value);
// "YYYY-MM-DDTHH:MM:SS" (the store's form) and back; nothing for text of
// another form or a date that does not exist.
std::string isoDateTime(const HostDateTime& value);
std::optional<HostDateTime> parseIsoDateTime(const std::string& text);

// The system timestamp: bits 0–51 count microseconds, 0x8000000000000000 is
// 2000-01-01 00:00:00 local time; the 12 low bits are left 0. Nothing for a
// value outside the host's supported range (1928-08-25 to 2071-05-09).
std::optional<std::uint64_t> toTimestamp(const HostDateTime& value);
std::optional<HostDateTime> fromTimestamp(std::uint64_t timestamp);

// Microseconds since 2000-01-01 00:00:00 and back (the arithmetic of both
// timestamp conversions and of time-zone shifts).
std::int64_t microsecondsSince2000(const HostDateTime& value);
HostDateTime fromMicrosecondsSince2000(std::int64_t microseconds);

}  // namespace halixsim
