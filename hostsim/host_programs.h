#pragma once
// The registry of host programs and commands, written as C++ functions. A
// program gets its parameters (input data in place, output room sized to the
// announced maximum) and ends either normally or with messages.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "byte_codec.h"
#include "host_job.h"
#include "host_message.h"

namespace halixsim {

class HostModel;
struct SimSettings;

namespace usage {
inline constexpr std::uint16_t kInput = 1;
inline constexpr std::uint16_t kOutput = 2;
inline constexpr std::uint16_t kInputOutput = 3;
}  // namespace usage

struct ProgramParameter {
    std::uint16_t usage = usage::kInput;
    Bytes data;  // exactly the maximum length the caller announced
};

struct CallContext {
    HostModel& model;
    HostJob& job;
    const SimSettings& settings;
};

struct CallOutcome {
    bool failed = false;
    std::vector<HostMessage> messages;
};

using HostProgram = std::function<CallOutcome(CallContext&, std::vector<ProgramParameter>&)>;

// A parsed command: its name and its parameters by keyword (positional
// values get the keywords "1", "2", …). Values keep their quotes.
struct ParsedCommand {
    std::string name;
    std::map<std::string, std::string> parameters;
};
using HostCommand = std::function<CallOutcome(CallContext&, const ParsedCommand&)>;

class ProgramRegistry {
public:
    // The registry with every built-in program and command.
    static const ProgramRegistry& builtIn();

    void addProgram(const std::string& library, const std::string& name, HostProgram program);
    void addCommand(const std::string& name, HostCommand command);

    // Runs LIBRARY/PROGRAM; "*LIBL" (or an empty library) searches the job's library list.
    CallOutcome callProgram(CallContext& context, const std::string& library, const std::string& name,
                            std::vector<ProgramParameter>& parameters) const;
    // Parses and runs a command text.
    CallOutcome runCommand(CallContext& context, const std::string& text) const;

private:
    std::map<std::string, HostProgram> programs_;  // key LIBRARY/NAME
    std::map<std::string, HostCommand> commands_;
};

// Splits "NAME KEY(VALUE) 'positional'" into a ParsedCommand; nothing when
// parentheses or quotes do not balance.
std::optional<ParsedCommand> parseCommand(const std::string& text);
// A quoted value without its quotes ('' becomes '); other values upper-cased.
std::string commandValue(const std::string& raw);
// The elements of a list value such as PARM('A' 'B').
std::vector<std::string> commandList(const std::string& raw);

void registerBuiltinPrograms(ProgramRegistry& registry);
void registerBuiltinCommands(ProgramRegistry& registry);

}  // namespace halixsim
