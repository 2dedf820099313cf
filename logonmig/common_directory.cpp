#include "common_directory.h"

#include "platform/file_system.h"
#include "platform/system_paths.h"

namespace hlx::quilexit {

namespace {

std::string sharedFilesDirectory() {
    std::string folder = platform::joinPath(platform::programFilesDirectory(), "Norvex");
    platform::createDirectory(folder);
    folder = platform::joinPath(folder, "Shared Files");
    platform::createDirectory(folder);
    return folder;
}

void copyFromLegacyFolder(const std::string& name, const std::string& target) {
    if (platform::pathExists(target)) return;
    const std::string legacyDir =
        platform::resolveCaseInsensitive(platform::joinPath(platform::windowsDirectory(), "NORVEXCOM"));
    const std::string legacy = platform::resolveCaseInsensitive(platform::joinPath(legacyDir, name));
    if (platform::fileExists(legacy)) platform::copyFile(legacy, target);  // a failed copy leaves no file
}

}  // namespace

std::string locateCommonFile(const std::string& name) {
    static bool firstCall = true;
    const std::string path = platform::resolveCaseInsensitive(platform::joinPath(sharedFilesDirectory(), name));
    if (firstCall) {
        firstCall = false;
        copyFromLegacyFolder(name, path);
    }
    return platform::resolveCaseInsensitive(path);
}

}  // namespace hlx::quilexit
