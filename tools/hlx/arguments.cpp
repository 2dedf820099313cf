/*
 * Turns argv into ordered options and positional arguments in one left-to-right pass, guided by
 * the caller's OptionSet; the lookups then scan the recorded options. Repeated options are all
 * kept in order, and the first error stops the pass with `out` partly filled.
 */
#include "arguments.h"

namespace hlx::cli {

bool Arguments::has(const std::string& name) const {
    for (const auto& o : options)
        if (o.first == name) return true;
    return false;
}

std::optional<std::string> Arguments::value(const std::string& name) const {
    std::optional<std::string> v;
    for (const auto& o : options)
        if (o.first == name) v = o.second;
    return v;
}

std::string parseArguments(int argc, char** argv, int first, const OptionSet& accepted, Arguments& out) {
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-' || a == "-") {
            out.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "-h") a = "--help";
        std::string name = a, value;
        const auto eq = a.find('=');
        // Only names starting with "--" split, and at the first '=': "--in=a=b" gives "--in" and
        // "a=b".
        const bool inlineValue = a.rfind("--", 0) == 0 && eq != std::string::npos;
        if (inlineValue) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        // A flag written with '=' ends as an unknown option instead of silently losing its value.
        if (accepted.flags.count(name) && !inlineValue) {
            out.options.emplace_back(name, "");
        } else if (accepted.valued.count(name)) {
            if (!inlineValue) {
                if (i + 1 >= argc) return "option " + name + " needs a value";
                // The next argument is taken as it stands, even when it starts with a dash, and
                // the index moves past it.
                value = argv[++i];
            }
            out.options.emplace_back(name, value);
        } else if (name == "--password" || name == "-p") {
            return "no option takes a password; use --password-stdin, the logon file or the prompt";
        } else {
            return "unknown option " + name;
        }
    }
    return "";
}

}  // namespace hlx::cli
