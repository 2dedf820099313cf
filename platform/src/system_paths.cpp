/*
 * Works out the program's own path, its data, configuration and profile locations, and the
 * Windows-style settings it runs with. Most come from environment variables, with fallbacks built
 * under the home directory. The folders are only named here, neither created nor checked for
 * existence.
 */
#include "platform/system_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace hlx::platform {

std::string executablePath() {
    std::vector<char> buffer(4096);
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return "";
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string executableName() { return baseName(executablePath()); }

namespace {

// Windows path buffers hold fewer than 260 characters; a longer folder from
// the environment is not used.
constexpr std::size_t kMaxPath = 260;

std::string homeDirectory() { return getEnvOr("HOME", "/tmp"); }

std::string folderFromEnv(const std::string& name, const std::string& fallback) {
    auto value = getEnv(name);
    // The longest value taken has 259 characters; an empty or longer one counts as unset.
    if (value && !value->empty() && value->size() < kMaxPath) return *value;
    return fallback;
}

}  // namespace

std::string userDataDirectory() {
    return getEnvOr("XDG_DATA_HOME", joinPath(homeDirectory(), ".local/share"));
}

std::string userConfigDirectory() {
    return getEnvOr("XDG_CONFIG_HOME", joinPath(homeDirectory(), ".config"));
}

std::string programFilesDirectory() { return folderFromEnv("ProgramFiles", userDataDirectory()); }

std::string windowsDirectory() {
    return folderFromEnv("windir", joinPath(userDataDirectory(), "hlx/windows"));
}

std::string systemDrive() { return folderFromEnv("SystemDrive", joinPath(userDataDirectory(), "hlx/c")); }

std::string profilePath() {
    // The variable names the profile file itself, not its folder.
    return getEnvOr("HLX_PROFILE", joinPath(userConfigDirectory(), "hlx/profile.ini"));
}

int ansiCodePage() {
    auto value = getEnv("HLX_ANSI_CODEPAGE");
    if (!value || value->empty()) return 1252;
    char* end = nullptr;
    long cp = std::strtol(value->c_str(), &end, 10);
    // The whole text must be a number from 1 to 65535: "932" gives 932, while "932x", "0" and
    // "70000" give 1252. An overflowing number is clamped by strtol and fails the range check too.
    if (end == value->c_str() || *end != '\0' || cp <= 0 || cp > 65535) return 1252;
    return static_cast<int>(cp);
}

// A fixed answer that does not depend on the host system.
OsVersion osVersion() { return {5, 0, true}; }

}  // namespace hlx::platform
