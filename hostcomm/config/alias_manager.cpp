/*
 * Holds RST alias files in memory and answers look-ups and changes from the held copies. A call
 * takes the process-wide lock, finds its file by key through heldFile, which loads it on first
 * use, and forwards to that DdmRstFile. Loading a file also applies its network settings, so even
 * a plain look-up can have that effect. Preparing a name touches no held file and takes no lock.
 */
#include "hlx4wvc9_cpp.h"

#include <mutex>

#include "config/rst_file_name.h"
#include "config/rst_network_settings.h"

using hlx::alias::applyNetworkSettings;

namespace {

// Every call of an alias manager holds the lock of the process's alias
// files for its whole look-up, load or change, so that the files held are
// read and reloaded by one thread at a time. Recursive: a look-up loads.
struct AliasGuard {
    // A function-local static is built on the first call, thread-safely, so a manager used during
    // static initialization finds it ready. With a plain mutex, a look-up of a file not yet held
    // would lock twice in one thread: once in the request, again in loadRstFile.
    static std::recursive_mutex& mutex() {
        static std::recursive_mutex aliasFiles;
        return aliasFiles;
    }
    // The initializer locks as soon as a guard is declared, and leaving the scope unlocks, by
    // exception too. The guard must be a named variable: a temporary would unlock at the end of
    // its own statement.
    std::lock_guard<std::recursive_mutex> lock{mutex()};
};

}  // namespace

AliasManager::AliasManager() = default;
AliasManager::~AliasManager() = default;

// The qualified name is needed: unqualified, the call would find this member again and recurse
// without end.
std::string AliasManager::prepareRstFileName(const std::string& rstFile) {
    return hlx::alias::prepareRstFileName(rstFile);
}

// For a file already held, the network settings are applied again only when loadDataFromFile
// returns true.
void AliasManager::loadRstFile(const std::string& rstFile) {
    AliasGuard guard;
    const std::string name = prepareRstFileName(rstFile);
    const std::string key = hlx::alias::heldFileKey(name);
    if (auto held = files_.find(key); held != files_.end()) {
        if (held->second.loadDataFromFile()) applyNetworkSettings(held->second);
        return;
    }
    // Loaded as a local object and stored last, so that an exception from the load or the settings
    // leaves no half-read entry in files_, and the next call tries again.
    DdmRstFile file(name);
    file.load();
    applyNetworkSettings(file);
    files_.emplace(key, std::move(file));
}

// A file that is not held is skipped silently: heldFile would read it just to write it back.
void AliasManager::saveRstFile(const std::string& rstFile) {
    AliasGuard guard;
    const std::string key = hlx::alias::heldFileKey(prepareRstFileName(rstFile));
    if (auto held = files_.find(key); held != files_.end()) held->second.saveDataToFile();
}

// The caller must hold an AliasGuard and keep it while using the reference, which points into
// files_. A file already held is returned without a call to loadRstFile.
DdmRstFile& AliasManager::heldFile(const std::string& rstFile) {
    const std::string name = prepareRstFileName(rstFile);
    auto held = files_.find(hlx::alias::heldFileKey(name));
    if (held == files_.end()) {
        loadRstFile(name);
        // Searched again because the earlier iterator is still end(). loadRstFile prepares the
        // name a second time, so preparing a prepared name must lead to the same key; the result
        // is used unchecked.
        held = files_.find(hlx::alias::heldFileKey(name));
    }
    return held->second;
}

// Returned by value: the caller's list is complete before the guard unlocks, so later changes by
// other threads do not reach it.
AmServList AliasManager::requestSetofAmSEntries(const std::string& f) {
    AliasGuard guard;
    return heldFile(f).requestSetofAmSEntries();
}
AmFileList AliasManager::requestSetofAmFEntries(const std::string& f) {
    AliasGuard guard;
    return heldFile(f).requestSetofAmFEntries();
}
AmDataList AliasManager::requestSetofAmDEntries(const std::string& f) {
    AliasGuard guard;
    return heldFile(f).requestSetofAmDEntries();
}
AmProgList AliasManager::requestSetofAmPEntries(const std::string& f) {
    AliasGuard guard;
    return heldFile(f).requestSetofAmPEntries();
}
AmUserList AliasManager::requestSetofAmUEntries(const std::string& f) {
    AliasGuard guard;
    return heldFile(f).requestSetofAmUEntries();
}

