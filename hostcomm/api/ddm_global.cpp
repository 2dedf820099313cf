/*
 * Hands out the process-wide services by reference, storing only the alias manager here and
 * forwarding the others to their own accessors, while a count of users decides when the alias and
 * security managers are destroyed.
 */
#include "hlx4wvc9_cpp.h"

#include <memory>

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

}  // namespace

AliasManager& DdmGlobal::aliasMgr() {
    auto& slot = aliasManagerSlot();
    if (!slot) slot = std::make_unique<AliasManager>();
    return *slot;
}

void DdmGlobal::destroyObjects() {
    aliasManagerSlot().reset();
    hlx::logon::destroySecurityManager();
}

hlx::diag::ErrorLog& DdmGlobal::errorLog() { return hlx::diag::errorLog(); }

hlx::NetworkTypeTable& DdmGlobal::networkTable() { return hlx::networkTypes(); }

hlx::CcsidConverter& DdmGlobal::ccsidConverter() { return hlx::ccsidConverter(); }

SecurityManager& DdmGlobal::securMgr() { return hlx::logon::processSecurityManager(); }

void DdmGlobal::addRef() { ++refCount_; }

void DdmGlobal::release() {
    // With two users the first release only lowers the count to 1; the second destroys. A release
    // at 0 does nothing.
    if (refCount_ > 0 && --refCount_ == 0) destroyObjects();
}

int DdmGlobal::refCount() { return refCount_; }
