/*
 * Holds the process-wide registry of callable host programs and commands, and the parser for
 * command text. Static registration objects put their callbacks into a shared table before main();
 * the first use of the built-in registry runs these callbacks once and keeps the result. Program
 * calls turn a library name into candidate libraries and run the first match. Command texts are
 * parsed into raw values by keyword and handed to the command found by name, which decodes these
 * values with the helpers at the end. An exception derived from std::exception that leaves a
 * program or command becomes a failed outcome with CPF9999.
 */
#include "host_programs.h"

#include "host_model.h"
#include "host_text.h"
#include "sim_log.h"

namespace halixsim {

namespace {

using Families = std::multimap<std::string, std::function<void(ProgramRegistry&)>>;

Families& families() {
    // A function-local static, because registration objects in other source files may be
    // constructed in any order: the first of them to register creates the map. As a multimap it
    // keeps two families that share a name, so both are run.
    static Families all;
    return all;
}

// MCH3401 with the object the call could not resolve as the host gives it:
// object type (0x02 program, 0x04 library), subtype 0x01, the 30-byte name,
// the 2-byte authority.
CallOutcome unresolvedProgram(CallContext& context, const std::string& library, const std::string& program) {
    // A missing library can be reported only when the caller named one. NOLIB/PGM with no such
    // library gives "0401" and NOLIB; *LIBL/PGM gives "0201" and PGM, as does an existing library
    // without the program.
    bool named = !library.empty() && library != "*LIBL" && library != "*CURLIB";
    bool libraryMissing = named && !context.model.libraryExists(library);
    std::uint8_t objectType = libraryMissing ? 0x04 : 0x02;
    const std::string& object = libraryMissing ? library : program;
    CallOutcome outcome;
    outcome.failed = true;
    outcome.unresolved = true;
    HostMessage message = context.model.message("MCH3401", {libraryMissing ? "0401" : "0201", object, "0000"});
    Bytes name = toHostField(object, 30, context.job.textCcsid());
    // The readable values above went into the message lookup; this assignment replaces the
    // substitution data with the binary layout of 2 + 30 + 2 = 34 bytes.
    message.substitutionData = {objectType, 0x01};
    message.substitutionData.insert(message.substitutionData.end(), name.begin(), name.end());
    message.substitutionData.insert(message.substitutionData.end(), {0x00, 0x00});
    outcome.messages.push_back(std::move(message));
    return outcome;
}

}  // namespace

RegisterPrograms::RegisterPrograms(std::string family, std::function<void(ProgramRegistry&)> addTo) {
    families().emplace(std::move(family), std::move(addTo));
}

const ProgramRegistry& ProgramRegistry::builtIn() {
    // Initialised once, even when several threads get here together. A family registered after
    // this first call is not picked up.
    static const ProgramRegistry registry = [] {
        ProgramRegistry r;
        for (const auto& [name, addTo] : families()) addTo(r);
        return r;
    }();
    return registry;
}

void ProgramRegistry::addProgram(const std::string& library, const std::string& name, HostProgram program) {
    // Keys are upper-cased here and in addCommand, so lookups must use upper-case names too.
    std::string key = upperAscii(library) + "/" + upperAscii(name);
    if (!programs_.emplace(key, std::move(program)).second) duplicates_.push_back(key);
}

void ProgramRegistry::addCommand(const std::string& name, HostCommand command) {
    std::string key = upperAscii(name);
    if (!commands_.emplace(key, std::move(command)).second) duplicates_.push_back(key);
}

std::vector<std::pair<std::string, std::string>> ProgramRegistry::programNames() const {
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& [key, program] : programs_) {
        auto slash = key.find('/');
        names.emplace_back(key.substr(0, slash), key.substr(slash + 1));
    }
    return names;
}

