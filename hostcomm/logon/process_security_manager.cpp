#include "logon/process_security_manager.h"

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

struct ManagerState {
    bool started = false;
    std::string path;                            // of the logon file, computed on the first call
    std::optional<std::int64_t> recordedTime;    // its modification time when last read
    std::unique_ptr<SecurityManager> manager;
    std::vector<std::unique_ptr<SecurityManager>> retired;  // replaced after the file changed
};

ManagerState& state() {
    static ManagerState current;
    return current;
}

}  // namespace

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
        // The name on disk may differ in letter case from the one computed.
        const auto time = platform::modificationTime(platform::resolveCaseInsensitive(state.path));
        if (time && time != state.recordedTime) {
            state.recordedTime = time;
            if (state.manager) state.retired.push_back(std::move(state.manager));
        }
    }
    if (!state.manager) state.manager = std::make_unique<SecurityManager>();
    return *state.manager;
}

}  // namespace hlx::logon
