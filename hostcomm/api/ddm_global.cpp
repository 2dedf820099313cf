#include "hlx4wvc9_cpp.h"

#include <memory>
#include <mutex>

#include "base/error_log.h"
#include "base/network_types.h"
#include "convert/ccsid_converter.h"
#include "logon/process_security_manager.h"

int DdmGlobal::refCount_ = 0;

namespace {

std::unique_ptr<AliasManager>& aliasManagerSlot() {
    static std::unique_ptr<AliasManager> manager;
    return manager;
}

// Guards the slot and the count of users: the manager is made by the first
// thread that asks.
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

AliasManager& DdmGlobal::aliasMgr() {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& slot = aliasManagerSlot();
    if (!slot) slot = std::make_unique<AliasManager>();
    return *slot;
}

void DdmGlobal::destroyObjects() {
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        aliasManagerSlot().reset();
    }
    hlx::logon::destroySecurityManager();
}

hlx::diag::ErrorLog& DdmGlobal::errorLog() { return hlx::diag::errorLog(); }

hlx::NetworkTypeTable& DdmGlobal::networkTable() { return hlx::networkTypes(); }

hlx::CcsidConverter& DdmGlobal::ccsidConverter() { return hlx::ccsidConverter(); }

SecurityManager& DdmGlobal::securMgr() { return hlx::logon::processSecurityManager(); }

void DdmGlobal::addRef() {
    std::lock_guard<std::mutex> lock(registryMutex());
    ++refCount_;
}

void DdmGlobal::release() {
    std::unique_lock<std::mutex> lock(registryMutex());
    if (refCount_ > 0 && --refCount_ == 0) {
        lock.unlock();
        destroyObjects();
    }
}

int DdmGlobal::refCount() {
    std::lock_guard<std::mutex> lock(registryMutex());
    return refCount_;
}
