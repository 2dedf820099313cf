#pragma once
// The model of one RST alias file: the servers, files, data areas, programs
// and user spaces of one application with their remote names and locations,
// one commitment-control and one NLSS-table definition, and the default
// server (the first valid server of the file).
#include <cstdint>
#include <string>

#include "config/alias_elements.h"
#include "config/entry_file_servers.h"
#include "hlx4wvc9.h"

class HLX4WVC9_API DdmRstFile : public EntryFileServers {
public:
    // Stores the name and finds the file's path; loads nothing.
    explicit DdmRstFile(const std::string& fileName);
    DdmRstFile(const DdmRstFile&) = default;
    DdmRstFile& operator=(const DdmRstFile&) = default;
    ~DdmRstFile() override;

    // A name holding "/" is used as it is; otherwise the current directory,
    // then each folder of PATH, is searched (names in another letter case are
    // found). Without a hit: the current directory and the name.
    std::string locateInputFile() const override;
    // The current directory followed by "/"; "" when it cannot be read.
    static std::string getExePath();

    // Loads the file unless it is unchanged since the last load or save;
    // true when it was read.
    bool loadDataFromFile();
    // Reads the file. Raises WvccRstFileNotFound when it is missing. The
    // network protocols of its server entries are recorded, not applied:
    // networkSettings() (the caller applies them to the network type table).
    void load();
    // Writes the file (and its copies, see save()). Never creates it: raises
    // WvccRstFileNotFound when it is missing.
    void saveDataToFile();
    void save();

    // True when the file has not changed since its time was last recorded.
    // Both raise WvccRstFileNotFound when the file is missing.
    bool isRstFileUnchanged() const;
    void updateRstFileStatus();

    AmServList requestSetofAmSEntries() const { return servers_; }
    AmFileList requestSetofAmFEntries() const { return files_; }
    AmDataList requestSetofAmDEntries() const { return dataAreas_; }
    AmProgList requestSetofAmPEntries() const { return programs_; }
    AmUserList requestSetofAmUEntries() const { return userSpaces_; }
    void resetSetofAmSEntries(const AmServList& list) { servers_ = list; }
    void resetSetofAmFEntries(const AmFileList& list) { files_ = list; }
    void resetSetofAmDEntries(const AmDataList& list) { dataAreas_ = list; }
    void resetSetofAmPEntries(const AmProgList& list) { programs_ = list; }
    void resetSetofAmUEntries(const AmUserList& list) { userSpaces_ = list; }
    AmCCtlElem requestAmCEntry() const { return commitControl_; }
    AmNlssElem requestAmNlssEntry() const { return nlssTable_; }
    void resetAmCEntry(const AmCCtlElem& element) { commitControl_ = element; }
    void resetAmNlssEntry(const AmNlssElem& element) { nlssTable_ = element; }

    // Look-ups. An unknown server alias falls back to the default server;
    // without one, WvccNoDefaultServer is raised (message 122 logged). An
    // unknown object alias is its own remote name on the default server.
    void requestRemLoc(const std::string& serverAlias, std::string& remoteLocation) const;
    void requestRfnRloc(const std::string& fileAlias, std::string& remoteFileName,
                        std::string& remoteLocation) const;
    void requestRdnRloc(const std::string& dataAreaAlias, std::string& remoteDataAreaName,
                        std::string& remoteLocation) const;
    void requestRpnRloc(const std::string& programAlias, std::string& remoteProgramName,
                        std::string& remoteLocation) const;
    void requestRunRloc(const std::string& userSpaceAlias, std::string& remoteUserSpaceName,
                        std::string& remoteLocation) const;
    // Two empty strings (one) when the definition is not valid.
    void requestCommitControlInfo(std::string& remoteLocation, std::string& lockLevel) const;
    void requestNlssTableInfo(std::string& remoteLocation) const;

    // One DEFINE_SERVER entry's remote location and protocol keyword value
    // ("*TCP" or "*SNA"), in file order, every server entry (also one that
    // was not kept) as read by the last load.
    struct NetworkSetting {
        std::string remoteLocation;
        std::string protocol;
        bool operator==(const NetworkSetting&) const = default;
    };
    const std::vector<NetworkSetting>& networkSettings() const { return networkSettings_; }

    // Set when loading failed (read failure, an entry that could not be kept).
    bool hasError() const { return error_; }
    bool hasDefaultServer() const { return hasDefaultServer_; }
    const std::string& defaultRemoteLocation() const { return defaultRemoteLocation_; }
    const std::string& fileName() const { return fileName_; }
    const std::string& filePath() const { return filePath_; }

    // The file's entries in the written layout.
    std::string renderText() const;

    bool operator==(const DdmRstFile& other) const { return fileName_ == other.fileName_; }
    bool operator<(const DdmRstFile& other) const { return fileName_ < other.fileName_; }

private:
    std::int64_t currentModificationTime() const;
    void readEntries();
    void writeCopies(const std::string& content) const;

    template <typename Elem>
    void objectLookup(const std::vector<Elem>& list, const std::string& alias, bool clientFiles,
                      std::string& remoteName, std::string& remoteLocation) const;

    AmServList servers_;
    AmFileList files_;
    AmDataList dataAreas_;
    AmProgList programs_;
    AmUserList userSpaces_;
    AmCCtlElem commitControl_;
    AmNlssElem nlssTable_;
    std::vector<NetworkSetting> networkSettings_;
    bool error_ = false;
    bool hasDefaultServer_ = false;
    std::string defaultRemoteLocation_;
    std::string fileName_;
    std::string filePath_;
    std::int64_t recordedTime_ = 0;
};
