#include "base/common_directory.h"

#include <strings.h>

#include "platform/file_system.h"
#include "platform/system_paths.h"

namespace hlx {

namespace {

struct CommonDirectory {
    bool computed = false;
    bool win2000Layout = true;
    std::string directory;
};

CommonDirectory& state() {
    static CommonDirectory dir;
    return dir;
}

std::string storedName(const std::string& name, bool win2000Layout) {
    if (win2000Layout && ::strcasecmp(name.c_str(), "FVDCTCP.TBL") == 0) return "FVDCTCP.TXT";
    return name;
}

void computeWin2000Layout(CommonDirectory& dir) {
    std::string base = platform::programFilesDirectory();
    base = platform::joinPath(base, "Norvex");
    platform::createDirectory(base);
    base = platform::joinPath(base, "Shared Files");
    platform::createDirectory(base);
    dir.directory = base;
}

void copyFromLegacyFolder(const std::string& name, const std::string& target) {
    if (platform::pathExists(target)) return;
    std::string windows = platform::windowsDirectory();
    std::string legacyDir = platform::resolveCaseInsensitive(platform::joinPath(windows, "NORVEXCOM"));
    std::string legacy = platform::resolveCaseInsensitive(platform::joinPath(legacyDir, name));
    if (platform::fileExists(legacy)) platform::copyFile(legacy, target);  // failures ignored
}

}  // namespace

std::string locateCommonFile(const std::string& name) {
    CommonDirectory& dir = state();
    std::string result;
    if (!dir.computed) {
        dir.computed = true;
        const auto os = platform::osVersion();
        if (os.major == 5 && os.ntPlatform) {
            computeWin2000Layout(dir);
            result = platform::joinPath(dir.directory, storedName(name, true));
            copyFromLegacyFolder(name, platform::resolveCaseInsensitive(result));
        } else {
            dir.win2000Layout = false;
            dir.directory = platform::joinPath(platform::windowsDirectory(), "NORVEXCOM");
            platform::createDirectory(dir.directory);
        }
    }
    result = platform::joinPath(dir.directory, storedName(name, dir.win2000Layout));
    return platform::resolveCaseInsensitive(result);
}

bool commonDirectoryUsesWin2000Layout() { return state().win2000Layout; }

}  // namespace hlx
