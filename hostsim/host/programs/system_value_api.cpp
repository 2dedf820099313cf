// QSYS/QWCRSVAL, retrieve system values. Parameters: receiver, receiver
// length, number of values, their names (10 characters each), error code.
// The receiver holds the number of values returned and an offset to each
// entry (from the receiver's start, in request order); each entry is the
// name, type C or B, status (blank), data length and data, padded to a
// 4-byte boundary. Values come from the store's system values (a missing one
// has the default below); the date and time values from the clock. A value
// whose entry no longer fits ends the list (fewer values returned).
// Failures: CPF3C24 receiver length below 4, CPF3C3C number of values,
// CPF1028 a name that is not a system value.
#include <cstdio>
#include <map>
#include <sstream>

#include "host_model.h"
#include "host_programs.h"
#include "host_text.h"
#include "message_catalog.h"
#include "system_api.h"

namespace halixsim {

namespace {

constexpr std::size_t kEntryHeader = 16;
constexpr std::int32_t kMostValues = 1000;

struct ValueDefinition {
    char type;            // 'C' or 'B'
    std::size_t length;   // of one element
    std::size_t count;    // elements of an array value (names)
    const char* fallback; // when the store has no value
};

const std::map<std::string, ValueDefinition>& definitions() {
    static const std::map<std::string, ValueDefinition> all = {
        {"QCCSID", {'B', 4, 1, "65535"}},     {"QCENTURY", {'C', 1, 1, nullptr}},
        {"QCHRID", {'C', 10, 2, "697 37"}},   {"QCNTRYID", {'C', 2, 1, "US"}},
        {"QCURSYM", {'C', 1, 1, "$"}},        {"QDATE", {'C', 7, 1, nullptr}},
        {"QDATETIME", {'C', 20, 1, nullptr}}, {"QDATFMT", {'C', 3, 1, "MDY"}},
        {"QDATSEP", {'C', 1, 1, "/"}},        {"QDAY", {'C', 3, 1, nullptr}},
        {"QDECFMT", {'C', 1, 1, " "}},        {"QHOUR", {'C', 2, 1, nullptr}},
        {"QIGC", {'C', 1, 1, "0"}},           {"QLANGID", {'C', 3, 1, "ENU"}},
        {"QLOCALE", {'C', 2080, 1, nullptr}}, {"QMINUTE", {'C', 2, 1, nullptr}},
        {"QMODEL", {'C', 4, 1, "SIM1"}},      {"QMONTH", {'C', 2, 1, nullptr}},
        {"QPWDEXPITV", {'C', 6, 1, "*NOMAX"}}, {"QPWDLVL", {'B', 4, 1, "0"}},
        {"QSECOND", {'C', 2, 1, nullptr}},    {"QSECURITY", {'C', 2, 1, "40"}},
        {"QSRLNBR", {'C', 8, 1, "10HLX01"}},  {"QSRTSEQ", {'C', 20, 1, "*HEX"}},
        {"QSYSLIBL", {'C', 10, 15, "QSYS QSYS2 QHLPSYS QUSRSYS"}},
        {"QTIME", {'C', 9, 1, nullptr}},      {"QTIMSEP", {'C', 1, 1, ":"}},
        {"QTIMZON", {'C', 10, 1, "QN0000UTC"}},
        {"QUSRLIBL", {'C', 10, 25, "QGPL QTEMP"}},
        {"QUTCOFFSET", {'C', 5, 1, "+0000"}}, {"QYEAR", {'C', 2, 1, nullptr}},
    };
    return all;
}

std::string digits(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// The value of a clock-driven system value (nothing for the others).
std::optional<std::string> clockValue(const std::string& name, const HostDateTime& now, const std::string& dateFormat) {
    if (name == "QDATE") return std::to_string((now.year - 1900) / 100) + digits(now.year % 100, 2) + digits(now.month, 2) + digits(now.day, 2);
    if (name == "QTIME") return digits(now.hour, 2) + digits(now.minute, 2) + digits(now.second, 2) + digits(now.microsecond / 1000, 3);
    if (name == "QDATETIME")
        return digits(now.year, 4) + digits(now.month, 2) + digits(now.day, 2) + digits(now.hour, 2) +
               digits(now.minute, 2) + digits(now.second, 2) + digits(now.microsecond, 6);
    if (name == "QYEAR") return digits(now.year % 100, 2);
    if (name == "QMONTH") return digits(now.month, 2);
    if (name == "QDAY") return dateFormat == "JUL" ? digits(dayOfYear(now), 3) : digits(now.day, 2);
    if (name == "QCENTURY") return std::to_string((now.year - 1900) / 100);
    if (name == "QHOUR") return digits(now.hour, 2);
    if (name == "QMINUTE") return digits(now.minute, 2);
    if (name == "QSECOND") return digits(now.second, 2);
    return std::nullopt;
}

// The entry's data in host form.
Bytes valueData(HostModel& model, const std::string& name, const ValueDefinition& definition, const HostDateTime& now,
                std::uint16_t ccsid) {
    std::size_t length = definition.length * definition.count;
    if (name == "QLOCALE") {
        HostArea locale(length, ccsid, 0x00);  // CCSID 0, path length 0: *NONE
        locale.text(4, "US", 2).text(6, "ENU", 3);
        return locale.take();
    }
    std::string stored = model.systemValue(name).value_or(definition.fallback ? definition.fallback : "");
    if (auto clock = clockValue(name, now, model.systemValue("QDATFMT").value_or("MDY"))) stored = *clock;
    if (definition.type == 'B') {
        HostArea binary(4, ccsid, 0x00);
        binary.i32(0, static_cast<std::int32_t>(std::strtol(stored.c_str(), nullptr, 10)));
        return binary.take();
    }
    if (definition.count == 1) return toHostField(stored, length, ccsid);
    // A list of names: one element per word, unused elements blank.
    HostArea list(length, ccsid);
    std::istringstream words(stored);
    std::string word;
    for (std::size_t i = 0; i < definition.count && words >> word; ++i) list.text(i * definition.length, word, definition.length);
    return list.take();
}

CallOutcome qwcrsval(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 5, 5, 4);
    if (auto refusal = call.refused()) return *refusal;
    std::int32_t length = call.integer(1);
    if (length < 4) return call.fail(receiverLengthNotValid());
    std::int32_t count = call.integer(2);
    if (count < 1 || count > kMostValues) return call.fail(parameterNotValid(3));
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string name = call.name(3, static_cast<std::size_t>(i) * 10, 10);
        if (!definitions().contains(name)) return call.fail({"CPF1028", {{name, 10}}});
        names.push_back(name);
    }
    HostDateTime now = hostNow();
    std::size_t tableEnd = 4 + 4 * names.size();
    Bytes& receiver = call.data(0);
    std::size_t room = std::min(static_cast<std::size_t>(length), receiver.size());
    HostArea out(std::max(room, tableEnd), call.ccsid(), 0x00);
    std::size_t at = tableEnd;
    std::uint32_t returned = 0;
    for (const auto& name : names) {
        const ValueDefinition& definition = definitions().at(name);
        Bytes data = valueData(context.model, name, definition, now, call.ccsid());
        std::size_t entryEnd = at + kEntryHeader + data.size();
        if (tableEnd > room || entryEnd > room) break;
        out.u32(4 + 4 * returned, static_cast<std::uint32_t>(at));
        out.text(at, name, 10).text(at + 10, std::string(1, definition.type), 1).text(at + 11, "", 1);
        out.u32(at + 12, static_cast<std::uint32_t>(data.size())).raw(at + kEntryHeader, data);
        at = (entryEnd + 3) / 4 * 4;
        ++returned;
    }
    out.u32(0, returned);
    std::copy_n(out.bytes().begin(), std::min(room, out.size()), receiver.begin());
    return call.succeed();
}

const RegisterMessages kSystemValueMessages{{
    {"CPF1028", "15", 40, "QCPFMSG", "QSYS", "System value &1 not valid."},
}};

const RegisterPrograms kSystemValueApi{"system value API", [](ProgramRegistry& registry) {
    registry.addProgram("QSYS", "QWCRSVAL", qwcrsval);
}};

}  // namespace

}  // namespace halixsim