// Loads the file first if it is not held, then hands the list to the held copy; no save is called
// here.
void AliasManager::resetSetofAmSEntries(const std::string& f, const AmServList& l) {
    AliasGuard guard;
    heldFile(f).resetSetofAmSEntries(l);
}
void AliasManager::resetSetofAmFEntries(const std::string& f, const AmFileList& l) {
    AliasGuard guard;
    heldFile(f).resetSetofAmFEntries(l);
}
void AliasManager::resetSetofAmDEntries(const std::string& f, const AmDataList& l) {
    AliasGuard guard;
    heldFile(f).resetSetofAmDEntries(l);
}
void AliasManager::resetSetofAmPEntries(const std::string& f, const AmProgList& l) {
    AliasGuard guard;
    heldFile(f).resetSetofAmPEntries(l);
}
void AliasManager::resetSetofAmUEntries(const std::string& f, const AmUserList& l) {
    AliasGuard guard;
    heldFile(f).resetSetofAmUEntries(l);
}

// A single element, not a list: this kind of entry has no key to choose by.
AmCCtlElem AliasManager::requestAmCEntry(const std::string& f) {
    AliasGuard guard;
    return heldFile(f).requestAmCEntry();
}
AmNlssElem AliasManager::requestAmNlssEntry(const std::string& f) {
    AliasGuard guard;
    return heldFile(f).requestAmNlssEntry();
}
void AliasManager::resetAmCEntry(const std::string& f, const AmCCtlElem& e) {
    AliasGuard guard;
    heldFile(f).resetAmCEntry(e);
}
void AliasManager::resetAmNlssEntry(const std::string& f, const AmNlssElem& e) {
    AliasGuard guard;
    heldFile(f).resetAmNlssEntry(e);
}

// Both outputs come from one call under one lock, so another thread cannot change the file between
// reading the location and the lock level. Two separate requests would not give that.
void AliasManager::requestCommitControlInfo(const std::string& f, std::string& remoteLocation,
                                            std::string& lockLevel) {
    AliasGuard guard;
    heldFile(f).requestCommitControlInfo(remoteLocation, lockLevel);
}

void AliasManager::requestNlssTableInfo(const std::string& f, std::string& remoteLocation) {
    AliasGuard guard;
    heldFile(f).requestNlssTableInfo(remoteLocation);
}

void AliasManager::requestRemLoc(const std::string& f, const std::string& serverAlias, std::string& remoteLocation) {
    AliasGuard guard;
    heldFile(f).requestRemLoc(serverAlias, remoteLocation);
}

// As with the other alias look-ups, the output strings go straight to the held file, which alone
// decides what they contain when the alias is not found.
void AliasManager::requestRfnRloc(const std::string& f, const std::string& alias, std::string& remoteName,
                                  std::string& remoteLocation) {
    AliasGuard guard;
    heldFile(f).requestRfnRloc(alias, remoteName, remoteLocation);
}

void AliasManager::requestRdnRloc(const std::string& f, const std::string& alias, std::string& remoteName,
                                  std::string& remoteLocation) {
    AliasGuard guard;
    heldFile(f).requestRdnRloc(alias, remoteName, remoteLocation);
}

void AliasManager::requestRpnRloc(const std::string& f, const std::string& alias, std::string& remoteName,
                                  std::string& remoteLocation) {
    AliasGuard guard;
    heldFile(f).requestRpnRloc(alias, remoteName, remoteLocation);
}

void AliasManager::requestRunRloc(const std::string& f, const std::string& alias, std::string& remoteName,
                                  std::string& remoteLocation) {
    AliasGuard guard;
    heldFile(f).requestRunRloc(alias, remoteName, remoteLocation);
}
