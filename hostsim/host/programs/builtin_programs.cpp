// The host programs of the simulator:
//  QSYS/QUSRJOBI  job information, formats JOBI0400 and JOBI0700 (no error
//                 code parameter: failures end the call with an escape message)
//  QGPL/ECHOPGM   test echo: every input-output parameter (usage 3) comes back
//                 with its bytes in reverse order; every output parameter
//                 (usage 2) comes back filled with the input parameters
//                 (usage 1) one after another, cut or padded with 0x40
//  QGPL/MSGPGM    ends with escape message CPF9898 whose text is its first
//                 parameter (job CCSID, trailing blanks dropped); a second
//                 parameter (4-byte binary n, at most 100) sends n diagnostic
//                 messages CPF9897 "Diagnostic 1" … before it
//  QSYS/QCNSKSVR  the redirector starter: accepts its parameters, does nothing
#include <algorithm>

#include "host_model.h"
#include "host_programs.h"
#include "host_text.h"
#include "sim_settings.h"

namespace halixsim {

namespace {

constexpr std::size_t kJobi0400Length = 372;
constexpr std::size_t kJobi0700Header = 80;

CallOutcome failWith(CallContext& context, const std::string& id, const std::vector<std::string>& values) {
    CallOutcome outcome;
    outcome.failed = true;
    outcome.messages.push_back(context.model.message(id, values));
    return outcome;
}

void putText(Bytes& area, std::size_t offset, const std::string& text, std::size_t width, std::uint16_t ccsid) {
    Bytes field = toHostField(text, width, ccsid);
    std::copy(field.begin(), field.end(), area.begin() + static_cast<std::ptrdiff_t>(offset));
}

void putU32(Bytes& area, std::size_t offset, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        area[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

// The fields every JOBI format starts with.
void putJobHeader(Bytes& area, const HostJob& job, std::uint16_t ccsid) {
    putText(area, 8, job.name, 10, ccsid);
    putText(area, 18, job.user, 10, ccsid);
    putText(area, 28, job.number, 6, ccsid);
    std::fill(area.begin() + 34, area.begin() + 50, 0x00);  // internal job identifier
    putText(area, 50, "*ACTIVE", 10, ccsid);
    putText(area, 60, "B", 1, ccsid);
    putText(area, 61, " ", 1, ccsid);
}

Bytes jobi0400(const HostJob& job) {
    std::uint16_t ccsid = job.textCcsid();
    Bytes area = toHostField("", kJobi0400Length, ccsid);
    putJobHeader(area, job, ccsid);
    putText(area, 103, "QDFTJOBD", 10, ccsid);
    putText(area, 113, "QGPL", 10, ccsid);
    putText(area, 218, "/", 1, ccsid);
    putText(area, 219, "*MDY", 4, ccsid);
    putText(area, 299, ":", 1, ccsid);
    putU32(area, 300, job.ccsid);
    putText(area, 342, "ENU", 3, ccsid);
    putText(area, 345, "US", 2, ccsid);
    putU32(area, 368, 0);
    return area;
}

Bytes jobi0700(const HostJob& job) {
    std::uint16_t ccsid = job.textCcsid();
    std::size_t entries = job.systemLibraries.size() + (job.currentLibrary.empty() ? 0 : 1) + job.userLibraries.size();
    Bytes area = toHostField("", kJobi0700Header + 11 * entries, ccsid);
    putJobHeader(area, job, ccsid);
    area[62] = area[63] = 0;
    putU32(area, 64, static_cast<std::uint32_t>(job.systemLibraries.size()));
    putU32(area, 68, 0);
    putU32(area, 72, job.currentLibrary.empty() ? 0 : 1);
    putU32(area, 76, static_cast<std::uint32_t>(job.userLibraries.size()));
    std::size_t offset = kJobi0700Header;
    for (const auto& name : job.searchOrder()) {
        putText(area, offset, name, 11, ccsid);
        offset += 11;
    }
    return area;
}

std::uint32_t readU32(const Bytes& data) {
    if (data.size() < 4) return 0;
    return (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) | (std::uint32_t{data[2]} << 8) | data[3];
}

CallOutcome qusrjobi(CallContext& context, std::vector<ProgramParameter>& parameters) {
    if (parameters.size() < 4 || parameters.size() > 6) return failWith(context, "MCH0802", {});
    std::uint16_t ccsid = context.job.textCcsid();
    std::uint32_t receiverLength = readU32(parameters[1].data);
    std::string format = upperAscii(fromHostField(parameters[2].data, ccsid));
    std::string jobName = trimBlanks(fromHostField(parameters[3].data, ccsid));
    if (receiverLength < 8) return failWith(context, "CPF3C24", {});
    Bytes info;
    if (format == "JOBI0400")
        info = jobi0400(context.job);
    else if (format == "JOBI0700")
        info = jobi0700(context.job);
    else
        return failWith(context, "CPF3C21", {format});
    if (jobName != "*" && jobName.substr(0, 1) != "*") {
        // Only the current job is known to this host.
        std::string wanted = upperAscii(jobName);
        if (wanted.find(context.job.number) == std::string::npos) return failWith(context, "CPF1070", {wanted});
    }
    Bytes& receiver = parameters[0].data;
    std::size_t returned = std::min({info.size(), static_cast<std::size_t>(receiverLength), receiver.size()});
    putU32(info, 0, static_cast<std::uint32_t>(returned));
    putU32(info, 4, static_cast<std::uint32_t>(info.size()));
    std::copy(info.begin(), info.begin() + static_cast<std::ptrdiff_t>(returned), receiver.begin());
    return {};
}

CallOutcome echoProgram(CallContext&, std::vector<ProgramParameter>& parameters) {
    Bytes inputs;
    for (const auto& p : parameters)
        if (p.usage == usage::kInput) inputs.insert(inputs.end(), p.data.begin(), p.data.end());
    for (auto& p : parameters) {
        if (p.usage == usage::kInputOutput) {
            std::reverse(p.data.begin(), p.data.end());
        } else if (p.usage == usage::kOutput) {
            for (std::size_t i = 0; i < p.data.size(); ++i) p.data[i] = i < inputs.size() ? inputs[i] : 0x40;
        }
    }
    return {};
}

CallOutcome messageProgram(CallContext& context, std::vector<ProgramParameter>& parameters) {
    constexpr std::uint32_t kMostDiagnostics = 100;
    std::string text = "MSGPGM ended as asked.";
    if (!parameters.empty()) text = trimBlanks(fromHostField(parameters[0].data, context.job.textCcsid()));
    std::uint32_t diagnostics = parameters.size() > 1 ? std::min(readU32(parameters[1].data), kMostDiagnostics) : 0;
    CallOutcome outcome;
    outcome.failed = true;
    for (std::uint32_t i = 1; i <= diagnostics; ++i)
        outcome.messages.push_back(context.model.message("CPF9897", {"Diagnostic " + std::to_string(i)}));
    outcome.messages.push_back(context.model.message("CPF9898", {text}));
    return outcome;
}

CallOutcome redirectorStarter(CallContext&, std::vector<ProgramParameter>&) { return {}; }

}  // namespace

const RegisterPrograms kBuiltinPrograms{"built-in programs", [](ProgramRegistry& registry) {
    registry.addProgram("QSYS", "QUSRJOBI", qusrjobi);
    registry.addProgram("QGPL", "ECHOPGM", echoProgram);
    registry.addProgram("QGPL", "MSGPGM", messageProgram);
    registry.addProgram("QSYS", "QCNSKSVR", redirectorStarter);
}};

}  // namespace halixsim
