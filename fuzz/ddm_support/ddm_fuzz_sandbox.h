#pragma once
// Start-up of the datastream fuzz targets: every file of the run lives in a
// folder of its own, and the error log goes to /dev/null so that long runs do
// not fill the disk. The message handler refuses host messages whose
// identifier starts with an odd byte, so both of its answers are reached.
#include <unistd.h>

#include <string>

#include "base/error_log.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace ddmfuzz {

inline int alternatingHandler(char* id) { return static_cast<unsigned char>(id[0]) & 1; }

inline void prepare(const char* name) {
    std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
    const char* folder = ::mkdtemp(pattern.data());
    const std::string base = folder != nullptr ? folder : "/tmp";
    hlx::platform::setEnv("ProgramFiles", base);
    hlx::platform::setEnv("HLX_PROFILE", base + "/profile.ini");
    hlx::platform::unsetEnv("QUILDIR");
    const std::string shared = base + "/Norvex/Shared Files";
    hlx::platform::createDirectories(shared);
    (void)::symlink("/dev/null", (shared + "/FVDCERRS.LOG").c_str());
    hlx::diag::errorLog().setMessageHandler(alternatingHandler);
}

}  // namespace ddmfuzz
