// QSYS/QWCCVTDT, convert date and time format. Parameters: input format,
// input value, output format, output value, error code; optional group 1:
// input time zone, output time zone, time-zone information receiver and its
// length (not filled), precision ('0' rounds to the millisecond); optional
// group 2: input time indicator (not used).
// Formats: *CURRENT (input only), *DTS, *JOB and *SYSVAL (the date format of
// the system value QDATFMT), *YMD, *MDY, *DMY, *JUL (16 bytes, century digit
// first), *YYMD, *MDYY, *DMYY, *LONGJUL (17 bytes). Digits are EBCDIC; a
// value's unused last byte is blank; millisecond digits the caller's field
// cuts off count as 0. Time zones: *SYS, *JOB, blank or the QTIMZON name
// (local time) and *UTC (local time less QUTCOFFSET).
// Failures: CPF3C3C a format or time zone not served (*DOS among them),
// CPF1060 date not valid, CPF1061 time not valid.
#include <cstdlib>
#include <optional>

#include "host_model.h"
#include "host_programs.h"
#include "message_catalog.h"
#include "system_api.h"

namespace halixsim {

namespace {

constexpr std::size_t kTimestampLength = 8;
constexpr std::int64_t kMicrosecondsPerMinute = 60'000'000;

// A character format: the date part (C century, Y year, M month, D day of
// month, or DDD day of year) followed by hours, minutes, seconds and
// milliseconds; the value takes `width` bytes.
struct Layout {
    const char* name;
    const char* date;
    std::size_t width;
};

constexpr Layout kLayouts[] = {
    {"*YMD", "CYYMMDD", 16},    {"*MDY", "CMMDDYY", 16},    {"*DMY", "CDDMMYY", 16},    {"*JUL", "CYYDDD", 16},
    {"*YYMD", "YYYYMMDD", 17},  {"*MDYY", "MMDDYYYY", 17},  {"*DMYY", "DDMMYYYY", 17},  {"*LONGJUL", "YYYYDDD", 17},
};
constexpr char kTimePart[] = "hhnnssttt";

const Layout* layoutOf(const std::string& name) {
    for (const auto& layout : kLayouts)
        if (name == layout.name) return &layout;
    return nullptr;
}

enum class Problem { kNone, kDate, kTime };

struct Parsed {
    HostDateTime value;
    Problem problem = Problem::kNone;
};

// Reads the value in the layout from bytes (missing millisecond digits are 0).
Parsed parse(const Layout& layout, const Bytes& bytes) {
    std::string pattern = std::string(layout.date) + kTimePart;
    int century = -1, year = 0, yearDigits = 0, month = 0, day = 0, dayDigits = 0, hour = 0, minute = 0, second = 0, milli = 0;
    Parsed result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char letter = pattern[i];
        int digit = 0;
        if (i < bytes.size() && bytes[i] >= 0xF0 && bytes[i] <= 0xF9) {
            digit = bytes[i] - 0xF0;
        } else if (letter != 't' || i < bytes.size()) {
            result.problem = std::string("CYMD").find(letter) != std::string::npos ? Problem::kDate : Problem::kTime;
            return result;
        }
        switch (letter) {
            case 'C': century = digit; break;
            case 'Y': year = year * 10 + digit, ++yearDigits; break;
            case 'M': month = month * 10 + digit; break;
            case 'D': day = day * 10 + digit, ++dayDigits; break;
            case 'h': hour = hour * 10 + digit; break;
            case 'n': minute = minute * 10 + digit; break;
            case 's': second = second * 10 + digit; break;
            default: milli = milli * 10 + digit;
        }
    }
    if (yearDigits == 2) year += 1900 + 100 * std::max(century, 0);
    if (dayDigits == 3) {
        auto date = fromDayOfYear(year, day);
        if (!date) {
            result.problem = Problem::kDate;
            return result;
        }
        month = date->month;
        day = date->day;
    }
    result.value = HostDateTime{year, month, day, hour, minute, second, milli * 1000};
    HostDateTime dateOnly{year, month, day};
    if (!isValid(dateOnly)) result.problem = Problem::kDate;
    else if (!isValid(result.value)) result.problem = Problem::kTime;
    return result;
}

void putDigits(Bytes& out, int value, std::size_t count) {
    std::size_t end = out.size() + count;
    out.resize(end);
    for (std::size_t i = 1; i <= count; ++i) {
        out[end - i] = static_cast<std::uint8_t>(0xF0 + value % 10);
        value /= 10;
    }
}

// The value in the layout; nothing for a year the layout cannot hold.
std::optional<Bytes> format(const Layout& layout, const HostDateTime& value) {
    bool centuryForm = layout.date[0] == 'C';
    if (centuryForm && (value.year < 1900 || value.year > 2899)) return std::nullopt;
    Bytes out;
    std::string date = layout.date;
    for (std::size_t i = 0; i < date.size();) {
        std::size_t next = date.find_first_not_of(date[i], i);
        std::size_t run = (next == std::string::npos ? date.size() : next) - i;
        switch (date[i]) {
            case 'C': putDigits(out, (value.year - 1900) / 100, run); break;
            case 'Y': putDigits(out, value.year, run); break;
            case 'M': putDigits(out, value.month, run); break;
            default: putDigits(out, run == 3 ? dayOfYear(value) : value.day, run);
        }
        i += run;
    }
    putDigits(out, value.hour, 2);
    putDigits(out, value.minute, 2);
    putDigits(out, value.second, 2);
    putDigits(out, value.microsecond / 1000, 3);
    out.resize(layout.width, 0x40);
    return out;
}

// Minutes east of UTC from QUTCOFFSET ("+hhmm" or "-hhmm").
std::int64_t utcOffsetMinutes(HostModel& model) {
    std::string text = model.systemValue("QUTCOFFSET").value_or("+0000");
    if (text.size() != 5 || (text[0] != '+' && text[0] != '-')) return 0;
    int hours = std::atoi(text.substr(1, 2).c_str()), minutes = std::atoi(text.substr(3, 2).c_str());
    return (text[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
}

// True for UTC, false for local time; nothing for a zone not served.
std::optional<bool> isUtc(ApiCall& call, std::size_t index) {
    if (!call.given(index)) return false;
    std::string zone = call.name(index, 0, 10);
    if (zone == "*UTC") return true;
    if (zone.empty() || zone == "*SYS" || zone == "*JOB" || zone == call.model().systemValue("QTIMZON").value_or(""))
        return false;
    return std::nullopt;
}

CallOutcome qwccvtdt(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 5, 11, 4);
    if (auto refusal = call.refused()) return *refusal;
    std::string dateFormat = "*" + context.model.systemValue("QDATFMT").value_or("MDY");
    auto resolve = [&](std::string name) { return name == "*JOB" || name == "*SYSVAL" ? dateFormat : name; };
    std::string inputFormat = resolve(call.name(0, 0, 10));
    std::string outputFormat = resolve(call.name(2, 0, 10));
    auto inputUtc = isUtc(call, 5), outputUtc = isUtc(call, 6);
    if (!inputUtc) return call.fail(parameterNotValid(6));
    if (!outputUtc) return call.fail(parameterNotValid(7));
    bool roundToMillisecond = call.given(9) && call.text(9, 0, 1) == "0";

    HostDateTime value;
    if (inputFormat == "*CURRENT") {
        value = hostNow();
        inputUtc = false;
    } else if (inputFormat == "*DTS") {
        Bytes raw = call.raw(1, 0, kTimestampLength);
        std::uint64_t timestamp = 0;
        for (std::uint8_t b : raw) timestamp = (timestamp << 8) | b;
        auto decoded = fromTimestamp(timestamp);
        if (!decoded) return call.fail({"CPF1060", {}});
        value = *decoded;
    } else if (const Layout* layout = layoutOf(inputFormat)) {
        Parsed parsed = parse(*layout, call.raw(1, 0, std::min(layout->width, call.data(1).size())));
        if (parsed.problem == Problem::kDate) return call.fail({"CPF1060", {}});
        if (parsed.problem == Problem::kTime) return call.fail({"CPF1061", {}});
        value = parsed.value;
    } else {
        return call.fail(parameterNotValid(1));
    }
    const Layout* outputLayout = layoutOf(outputFormat);
    if (outputFormat != "*DTS" && !outputLayout) return call.fail(parameterNotValid(3));

    std::int64_t micros = microsecondsSince2000(value);
    if (*inputUtc != *outputUtc) micros += (*inputUtc ? 1 : -1) * utcOffsetMinutes(context.model) * kMicrosecondsPerMinute;
    if (roundToMillisecond) {
        std::int64_t shifted = micros + 500;
        micros = (shifted / 1000 - (shifted % 1000 < 0 ? 1 : 0)) * 1000;  // rounds half up, also before 2000
    }
    value = fromMicrosecondsSince2000(micros);

    Bytes out;
    if (outputFormat == "*DTS") {
        auto timestamp = toTimestamp(value);
        if (!timestamp) return call.fail({"CPF1060", {}});
        for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(*timestamp >> shift));
    } else {
        auto formatted = format(*outputLayout, value);
        if (!formatted) return call.fail({"CPF1060", {}});
        out = std::move(*formatted);
    }
    Bytes& target = call.data(3);
    std::copy_n(out.begin(), std::min(out.size(), target.size()), target.begin());
    return call.succeed();
}

const RegisterMessages kDateTimeMessages{{
    {"CPF1060", "15", 40, "QCPFMSG", "QSYS", "Date not valid."},
    {"CPF1061", "15", 40, "QCPFMSG", "QSYS", "Time not valid."},
}};

const RegisterPrograms kDateTimeApi{"date and time API", [](ProgramRegistry& registry) {
    registry.addProgram("QSYS", "QWCCVTDT", qwccvtdt);
}};

}  // namespace

}  // namespace halixsim
