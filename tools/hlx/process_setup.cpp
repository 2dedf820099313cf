#include "process_setup.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace hlx::cli {
namespace {

std::string localeName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "";
}

// The folder and file of the one-off hosts table, removed at exit.
std::string& oneOffFolder() {
    static std::string folder;
    return folder;
}

void removeOneOffTable() {
    if (oneOffFolder().empty()) return;
    ::unlink((oneOffFolder() + "/hosts").c_str());
    ::rmdir(oneOffFolder().c_str());
}

// Seconds (a positive number, fractions allowed, at most a day) as
// milliseconds; 0 for anything else.
long millisecondsOf(const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !(seconds > 0) || seconds > 86400) return 0;
    return std::max(1L, static_cast<long>(seconds * 1000 + 0.5));
}

}  // namespace

void followLocaleCodePage() {
    if (const char* set = std::getenv("HLX_ANSI_CODEPAGE"); set && *set) return;
    std::string codeset = localeName();
    const auto dot = codeset.find('.');
    if (dot == std::string::npos) return;
    codeset = codeset.substr(dot + 1, codeset.find('@') == std::string::npos ? std::string::npos
                                                                              : codeset.find('@') - dot - 1);
    std::string plain;
    for (char c : codeset)
        if (c != '-') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (plain == "utf8") ::setenv("HLX_ANSI_CODEPAGE", "1208", 1);
}

void useDefaultHostsTable() {
    if (const char* set = std::getenv("HLX_HOSTS"); set && *set) return;
    if (const std::string path = hostsFilePath(); !path.empty()) ::setenv("HLX_HOSTS", path.c_str(), 1);
}

void useOneOffHostsTable(const HostProfile& entry) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/hlx-hosts-XXXXXX";
    if (!::mkdtemp(folder.data())) return;
    oneOffFolder() = folder;
    std::atexit(removeOneOffTable);
    std::ofstream out(folder + "/hosts");
    out << entry.name << ' ' << entry.address << ' ' << entry.offset << (entry.tls ? " *TLS" : "") << '\n';
    out.close();
    ::setenv("HLX_HOSTS", (folder + "/hosts").c_str(), 1);
}

void turnOffTerminalPrompt() { ::setenv("HLX_PROMPT_TERMINAL", "0", 1); }

std::string applyTimeouts(const Arguments& args) {
    const struct {
        const char* option;
        const char* variable;
    } kWaits[] = {{"--connect-timeout", "HLX_CONNECT_TIMEOUT_MS"}, {"--timeout", "HLX_RECEIVE_TIMEOUT_MS"}};
    for (const auto& wait : kWaits) {
        const auto value = args.value(wait.option);
        if (!value) continue;
        const long ms = millisecondsOf(*value);
        if (ms == 0) return std::string(wait.option) + " takes seconds, more than 0 and at most 86400: " + *value;
        ::setenv(wait.variable, std::to_string(ms).c_str(), 1);
    }
    return "";
}

void trustCaFile(const std::string& file) { ::setenv("HLX_TLS_CA", file.c_str(), 1); }

}  // namespace hlx::cli
