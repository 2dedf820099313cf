// The host programs of the simulator that are not system APIs (those are in
// files of their own, one family each):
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

std::uint32_t readU32(const Bytes& data) {
    if (data.size() < 4) return 0;
    return (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) | (std::uint32_t{data[2]} << 8) | data[3];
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
    registry.addProgram("QGPL", "ECHOPGM", echoProgram);
    registry.addProgram("QGPL", "MSGPGM", messageProgram);
    registry.addProgram("QSYS", "QCNSKSVR", redirectorStarter);
}};

}  // namespace halixsim
