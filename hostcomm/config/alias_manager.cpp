/*
 * Routes each alias operation to the DdmRstFile object that stands for the named file. heldFile
 * turns the name into a key and finds the object in files_, or has loadRstFile read and insert it;
 * the public methods then pass their remaining arguments on unchanged. loadRstFile also hands the
 * server protocols of a freshly read file to the network settings, so they are applied before the
 * first look-up is answered. Nothing here erases from files_, so a file once held stays held.
 */
#include "hlx4wvc9_cpp.h"

#include "config/rst_file_name.h"
#include "config/rst_network_settings.h"

using hlx::alias::applyNetworkSettings;

AliasManager::AliasManager() = default;
AliasManager::~AliasManager() = default;

std::string AliasManager::prepareRstFileName(const std::string& rstFile) {
    return hlx::alias::prepareRstFileName(rstFile);
}

void AliasManager::loadRstFile(const std::string& rstFile) {
    const std::string name = prepareRstFileName(rstFile);
    const std::string key = hlx::alias::heldFileKey(name);
    if (auto held = files_.find(key); held != files_.end()) {
        // loadDataFromFile returns true only when it went to read the file again, so the settings
        // of an unchanged file are not applied a second time. It raises when the file has gone
        // from disk, and the held entries then stay as they were.
        if (held->second.loadDataFromFile()) applyNetworkSettings(held->second);
        return;
    }
    // The file is read as a local object and enters the map last. If load raises for a missing
    // file, nothing is held and the next call starts afresh. A file that was found but could not
    // be read is still held, with its error indicator set.
    DdmRstFile file(name);
    file.load();
    applyNetworkSettings(file);
    files_.emplace(key, std::move(file));
}

void AliasManager::saveRstFile(const std::string& rstFile) {
    const std::string key = hlx::alias::heldFileKey(prepareRstFileName(rstFile));
    if (auto held = files_.find(key); held != files_.end()) held->second.saveDataToFile();
}

DdmRstFile& AliasManager::heldFile(const std::string& rstFile) {
    const std::string name = prepareRstFileName(rstFile);
    auto held = files_.find(hlx::alias::heldFileKey(name));
    if (held == files_.end()) {
        // loadRstFile either inserts the file under this same key or raises, so the second find
        // cannot miss.
        loadRstFile(name);
        held = files_.find(hlx::alias::heldFileKey(name));
    }
    // The reference stays good while further files are loaded, since std::map does not move its
    // elements on insertion.
    return held->second;
}

// The lists come back by value: a caller can edit its copy without touching the held file and
// hands it back through the matching resetSetof method.
AmServList AliasManager::requestSetofAmSEntries(const std::string& f) { return heldFile(f).requestSetofAmSEntries(); }
AmFileList AliasManager::requestSetofAmFEntries(const std::string& f) { return heldFile(f).requestSetofAmFEntries(); }
AmDataList AliasManager::requestSetofAmDEntries(const std::string& f) { return heldFile(f).requestSetofAmDEntries(); }
AmProgList AliasManager::requestSetofAmPEntries(const std::string& f) { return heldFile(f).requestSetofAmPEntries(); }
AmUserList AliasManager::requestSetofAmUEntries(const std::string& f) { return heldFile(f).requestSetofAmUEntries(); }

void AliasManager::resetSetofAmSEntries(const std::string& f, const AmServList& l) { heldFile(f).resetSetofAmSEntries(l); }
void AliasManager::resetSetofAmFEntries(const std::string& f, const AmFileList& l) { heldFile(f).resetSetofAmFEntries(l); }
void AliasManager::resetSetofAmDEntries(const std::string& f, const AmDataList& l) { heldFile(f).resetSetofAmDEntries(l); }
void AliasManager::resetSetofAmPEntries(const std::string& f, const AmProgList& l) { heldFile(f).resetSetofAmPEntries(l); }
void AliasManager::resetSetofAmUEntries(const std::string& f, const AmUserList& l) { heldFile(f).resetSetofAmUEntries(l); }

AmCCtlElem AliasManager::requestAmCEntry(const std::string& f) { return heldFile(f).requestAmCEntry(); }
AmNlssElem AliasManager::requestAmNlssEntry(const std::string& f) { return heldFile(f).requestAmNlssEntry(); }
void AliasManager::resetAmCEntry(const std::string& f, const AmCCtlElem& e) { heldFile(f).resetAmCEntry(e); }
void AliasManager::resetAmNlssEntry(const std::string& f, const AmNlssElem& e) { heldFile(f).resetAmNlssEntry(e); }

void AliasManager::requestCommitControlInfo(const std::string& f, std::string& remoteLocation,
                                            std::string& lockLevel) {
    heldFile(f).requestCommitControlInfo(remoteLocation, lockLevel);
}

void AliasManager::requestNlssTableInfo(const std::string& f, std::string& remoteLocation) {
    heldFile(f).requestNlssTableInfo(remoteLocation);
}

void AliasManager::requestRemLoc(const std::string& f, const std::string& serverAlias, std::string& remoteLocation) {
    heldFile(f).requestRemLoc(serverAlias, remoteLocation);
}

// In this look-up and the three below, an alias without an entry is no error: the alias itself
// comes back as the remote name.
void AliasManager::requestRfnRloc(const std::string& f, const std::string& alias, std::string& remoteName,
                                  std::string& remoteLocation) {
    heldFile(f).requestRfnRloc(alias, remoteName, remoteLocation);
}

void AliasManager::requestRdnRloc(const std::string& f, const std::string& alias, std::string& remoteName,
                                  std::string& remoteLocation) {
    heldFile(f).requestRdnRloc(alias, remoteName, remoteLocation);
}

void AliasManager::requestRpnRloc(const std::string& f, const std::string& alias, std::string& remoteName,
                                  std::string& remoteLocation) {
    heldFile(f).requestRpnRloc(alias, remoteName, remoteLocation);
}

void AliasManager::requestRunRloc(const std::string& f, const std::string& alias, std::string& remoteName,
                                  std::string& remoteLocation) {
    heldFile(f).requestRunRloc(alias, remoteName, remoteLocation);
}
