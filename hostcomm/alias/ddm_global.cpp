/*
 * Gives static access to the shared error log and network table, and counts references so that the
 * last release destroys the security manager.
 */
#include "alias/ddm_global.h"

#include "conversation/network_types.h"
#include "diag/error_log.h"
#include "logon/security_manager_global.h"

int DdmGlobal::refCount_ = 0;

hlx::diag::ErrorLog& DdmGlobal::errorLog() { return hlx::diag::errorLog(); }

hlx::NetworkTypeTable& DdmGlobal::networkTable() { return hlx::networkTypes(); }

void DdmGlobal::addRef() { ++refCount_; }

void DdmGlobal::release() {
    if (refCount_ > 0 && --refCount_ == 0) hlx::logon::destroySecurityManager();
}

int DdmGlobal::refCount() { return refCount_; }
