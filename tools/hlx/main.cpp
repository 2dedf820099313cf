// hlx: tries a Halix host from a shell through the run-time's public C API.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "help_texts.h"

using namespace hlx::cli;

int main(int argc, char** argv) {
    // Results written to a file or a pipe go in large writes (a read of a
    // large file writes a row per record).
    static char outputBuffer[1 << 16];
    if (!::isatty(STDOUT_FILENO)) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    if (argc < 2) {
        std::fputs(helpText("hlx"), stderr);
        return kExitUsage;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        const char* text = argc > 2 ? helpText(argv[2]) : helpText("hlx");
        if (!text || (argc > 2 && std::strcmp(argv[2], "hlx") == 0)) {
            std::fprintf(stderr, "hlx: no command '%s'\n", argv[2]);
            return kExitUsage;
        }
        std::fputs(text, stdout);
        return kExitOk;
    }
    struct Entry {
        const char* name;
        ExitStatus (*run)(int, char**, int);
    };
    static constexpr Entry kCommands[] = {{"ping", runPing},       {"cmd", runCmd},       {"call", runCall},
                                          {"convert", runConvert}, {"tables", runTables}, {"list", runList},
                                          {"read", runRead},       {"write", runWrite}};
    for (const auto& c : kCommands)
        if (command == c.name) {
            const ExitStatus status = c.run(argc, argv, 2);
            std::fflush(stdout);
            return std::ferror(stdout) ? kExitFailed : status;
        }
    std::fprintf(stderr, "hlx: unknown command '%s'; 'hlx --help' lists them\n", command.c_str());
    return kExitUsage;
}
