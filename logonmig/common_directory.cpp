#include "common_directory.h"

#include "platform/file_system.h"
#include "platform/system_paths.h"
#include "quilexit_log.h"

namespace hlx::quilexit {

namespace {

// A logon file: the copy is owner-only, made through a new file put in place
// only when complete; a failed copy leaves nothing and is logged (the
// run-time's message 706).
void copyFromLegacyFolder(const std::string& name, const std::string& target) {
    if (platform::pathExists(target)) return;
    const std::string legacyDir =
        platform::resolveCaseInsensitive(platform::joinPath(platform::windowsDirectory(), "NORVEXCOM"));
    const std::string legacy = platform::resolveCaseInsensitive(platform::joinPath(legacyDir, name));
    if (!platform::fileExists(legacy)) return;
    if (int rc = platform::copyFile(legacy, target, true); rc != 0)
        logLine("The shared file " + target + " could not be copied from the legacy folder (" + legacy +
                ", error " + std::to_string(rc) + "); nothing was put in its place.");
}

}  // namespace

std::string locateCommonFile(const std::string& name) {
    static bool firstCall = true;
    const std::string folder =
        platform::ensureFolderPath(platform::programFilesDirectory(), {"Norvex", "Shared Files"});
    const std::string path = platform::resolveCaseInsensitive(platform::joinPath(folder, name));
    if (firstCall) {
        firstCall = false;
        copyFromLegacyFolder(name, path);
    }
    return platform::resolveCaseInsensitive(path);
}

}  // namespace hlx::quilexit
