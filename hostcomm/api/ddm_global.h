#pragma once
// The process-wide registry of the library's objects, each created on first
// use and kept until process end (or until the last user of the library's
// global state lets go).
#include "hlx4wvc9.h"

namespace hlx {
class NetworkTypeTable;
class CcsidConverter;
namespace diag {
class ErrorLog;
}
}  // namespace hlx

class AliasManager;
class SecurityManager;

class HLX4WVC9_API DdmGlobal {
public:
    // The alias manager, created on the first call.
    static AliasManager& aliasMgr();
    static hlx::diag::ErrorLog& errorLog();
    static hlx::NetworkTypeTable& networkTable();
    // The conversion service; created on first use (DdmTranslationFailure
    // when no conversion library can be loaded).
    static hlx::CcsidConverter& ccsidConverter();

    // The logon security manager. Created on first use; created anew, reading
    // the logon file again, when the file's modification time has changed
    // since (the current credentials survive that).
    static SecurityManager& securMgr();

    // A user of the library's global state. When the last one lets go, the
    // objects it created on first use are destroyed.
    static void addRef();
    static void release();
    static int refCount();

private:
    static void destroyObjects();

    static int refCount_;
};
