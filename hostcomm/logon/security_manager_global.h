#pragma once
// The process's logon security manager behind DdmGlobal::securMgr().

namespace hlx::logon {

// Destroys the manager (the next securMgr() creates one that reads the file).
void destroySecurityManager();

}  // namespace hlx::logon
