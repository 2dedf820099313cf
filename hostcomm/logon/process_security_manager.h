#pragma once
// The process's logon security manager (behind DdmGlobal::securMgr()).
class SecurityManager;

namespace hlx::logon {

// The manager, created on first use; created anew, reading the logon file
// again, when the file's modification time has changed since (the current
// credentials survive that, being shared by every manager).
SecurityManager& processSecurityManager();

// Destroys the manager (the next call creates one that reads the file).
void destroySecurityManager();

}  // namespace hlx::logon
