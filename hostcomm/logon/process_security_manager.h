#pragma once
// The process's logon security manager (behind DdmGlobal::securMgr()).
class SecurityManager;

namespace hlx::logon {

// The manager, created on first use; created anew, reading the logon file
// again, when the file's modification time has changed since (the current
// credentials survive that, being shared by every manager) - by another's
// write: a save of the manager's own is recorded (recordOwnSave). A manager made
// old so is kept until destroySecurityManager(): another thread may still
// be in one of its calls.
SecurityManager& processSecurityManager();

// The manager saved the logon file itself: the file's new modification
// time is the one recorded, so that the manager is not made anew for its
// own write (which would drop what the working list holds beyond the file:
// credentials entered or set in this process).
void recordOwnSave();

// Destroys the managers (the next call creates one that reads the file).
// REQUIRES: no thread uses a manager.
void destroySecurityManager();

}  // namespace hlx::logon