CallOutcome ProgramRegistry::callProgram(CallContext& context, const std::string& library, const std::string& name,
                                         std::vector<ProgramParameter>& parameters) const {
    // The program name and a named library are trimmed and upper-cased to match the keys. Names
    // taken from the job are used as they stand, so the job has to hold them in upper case.
    std::string lib = upperAscii(trimBlanks(library));
    std::string pgm = upperAscii(trimBlanks(name));
    std::vector<std::string> candidates;
    if (lib.empty() || lib == "*LIBL")
        candidates = context.job.searchOrder();
    else if (lib == "*CURLIB")
        candidates = {context.job.currentLibrary};
    else
        candidates = {lib};
    // The order of the candidates decides: the first library with the program runs it, and its
    // outcome is returned even if it failed, with no further search.
    for (const auto& candidate : candidates) {
        auto it = programs_.find(candidate + "/" + pgm);
        if (it == programs_.end()) continue;
        try {
            return it->second(context, parameters);
        } catch (const std::exception& e) {
            // A fault of the program (or of the store under it) ends the call
            // as the host ends a program with an unmonitored error.
            logLine("program " + candidate + "/" + pgm + " failed: " + e.what());
            CallOutcome outcome;
            outcome.failed = true;
            outcome.messages.push_back(context.model.message("CPF9999", {pgm, candidate}));
            return outcome;
        }
    }
    return unresolvedProgram(context, lib, pgm);
}

CallOutcome ProgramRegistry::runCommand(CallContext& context, const std::string& text) const {
    CallOutcome outcome;
    auto parsed = parseCommand(text);
    if (!parsed) {
        outcome.failed = true;
        std::string name = upperAscii(trimBlanks(text.substr(0, text.find_first_of(" ("))));
        outcome.messages.push_back(context.model.message("CPF0001", {name}));
        return outcome;
    }
    auto it = commands_.find(parsed->name);
    if (it == commands_.end()) {
        outcome.failed = true;
        // The order matters: the last message of a failed call is its escape message, so CPF0006
        // has to follow CPD0030.
        outcome.messages.push_back(context.model.message("CPD0030", {parsed->name, "*LIBL"}));
        outcome.messages.push_back(context.model.message("CPF0006", {}));
        return outcome;
    }
    try {
        return it->second(context, *parsed);
    } catch (const std::exception& e) {
        // As for a program: a fault of the command (or of a store under it)
        // ends it with a function check instead of ending the server.
        logLine("command " + parsed->name + " failed: " + e.what());
        outcome.failed = true;
        outcome.messages.push_back(context.model.message("CPF9999", {parsed->name, "QSYS"}));
        return outcome;
    }
}

// Example: "QSYS/CRTDUPOBJ OBJ(A) 'x y'" gives the name CRTDUPOBJ, OBJ with A, and "1" with 'x y'
// still in its quotes.
std::optional<ParsedCommand> parseCommand(const std::string& text) {
    ParsedCommand command;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skipBlanks();
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '(') ++i;
    std::string name = upperAscii(text.substr(start, i - start));
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    // The name is empty for a blank text, for one that starts with a parenthesis and for a
    // qualifier with nothing after the slash.
    if (name.empty() || name.size() > 10 || name.find_first_of(")'") != std::string::npos) return std::nullopt;
    command.name = name;
    int positional = 0;
    while (true) {
        skipBlanks();
        if (i >= text.size()) break;
        // A token: a keyword followed by a parenthesised value, or a value alone.
        std::size_t tokenStart = i;
        // Blanks end a token only outside quotes and parentheses. A doubled quote needs no case of
        // its own: it closes the quoted part and opens it again at once.
        bool inQuote = false;
        int depth = 0;
        std::size_t open = std::string::npos;
        while (i < text.size()) {
            char c = text[i];
            if (inQuote) {
                if (c == '\'') inQuote = false;
            } else if (c == '\'') {
                inQuote = true;
            } else if (c == '(') {
                // Only the first outer parenthesis is kept, so nested ones stay in the value:
                // OBJ((A *FILE) (B *FILE)) yields (A *FILE) (B *FILE), ready for commandElements.
                if (depth == 0 && open == std::string::npos) open = i;
                ++depth;
            } else if (c == ')') {
                if (--depth < 0) return std::nullopt;
            } else if ((c == ' ' || c == '\t') && depth == 0) {
                break;
            }
            ++i;
        }
        if (inQuote || depth != 0) return std::nullopt;
        std::string token = text.substr(tokenStart, i - tokenStart);
        if (open != std::string::npos && open > tokenStart && token.back() == ')' && token[0] != '\'') {
            std::string keyword = upperAscii(token.substr(0, open - tokenStart));
            // For OBJ(ABC) the parenthesis is at 3 and the token has 8 characters: the value
            // starts at 4 and is 8 - 3 - 2 = 3 long. A repeated keyword replaces the earlier
            // value.
            command.parameters[keyword] = token.substr(open - tokenStart + 1, token.size() - (open - tokenStart) - 2);
        } else {
            // Keyword parameters do not advance the count: in "X A KEY(B) C", A is "1" and C is
            // "2".
            command.parameters[std::to_string(++positional)] = token;
        }
    }
    return command;
}

