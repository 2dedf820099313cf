#include "base/common_directory.h"

#include <strings.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "base/error_log.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "platform/file_system.h"
#include "platform/private_file.h"
#include "platform/system_paths.h"

namespace hlx {

namespace {

// Computed by whichever thread asks first, under the mutex; read under it.
struct CommonDirectory {
    std::mutex mutex;
    bool computed = false;
    bool win2000Layout = true;
    std::string directory;
    std::vector<std::string> pendingNotes;  // for the error log, once it can take them
    std::atomic<bool> notesPending{false};  // asked by every errorLog() call without the mutex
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

// The copy goes through a new file put in place only when complete. The
// logon file holds credentials: its copy is owner-only whatever the mode of
// the legacy one, and a legacy one that others can change is not copied.
void copyFromLegacyFolder(const std::string& name, const std::string& target) {
    if (platform::pathExists(target)) return;
    std::string windows = platform::windowsDirectory();
    std::string legacyDir = platform::resolveCaseInsensitive(platform::joinPath(windows, "NORVEXCOM"));
    std::string legacy = platform::resolveCaseInsensitive(platform::joinPath(legacyDir, name));
    if (!platform::fileExists(legacy)) return;
    platform::PrivateFileCheck refused;
    const int rc = sameName(name, "FVDCSEC.TXT") ? platform::copyPrivateFile(legacy, target, refused)
                                                 : platform::copyFile(legacy, target);
    if (refused.refused())
        state().pendingNotes.push_back(
            diag::messageText(msg::kPrivateFileRefused, {legacy, platform::refusalText(refused, legacy)}));
    else if (rc != 0)
        state().pendingNotes.push_back(diag::messageText(msg::kLegacyCopyFailed, {target, legacy, std::to_string(rc)}));
    if (!state().pendingNotes.empty()) state().notesPending.store(true);
}

}  // namespace

std::string locateCommonFile(const std::string& name) {
    CommonDirectory& dir = state();
    std::string result;
    std::optional<std::string> resolved;  // the name on disk, once looked for
    bool computedHere = false;
    std::string directory;
    bool win2000Layout = true;
    {
        std::lock_guard<std::mutex> lock(dir.mutex);
        if (!dir.computed) {
            dir.computed = computedHere = true;
            const auto os = platform::osVersion();
            if (os.major == 5 && os.ntPlatform) {
                dir.directory =
                    platform::ensureFolderPath(platform::programFilesDirectory(), {"Norvex", "Shared Files"});
                result = platform::joinPath(dir.directory, storedName(name, true));
                // A copy from the legacy folder lands on this very name.
                resolved = platform::resolveCaseInsensitive(result);
                copyFromLegacyFolder(name, *resolved);
            } else {
                dir.win2000Layout = false;
                dir.directory = platform::ensureFolderPath(platform::windowsDirectory(), {"NORVEXCOM"});
            }
        }
        directory = dir.directory;
        win2000Layout = dir.win2000Layout;
    }
    // The error log writes the notes as soon as it exists; while it is
    // being made (its path is computed here) it writes them right after.
    if (computedHere && dir.notesPending.load() && !diag::errorLogUnderConstruction()) diag::errorLog();
    result = platform::joinPath(directory, storedName(name, win2000Layout));
    return resolved ? *resolved : platform::resolveCaseInsensitive(result);
}

bool commonDirectoryUsesWin2000Layout() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().win2000Layout;
}

std::vector<std::string> takeCommonDirectoryNotes() {
    std::vector<std::string> notes;
    if (!state().notesPending.load()) return notes;
    std::lock_guard<std::mutex> lock(state().mutex);
    notes.swap(state().pendingNotes);
    state().notesPending.store(false);
    return notes;
}

}  // namespace hlx
