#include "logon/credentials_lock.h"

namespace hlx::logon {

std::recursive_mutex& credentialsLock() {
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace hlx::logon
