#include "alias/ddm_global.h"

#include "conversation/network_types.h"
#include "convert/ccsid_converter.h"
#include "diag/error_log.h"

int DdmGlobal::refCount_ = 0;

hlx::diag::ErrorLog& DdmGlobal::errorLog() { return hlx::diag::errorLog(); }

hlx::NetworkTypeTable& DdmGlobal::networkTable() { return hlx::networkTypes(); }

hlx::CcsidConverter& DdmGlobal::ccsidConverter() { return hlx::ccsidConverter(); }

void DdmGlobal::addRef() { ++refCount_; }

void DdmGlobal::release() {
    if (refCount_ > 0) --refCount_;
}

int DdmGlobal::refCount() { return refCount_; }
