#pragma once
// The process-wide entry point of alias look-ups (DdmGlobal::aliasMgr()). It
// holds each RST file it was asked about, loaded on first use and kept for the
// life of the process; only loadRstFile reads a held file again, and only when
// it changed on disk. Every operation takes the RST file name first; a name
// without an extension gets ".RST".
#include <map>
#include <string>

#include "config/alias_elements.h"
#include "config/ddm_rst_file.h"
#include "hlx4wvc9.h"

class HLX4WVC9_API AliasManager {
public:
    AliasManager();
    ~AliasManager();
    AliasManager(const AliasManager&) = delete;
    AliasManager& operator=(const AliasManager&) = delete;

    // The name under which a file is held: ".RST" appended when the name's
    // last component has no "."; the letter case is kept.
    static std::string prepareRstFileName(const std::string& rstFile);

    // Loads a new file, or reloads a held one when it changed since it was
    // last loaded or saved, and applies the network protocols of its server
    // entries to the network type table. Raises WvccRstFileNotFound for a
    // missing file.
    void loadRstFile(const std::string& rstFile);
    // Writes a held file (see DdmRstFile::save); a file not held is left alone.
    void saveRstFile(const std::string& rstFile);

    AmServList requestSetofAmSEntries(const std::string& rstFile);
    AmFileList requestSetofAmFEntries(const std::string& rstFile);
    AmDataList requestSetofAmDEntries(const std::string& rstFile);
    AmProgList requestSetofAmPEntries(const std::string& rstFile);
    AmUserList requestSetofAmUEntries(const std::string& rstFile);
    void resetSetofAmSEntries(const std::string& rstFile, const AmServList& list);
    void resetSetofAmFEntries(const std::string& rstFile, const AmFileList& list);
    void resetSetofAmDEntries(const std::string& rstFile, const AmDataList& list);
    void resetSetofAmPEntries(const std::string& rstFile, const AmProgList& list);
    void resetSetofAmUEntries(const std::string& rstFile, const AmUserList& list);
    AmCCtlElem requestAmCEntry(const std::string& rstFile);
    AmNlssElem requestAmNlssEntry(const std::string& rstFile);
    void resetAmCEntry(const std::string& rstFile, const AmCCtlElem& element);
    void resetAmNlssEntry(const std::string& rstFile, const AmNlssElem& element);

    // Look-ups as DdmRstFile's: WvccNoDefaultServer when neither the alias nor
    // a default server gives a remote location.
    void requestCommitControlInfo(const std::string& rstFile, std::string& remoteLocation,
                                  std::string& lockLevel);
    void requestNlssTableInfo(const std::string& rstFile, std::string& remoteLocation);
    void requestRemLoc(const std::string& rstFile, const std::string& serverAlias, std::string& remoteLocation);
    void requestRfnRloc(const std::string& rstFile, const std::string& fileAlias, std::string& remoteFileName,
                        std::string& remoteLocation);
    void requestRdnRloc(const std::string& rstFile, const std::string& dataAreaAlias,
                        std::string& remoteDataAreaName, std::string& remoteLocation);
    void requestRpnRloc(const std::string& rstFile, const std::string& programAlias,
                        std::string& remoteProgramName, std::string& remoteLocation);
    void requestRunRloc(const std::string& rstFile, const std::string& userSpaceAlias,
                        std::string& remoteUserSpaceName, std::string& remoteLocation);

    // The manager's error indicator (never set: failures are exceptions).
    bool operator!() const { return error_; }
    operator void*() { return error_ ? nullptr : this; }
    operator const void*() const { return error_ ? nullptr : this; }

private:
    // The held file of that name, loaded first when it is not held yet.
    DdmRstFile& heldFile(const std::string& rstFile);

    std::map<std::string, DdmRstFile> files_;
    bool error_ = false;
};
