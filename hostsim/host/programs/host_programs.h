#pragma once
// The registry of host programs and commands, written as C++ functions. A
// program gets its parameters (input data in place, output room sized to the
// announced maximum) and ends either normally or with messages.
//
// Extension point: each family of programs and commands (the job APIs, the
// user space APIs, the library commands, ...) lives in a file of its own and
// registers itself there with one static object:
//   const RegisterPrograms kJobApis{"job APIs", [](ProgramRegistry& registry) {
//       registry.addProgram("QSYS", "QUSRJOBI", qusrjobi);
//   }};
// The messages a family sends register beside it (message_catalog.h), and the
// objects it works on as an object kind (object_kinds.h). The servers run
// whatever is registered through ProgramRegistry::builtIn(); nothing central
// lists the families. Registration runs before main().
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
namespace db {
class DbSession;
}

namespace usage {
inline constexpr std::uint16_t kInput = 1;
inline constexpr std::uint16_t kOutput = 2;
inline constexpr std::uint16_t kInputOutput = 3;
inline constexpr std::uint16_t kNull = 255;  // a null pointer: no data, nothing returned
}  // namespace usage

struct ProgramParameter {
    std::uint16_t usage = usage::kInput;
    Bytes data;  // exactly the maximum length the caller announced
};

struct CallContext {
    HostModel& model;
    HostJob& job;
    const SimSettings& settings;
    // The job's own connection to the file database and its commitment
    // control, in a DDM job; null in every other job (it has none).
    db::DbSession* database = nullptr;
};

// A failed call's last message is the escape message that ended it.
struct CallOutcome {
    bool failed = false;
    bool unresolved = false;  // the program or its library does not exist (then MCH3401 is the last message)
    // The server closes the connection instead of answering (a host that goes
    // away in the middle of a call, as a test setting asks for it).
    bool dropConnection = false;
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
    // The registry with every registered family, filled on first use in the
    // order of the family names.
    static const ProgramRegistry& builtIn();

    // A name added a second time keeps its first program and is listed in duplicates().
    void addProgram(const std::string& library, const std::string& name, HostProgram program);
    void addCommand(const std::string& name, HostCommand command);
    // "LIBRARY/PROGRAM" and command names added more than once (for example
    // by two families merged from parallel work); empty in a sound build.
    const std::vector<std::string>& duplicates() const { return duplicates_; }
    // Library and name of every program, ordered.
    std::vector<std::pair<std::string, std::string>> programNames() const;

    // Runs LIBRARY/PROGRAM; "*LIBL" (or an empty library) searches the job's library list.
    CallOutcome callProgram(CallContext& context, const std::string& library, const std::string& name,
                            std::vector<ProgramParameter>& parameters) const;
    // Parses and runs a command text.
    CallOutcome runCommand(CallContext& context, const std::string& text) const;

private:
    std::map<std::string, HostProgram> programs_;  // key LIBRARY/NAME
    std::map<std::string, HostCommand> commands_;
    std::vector<std::string> duplicates_;
};

struct RegisterPrograms {
    RegisterPrograms(std::string family, std::function<void(ProgramRegistry&)> addTo);
};

// Splits "[LIB/]NAME KEY(VALUE) 'positional'" into a ParsedCommand (the
// library qualifier is dropped: every command lives in QSYS); nothing when
// parentheses or quotes do not balance.
std::optional<ParsedCommand> parseCommand(const std::string& text);
// A quoted value without its quotes ('' becomes '); other values upper-cased.
std::string commandValue(const std::string& raw);
// The elements of a list value such as PARM('A' 'B').
std::vector<std::string> commandList(const std::string& raw);
// The elements of a list of lists such as OBJ((A *FILE *EXCL) (B *FILE *SHRRD)),
// each split as commandList does; a single list without inner parentheses
// is one element. Nothing when the parentheses do not pair.
std::optional<std::vector<std::vector<std::string>>> commandElements(const std::string& raw);
// The value of the keyword, or else of the positional parameter `position`
// (0: none), as commandValue gives it; empty when the command has neither.
std::string commandParameter(const ParsedCommand& command, const std::string& keyword, int position = 0);
// The end of a command: failed or not, with its messages (of a failed one,
// the last is the escape message).
CallOutcome commandEnd(bool failed, std::vector<HostMessage> messages);

}  // namespace halixsim
