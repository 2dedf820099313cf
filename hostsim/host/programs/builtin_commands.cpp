// The host commands of the simulator. Library commands change the stored
// host; library list commands change only the job of the connection.
//  CRTLIB LIB() [TEXT()]     CPC2102; CPF2111 when the library exists
//  DLTLIB LIB()              CPC2194; CPF2110 when it does not exist
//  ADDLIBLE LIB()            CPC2196; CPF2110, CPF2103 (already in the user or product part)
//  RMVLIBLE LIB()            CPC2197; CPF2104 (not in the list)
//  CHGCURLIB CURLIB()        no message; CPF2110
//  SNDMSG MSG() TOUSR()      no message
//  CALL PGM([LIB/]PGM) [PARM('a' 'b' ...)]  calls a registered program,
//                            character parameters of at least 32 bytes
//  CHKOBJ OBJ([LIB/]NAME) OBJTYPE(*LIB)   CPF9801 when it does not exist
// An unknown command gives CPD0030 and CPF0006; unbalanced text CPF0001.
#include <algorithm>

#include "host_model.h"
#include "host_programs.h"
#include "host_text.h"

namespace halixsim {

namespace {

CallOutcome withMessage(CallContext& context, bool failed, const std::string& id,
                        const std::vector<std::string>& values) {
    return commandEnd(failed, {context.model.message(id, values)});
}

// Accepts 1 to 10 characters from a fixed set. Lower-case letters, '*' and '/' are not in it, so
// special values such as *LIBL and qualified names fail and must be handled before the call.
bool isName(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '@' || c == '$' || c == '_';
    });
}

// Also answers a value that is present but not a valid name, so CPF0001 covers both cases.
CallOutcome missingParameter(CallContext& context, const ParsedCommand& command) {
    return withMessage(context, true, "CPF0001", {command.name});
}

CallOutcome crtlib(CallContext& context, const ParsedCommand& command) {
    std::string lib = commandParameter(command, "LIB", 1);
    if (!isName(lib)) return missingParameter(context, command);
    if (!context.model.createLibrary(lib, commandParameter(command, "TEXT", 2)))
        return withMessage(context, true, "CPF2111", {lib});
    return withMessage(context, false, "CPC2102", {lib});
}

CallOutcome dltlib(CallContext& context, const ParsedCommand& command) {
    std::string lib = commandParameter(command, "LIB", 1);
    if (!isName(lib)) return missingParameter(context, command);
    if (!context.model.deleteLibrary(lib)) return withMessage(context, true, "CPF2110", {lib});
    auto& list = context.job.userLibraries;
    list.erase(std::remove(list.begin(), list.end(), lib), list.end());
    return withMessage(context, false, "CPC2194", {lib});
}

CallOutcome addlible(CallContext& context, const ParsedCommand& command) {
    std::string lib = commandParameter(command, "LIB", 1);
    if (!isName(lib)) return missingParameter(context, command);
    if (!context.model.libraryExists(lib)) return withMessage(context, true, "CPF2110", {lib});
    auto& list = context.job.userLibraries;
    auto products = context.job.productPart();
    if (std::find(list.begin(), list.end(), lib) != list.end() ||
        std::find(products.begin(), products.end(), lib) != products.end())
        return withMessage(context, true, "CPF2103", {lib});
    list.insert(list.begin(), lib);
    return withMessage(context, false, "CPC2196", {lib});
}

CallOutcome rmvlible(CallContext& context, const ParsedCommand& command) {
    std::string lib = commandParameter(command, "LIB", 1);
    auto& list = context.job.userLibraries;
    auto it = std::find(list.begin(), list.end(), lib);
    if (it == list.end()) return withMessage(context, true, "CPF2104", {lib});
    list.erase(it);
    return withMessage(context, false, "CPC2197", {lib});
}

CallOutcome chgcurlib(CallContext& context, const ParsedCommand& command) {
    std::string lib = commandParameter(command, "CURLIB", 1);
    if (!isName(lib) && lib != "*CRTDFT") return missingParameter(context, command);
    if (lib != "*CRTDFT" && !context.model.libraryExists(lib)) return withMessage(context, true, "CPF2110", {lib});
    context.job.currentLibrary = lib == "*CRTDFT" ? std::string() : lib;
    return {};
}

CallOutcome sndmsg(CallContext& context, const ParsedCommand& command) {
    if (commandParameter(command, "MSG", 1).empty()) return missingParameter(context, command);
    return {};
}

CallOutcome chkobj(CallContext& context, const ParsedCommand& command) {
    std::string object = commandParameter(command, "OBJ", 1);
    std::string type = commandParameter(command, "OBJTYPE", 2);
    std::string name = object.substr(object.rfind('/') == std::string::npos ? 0 : object.rfind('/') + 1);
    if (!isName(name)) return missingParameter(context, command);
    if (type == "*LIB" && context.model.libraryExists(name)) return {};
    return withMessage(context, true, "CPF9801", {name, object.find('/') == std::string::npos ? "*LIBL" : object.substr(0, object.find('/')), type});
}

CallOutcome call(CallContext& context, const ParsedCommand& command) {
    std::string program = commandParameter(command, "PGM", 1);
    std::string library = "*LIBL";
    if (auto slash = program.find('/'); slash != std::string::npos) {
        library = program.substr(0, slash);
        program = program.substr(slash + 1);
    }
    if (program.empty()) return missingParameter(context, command);
    std::vector<ProgramParameter> parameters;
    auto it = command.parameters.find("PARM");
    if (it == command.parameters.end()) it = command.parameters.find("2");
    if (it != command.parameters.end()) {
        for (const auto& value : commandList(it->second)) {
            ProgramParameter p;
            p.usage = usage::kInputOutput;
            p.data = toHostField(value, std::max<std::size_t>(32, value.size()), context.job.textCcsid());
            parameters.push_back(std::move(p));
        }
    }
    return ProgramRegistry::builtIn().callProgram(context, library, program, parameters);
}

}  // namespace

// A handler can be reached only through its entry here, so a new command needs both the function
// and an addCommand line.
const RegisterPrograms kBuiltinCommands{"built-in commands", [](ProgramRegistry& registry) {
    registry.addCommand("CRTLIB", crtlib);
    registry.addCommand("DLTLIB", dltlib);
    registry.addCommand("ADDLIBLE", addlible);
    registry.addCommand("RMVLIBLE", rmvlible);
    registry.addCommand("CHGCURLIB", chgcurlib);
    registry.addCommand("SNDMSG", sndmsg);
    registry.addCommand("CHKOBJ", chkobj);
    registry.addCommand("CALL", call);
}};

}  // namespace halixsim
