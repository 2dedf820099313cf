#pragma once
// The folder of one fuzz run: every location the libraries read or write
// (the user's home and data folders, the program files and Windows folders,
// the profile, the hosts table, the cache root) is pointed into a new folder
// under $TMPDIR (else /tmp), so that no run reads or writes the real user's
// files; the common directory is made, and the run-time's error log in it
// goes to /dev/null, so that long runs do not fill the disk. Logon prompts
// never wait on a terminal.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace fuzzsandbox {

// The common directory below a sandbox.
inline std::string sharedFolder(const std::string& sandbox) { return sandbox + "/Norvex/Shared Files"; }

// Makes the sandbox of the run `name` and returns its path.
inline std::string prepare(const char* name) {
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + ".XXXXXX";
    const char* folder = ::mkdtemp(pattern.data());
    const std::string base = folder != nullptr ? folder : "/tmp/" + std::string(name);
    using hlx::platform::setEnv;
    setEnv("HOME", base + "/home");
    setEnv("XDG_DATA_HOME", base + "/home/.local/share");
    setEnv("XDG_CONFIG_HOME", base + "/home/.config");
    setEnv("ProgramFiles", base);
    setEnv("HLX_PROFILE", base + "/profile.ini");
    setEnv("windir", base + "/windows");
    setEnv("SystemDrive", base + "/c");
    setEnv("HLX_HOSTS", base + "/hosts");
    setEnv("HLX_PROMPT_TERMINAL", "0");
    for (const char* variable : {"QUILDIR", "MERCDIR", "CODECACHEDIR", "HLX_ANSI_CODEPAGE", "HLX_MSGDIR",
                                 "HLX_PROMPT_RESPONDER"})
        hlx::platform::unsetEnv(variable);
    for (const char* sub : {"/home", "/windows", "/c", "/work"}) hlx::platform::createDirectories(base + sub);
    const std::string shared = sharedFolder(base);
    hlx::platform::createDirectories(shared);
    (void)::symlink("/dev/null", (shared + "/FVDCERRS.LOG").c_str());
    return base;
}

// Writes an input as the file `path` (a plain write: the input is scratch).
inline bool writeInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out.flush());
}

}  // namespace fuzzsandbox
