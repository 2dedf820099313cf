#include <cstdio>
#include <string>

#include "commands.h"
#include "help_texts.h"

namespace hlx::cli {

ExitStatus usageError(const char* command, const std::string& text) {
    std::fprintf(stderr, "hlx%s%s: %s\n", *command ? " " : "", command, text.c_str());
    const char* help = helpText(command);
    if (help) {
        const std::string usage(help, std::string(help).find("\n\n"));
        std::fprintf(stderr, "%s\nTry 'hlx %s --help'.\n", usage.c_str(), command);
    }
    return kExitUsage;
}

ExitStatus parseCommand(const char* command, int argc, char** argv, int first, OptionSet accepted, int positionals,
                        int maxPositionals, Arguments& args, bool& done) {
    done = false;
    accepted.flags.insert("--help");
    const std::string error = parseArguments(argc, argv, first, accepted, args);
    // Help is answered before the arguments are counted, so it works without the required ones.
    if (error.empty() && args.has("--help")) {
        std::fputs(helpText(command), stdout);
        done = true;
        return kExitOk;
    }
    if (!error.empty()) return usageError(command, error);
    const int n = static_cast<int>(args.positional.size());
    if (n < positionals) return usageError(command, "missing arguments");
    // The index is that of the first surplus argument: with at most 2, positional[2].
    if (maxPositionals >= 0 && n > maxPositionals) return usageError(command, "too many arguments: " + args.positional[maxPositionals]);
    return kExitOk;
}

bool outputFormatOf(const Arguments& args, OutputFormat& format) {
    format = OutputFormat::kText;
    const auto name = args.value("--format");
    return !name || parseOutputFormat(*name, format);
}

}  // namespace hlx::cli
