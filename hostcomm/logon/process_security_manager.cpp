#include "logon/process_security_manager.h"

#include <time.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/common_directory.h"
#include "hlx4wvc9_cpp.h"
#include "logon/credentials_lock.h"
#include "platform/file_system.h"

namespace hlx::logon {

namespace {

// A search is trusted while the folder keeps its time only when the folder
// changed at least this long before it: file systems keep times in ticks of
// a few milliseconds, so a file made just after the search may not move it.
constexpr std::int64_t kCoarseTimeNs = 50000000;

struct ManagerState {
    bool started = false;
    std::string path;                            // of the logon file, computed on the first call
    std::optional<std::int64_t> recordedTime;    // its modification time when last read
    std::string foundPath;                       // its name on disk when that differs in letter case
    std::optional<std::int64_t> searchedFolder;  // the folder's time when a search found nothing
    bool searchTrusted = false;                  // that search began well after the folder changed
    std::unique_ptr<SecurityManager> manager;
    std::vector<std::unique_ptr<SecurityManager>> retired;  // replaced after the file changed
};

ManagerState& state() {
    static ManagerState current;
    return current;
}

std::int64_t nowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The logon file's modification time, nothing while there is none. The name
// on disk may differ in letter case from the one computed: the folder is
// searched for it only when it has changed since a search found nothing, so
// that a call without a logon file costs two looks, not a listing.
std::optional<std::int64_t> logonFileTime(ManagerState& state) {
    if (auto time = platform::modificationTime(state.path)) return time;
    if (!state.foundPath.empty())
        if (auto time = platform::modificationTime(state.foundPath)) return time;
    const auto folder = platform::modificationTime(platform::directoryOf(state.path));
    if (folder && folder == state.searchedFolder && state.searchTrusted) return std::nullopt;
    const std::int64_t searchStart = nowNs();
    const std::string found = platform::resolveCaseInsensitive(state.path);
    auto time = platform::modificationTime(found);
    state.foundPath = time ? found : std::string();
    state.searchedFolder = time ? std::nullopt : folder;
    state.searchTrusted = folder && searchStart - *folder > kCoarseTimeNs;
    return time;
}

}  // namespace

void recordOwnSave() {
    CredentialsGuard guard(credentialsLock());
    auto& state = logon::state();
    if (state.started) state.recordedTime = logonFileTime(state);
}

void destroySecurityManager() {
    CredentialsGuard guard(credentialsLock());
    state().manager.reset();
    state().retired.clear();
}

SecurityManager& processSecurityManager() {
    CredentialsGuard guard(credentialsLock());
    auto& state = logon::state();
    if (!state.started) {
        state.started = true;
        state.path = locateCommonFile("FVDCSEC.TXT");
        state.recordedTime = platform::modificationTime(state.path);
    } else {
        const auto time = logonFileTime(state);
        if (time && time != state.recordedTime) {
            state.recordedTime = time;
            if (state.manager) state.retired.push_back(std::move(state.manager));
        }
    }
    if (!state.manager) state.manager = std::make_unique<SecurityManager>();
    return *state.manager;
}

}  // namespace hlx::logon