std::string commandValue(const std::string& raw) {
    std::string value = trimBlanks(raw);
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        std::string inner;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            inner += value[i];
            // Skips the second half of a doubled quote, so 'IT''S' becomes IT'S. The bound i + 2
            // keeps the closing quote from being counted as part of a pair.
            if (value[i] == '\'' && i + 2 < value.size() && value[i + 1] == '\'') ++i;
        }
        return inner;
    }
    return upperAscii(value);
}

std::vector<std::string> commandList(const std::string& raw) {
    std::vector<std::string> values;
    std::size_t i = 0;
    while (i < raw.size()) {
        while (i < raw.size() && raw[i] == ' ') ++i;
        if (i >= raw.size()) break;
        std::size_t start = i;
        // A quoted element runs to its closing quote, blanks included, and keeps its quotes until
        // commandValue removes them: 'a b' c gives "a b" and "C".
        if (raw[i] == '\'') {
            ++i;
            while (i < raw.size()) {
                if (raw[i] == '\'' && i + 1 < raw.size() && raw[i + 1] == '\'') {
                    i += 2;
                } else if (raw[i] == '\'') {
                    ++i;
                    break;
                } else {
                    ++i;
                }
            }
        } else {
            while (i < raw.size() && raw[i] != ' ') ++i;
        }
        values.push_back(commandValue(raw.substr(start, i - start)));
    }
    return values;
}

std::optional<std::vector<std::vector<std::string>>> commandElements(const std::string& raw) {
    std::vector<std::vector<std::string>> elements;
    std::string value = trimBlanks(raw);
    if (value.find('(') == std::string::npos) {
        if (value.find(')') != std::string::npos) return std::nullopt;
        // An empty value gives an empty list, which callers can tell from the nullopt of a
        // malformed one.
        if (!value.empty()) elements.push_back(commandList(value));
        return elements;
    }
    std::size_t i = 0;
    while (i < value.size()) {
        if (value[i] == ' ') {
            ++i;
            continue;
        }
        if (value[i] != '(') return std::nullopt;
        // The element's closing parenthesis, quotes skipped.
        std::size_t end = i + 1;
        bool inQuote = false;
        while (end < value.size() && (inQuote || value[end] != ')')) {
            // A doubled quote flips the state twice and so leaves it unchanged. Outside quotes a
            // second opening parenthesis is refused, as elements nest only one level deep.
            if (value[end] == '\'') inQuote = !inQuote;
            else if (!inQuote && value[end] == '(') return std::nullopt;
            ++end;
        }
        if (end >= value.size()) return std::nullopt;
        // For (A *FILE) the closing parenthesis is at 8, so 7 characters from position 1 are split
        // into A and *FILE. An empty pair () adds an element without values.
        elements.push_back(commandList(value.substr(i + 1, end - i - 1)));
        i = end + 1;
    }
    return elements;
}

// The keyword must be given in upper case, as parseCommand stores it, and it wins over the
// position. KEY() and an absent parameter both give an empty string. The result is one value; for
// a list, pass the raw text in command.parameters to commandList or commandElements.
std::string commandParameter(const ParsedCommand& command, const std::string& keyword, int position) {
    auto it = command.parameters.find(keyword);
    if (it == command.parameters.end() && position > 0) it = command.parameters.find(std::to_string(position));
    return it == command.parameters.end() ? std::string() : commandValue(it->second);
}

CallOutcome commandEnd(bool failed, std::vector<HostMessage> messages) {
    CallOutcome outcome;
    outcome.failed = failed;
    outcome.messages = std::move(messages);
    return outcome;
}

}  // namespace halixsim
