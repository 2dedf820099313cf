#include "base/common_directory.h"

#include <strings.h>

#include <optional>
#include <vector>

#include "base/error_log.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "platform/file_system.h"
#include "platform/system_paths.h"

namespace hlx {

namespace {

struct CommonDirectory {
    bool computed = false;
    bool win2000Layout = true;
    std::string directory;
    std::vector<std::string> pendingNotes;  // for the error log, once it can take them
};

CommonDirectory& state() {
    static CommonDirectory dir;
    return dir;
}

bool sameName(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

std::string storedName(const std::string& name, bool win2000Layout) {
    if (win2000Layout && sameName(name, "FVDCTCP.TBL")) return "FVDCTCP.TXT";
    return name;
}

// The copy goes through a new file put in place only when complete; the logon
// file's copy is owner-only whatever the mode of the legacy one.
void copyFromLegacyFolder(const std::string& name, const std::string& target) {
    if (platform::pathExists(target)) return;
    std::string windows = platform::windowsDirectory();
    std::string legacyDir = platform::resolveCaseInsensitive(platform::joinPath(windows, "NORVEXCOM"));
    std::string legacy = platform::resolveCaseInsensitive(platform::joinPath(legacyDir, name));
    if (!platform::fileExists(legacy)) return;
    if (int rc = platform::copyFile(legacy, target, sameName(name, "FVDCSEC.TXT")); rc != 0)
        state().pendingNotes.push_back(diag::messageText(msg::kLegacyCopyFailed, {target, legacy, std::to_string(rc)}));
}

}  // namespace

std::string locateCommonFile(const std::string& name) {
    CommonDirectory& dir = state();
    std::string result;
    std::optional<std::string> resolved;  // the name on disk, once looked for
    if (!dir.computed) {
        dir.computed = true;
        const auto os = platform::osVersion();
        if (os.major == 5 && os.ntPlatform) {
            dir.directory = platform::ensureFolderPath(platform::programFilesDirectory(), {"Norvex", "Shared Files"});
            result = platform::joinPath(dir.directory, storedName(name, true));
            // A copy from the legacy folder lands on this very name.
            resolved = platform::resolveCaseInsensitive(result);
            copyFromLegacyFolder(name, *resolved);
        } else {
            dir.win2000Layout = false;
            dir.directory = platform::ensureFolderPath(platform::windowsDirectory(), {"NORVEXCOM"});
        }
        // The error log writes the notes as soon as it exists; while it is
        // being made (its path is computed here) it writes them right after.
        if (!dir.pendingNotes.empty() && !diag::errorLogUnderConstruction()) diag::errorLog();
    }
    result = platform::joinPath(dir.directory, storedName(name, dir.win2000Layout));
    return resolved ? *resolved : platform::resolveCaseInsensitive(result);
}

bool commonDirectoryUsesWin2000Layout() { return state().win2000Layout; }

std::vector<std::string> takeCommonDirectoryNotes() {
    std::vector<std::string> notes;
    notes.swap(state().pendingNotes);
    return notes;
}

}  // namespace hlx
