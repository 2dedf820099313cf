// hlx: tries a Halix host from a shell through the run-time's public C API.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "help_texts.h"
#include "hlx4wvc9.h"
#include "process_setup.h"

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
    // Before the run-time's first call, which reads these once.
    followLocaleCodePage();
    useDefaultHostsTable();
    const std::string command = argv[1];
    if (command == "--version" || command == "version") {
        char version[64] = "";
        WVCC_Get_Library_Version(version, sizeof version);
        std::printf("hlx %s (run-time libraries %s)\n", HLX_VERSION, version);
        return kExitOk;
    }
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
                                          {"read", runRead},       {"write", runWrite},   {"login", runLogin},
                                          {"logout", runLogout},   {"hosts", runHosts}};
    for (const auto& c : kCommands)
        if (command == c.name) {
            const ExitStatus status = c.run(argc, argv, 2);
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                std::fprintf(stderr, "hlx %s: cannot write standard output: %s\n", command.c_str(), std::strerror(errno));
                return status == kExitOk ? kExitFailed : status;
            }
            return status;
        }
    std::fprintf(stderr, "hlx: unknown command '%s'; 'hlx --help' lists them\n", command.c_str());
    return kExitUsage;
}
