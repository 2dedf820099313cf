/*
 * hlx4wvc9_cpp.h - the C++ interface of libHLX4WVC9.so, beside its C
 * interface (hlx4wvc9.h, included): the functions that return a std::string
 * and the exported classes - the RST alias files (DdmRstFile, AliasManager
 * and the reader of entry files they build on, EntryFileServers), the logon
 * security manager (SecurityManager) and the registry of the library's
 * process-wide objects (DdmGlobal).
 *
 * Member functions raise the library's exceptions (hlx::WvccException and
 * its kinds); only the C functions never throw. The threads of hlx4wvc9.h
 * hold here too: AliasManager, SecurityManager and DdmGlobal guard what the
 * process shares and may be used from several threads at once; a DdmRstFile
 * or EntryFileServers object of the caller's own is used by one thread at a
 * time.
 */
#ifndef HLX4WVC9_CPP_H
#define HLX4WVC9_CPP_H

#ifndef __cplusplus
#error "hlx4wvc9_cpp.h is a C++ header; C programs include hlx4wvc9.h"
#endif

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hlx4wvc9.h"

// ---- Functions returning a string ------------------------------------------
// Each has a C form in hlx4wvc9.h that copies into a buffer (..._Text).

// The host names of the TCP server table FVDCTCP.TXT, separated by one
// blank, each registered as TCP/IP; "" when the table is missing.
HLX4WVC9_API std::string WVCC_Get_TCP_Server_List();

// The configured value of `name`: the profile section
// "Norvex\Tessel Client Server for Halix\Environment" first, then the
// environment; trailing ";", "/" and "\" removed; "" when unset.
HLX4WVC9_API std::string WVCR_getEnv(const std::string& name);

// The SNA partner systems the node software is configured for, separated by
// one blank, each registered as SNA; "" when none is found. The search runs
// once per process (it may start the SNA node with "csstart"); later calls
// return the same list.
HLX4WVC9_API std::string WVCR_getPluList();

// ---- Alias elements --------------------------------------------------------

// The elements of an RST alias file, one plain record of strings per entry
// kind. The first field of the list kinds is the element's key in its list;
// keys compare exactly.

struct AmServElem {
    std::string networkProtocol = "*SNA";  // "*SNA" or "*TCP"
    std::string serverAlias;
    std::string remoteLocation;
    std::string text;

    bool isValid() const { return !serverAlias.empty() && !remoteLocation.empty(); }
    const std::string& key() const { return serverAlias; }
    bool operator==(const AmServElem&) const = default;
};

// File, data area, program and user space entries share one shape.
struct AmObjectElem {
    std::string alias;
    std::string remoteName;
    std::string serverAlias;
    std::string text;

    bool isValid() const { return !alias.empty() && !remoteName.empty() && !serverAlias.empty(); }
    const std::string& key() const { return alias; }
    bool operator==(const AmObjectElem&) const = default;
};

struct AmFileElem : AmObjectElem {};
struct AmDataElem : AmObjectElem {};
struct AmProgElem : AmObjectElem {};
struct AmUserElem : AmObjectElem {};

struct AmCCtlElem {
    std::string serverAlias;
    std::string lockLevel;
    std::string text;

    bool isValid() const { return !serverAlias.empty() && !lockLevel.empty(); }
    bool operator==(const AmCCtlElem&) const = default;
};

struct AmNlssElem {
    std::string serverAlias;
    std::string text;

    bool isValid() const { return !serverAlias.empty(); }
    bool operator==(const AmNlssElem&) const = default;
};

// The ordered lists of one file, each without two elements of the same key.
using AmServList = std::vector<AmServElem>;
using AmFileList = std::vector<AmFileElem>;
using AmDataList = std::vector<AmDataElem>;
using AmProgList = std::vector<AmProgElem>;
using AmUserList = std::vector<AmUserElem>;

// ---- EntryFileServers ------------------------------------------------------

// The reader of the library's keyword/value configuration files (the RST alias
// file and the logon file). A file is a list of blank-separated words; "//"
// starts a comment that runs to the line end. An entry opens with a DEFINE_
// keyword and holds fields of the form KEYWORD(value); a value may span
// several words and lines, and comes back with its words joined by single
// blanks. Derived classes name the file and interpret the entries.
//
// Typical use:
//   if (reader.loadInputFile() == 0) { ...read failure... }
//   for (auto kw = reader.getNextEntryKeyword(); !kw.empty(); kw = reader.getNextEntryKeyword())
//       for (auto f = reader.getNextValueField(); !f.empty(); f = reader.getNextValueField())
//           use(kw, f, EntryFileServers::getNextValue(f));


class HLX4WVC9_API EntryFileServers {
public:
    EntryFileServers() = default;
    // Copies the word list; the copy has a cursor of its own on the same word.
    EntryFileServers(const EntryFileServers& other) = default;
    EntryFileServers& operator=(const EntryFileServers& other) = default;
    virtual ~EntryFileServers();

    // Full path of the file to read; "" when there is none.
    virtual std::string locateInputFile() const = 0;

    // Reads the file into the word list and puts the cursor on the first word.
    // Returns 0 only after a read failure (message 106; the words read so far
    // are kept), 1 otherwise. A missing file returns 1 silently; an empty path
    // (messages 193, 104) or a file that cannot be opened (103, 104) returns 1
    // and leaves the word list as it was.
    int loadInputFile();
    // True when the last loadInputFile met a file it could not open or read
    // to its end: the words do not stand for the whole file, so a derived
    // class must not save over it.
    bool lastLoadIncomplete() const { return loadIncomplete_; }

    // The next entry keyword, together with any stray words in front of it
    // (joined by blanks); "" at the end of the file.
    std::string getNextEntryKeyword();

    // The next field of the current entry, its words joined by single blanks;
    // "" when the entry ends (the cursor then rests on the next keyword) or
    // when the file ends inside an unbalanced field (the field is dropped).
    std::string getNextValueField();

    // The text between the field's first "(" and last ")", without leading
    // and trailing blanks; "" when there is no such pair.
    static std::string getNextValue(const std::string& field);

    // True when `text` contains one of the eight DEFINE_ entry keywords.
    static bool holdsEntryKeyword(const std::string& text);

protected:
    const std::vector<std::string>& words() const { return words_; }

    // loadInputFile for a file that holds credentials: it is read only when
    // no one but its owner can change it - a plain file of the process's
    // user that neither its group nor others may write, reached through
    // symbolic links of the user alone, checked on the descriptor it is read
    // through. Another file is not read (message 710 says why), the word list
    // is left as it was and the load counts as incomplete; the return is 1,
    // as for a missing file. A file that passes but that others may read is
    // read and made readable by its owner alone (message 711; 712 when its
    // mode cannot be changed).
    int loadPrivateInputFile();

private:
    int loadFile(bool holdsCredentials);

    std::vector<std::string> words_;
    std::size_t cursor_ = 0;  // index into words_; words_.size() is past the end
    bool loadIncomplete_ = false;
};

// ---- DdmRstFile ------------------------------------------------------------

// The model of one RST alias file: the servers, files, data areas, programs
// and user spaces of one application with their remote names and locations,
// one commitment-control and one NLSS-table definition, and the default
// server (the first valid server of the file).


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
    // WvccRstFileNotFound when it is missing. A symbolic link is followed
    // (the target is written, the link stays); in a folder that forbids new
    // files an existing file is rewritten in place, carefully. Refuses
    // (WvccException 705, the file left as it is) when the last load could
    // not open or read the whole file.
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

// ---- AliasManager ----------------------------------------------------------

// The process-wide entry point of alias look-ups (DdmGlobal::aliasMgr()). It
// holds each RST file it was asked about, loaded on first use and kept for the
// life of the process; only loadRstFile reads a held file again, and only when
// it changed on disk. Every operation takes the RST file name first; a name
// without an extension gets ".RST". One file is one held object whatever
// letter case its name is given in ("APP", "app" and "App.rst" are one).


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

// ---- SMelement -------------------------------------------------------------

// One logon entry: the credentials of one remote location.

struct SMelement {
    std::string remoteLocation;  // the key; compared exactly
    std::string userId;
    std::string password;        // clear text in memory, never in the file
    std::string text;            // free description (TEXT keyword)
    // True when the file entry had no REMOTE_LOGON_PASSWORD field, or one
    // that could not be read: written back without one (an unread value is
    // written back as it was), and a blank password makes the manager prompt.
    bool passwordNotStored = true;

    bool isValid() const { return !userId.empty() && !remoteLocation.empty(); }
};

// ---- SecurityManager -------------------------------------------------------

// The logon security manager: the user ID and password to present to each
// remote location. It reads them from the logon file FVDCSEC.TXT (current or
// old password form), prompts when they are missing or were rejected, keeps
// the credentials each thread used last, and writes the file back
// on request (always in the current form, owner-only). One manager per
// process, through DdmGlobal::securMgr().
//
// The logon file is trusted only when no one but the user can change it (see
// EntryFileServers::loadPrivateInputFile): a plain file of the process's user
// that neither its group nor others may write, reached through symbolic links
// of the user alone, checked on the descriptor it is read through. Another is
// neither read (message 710: the manager starts without entries and prompts
// as if there were no file) nor saved over (message 713). One that others may
// only read is read and made 0600 (message 711).


class HLX4WVC9_API SecurityManager : public EntryFileServers {
public:
    // Reads the logon file; see operator! for a file that could not be read.
    SecurityManager();
    ~SecurityManager() override;

    // FVDCSEC.TXT in the common directory.
    std::string locateInputFile() const override;

    // Of the working list; "" when the location has no entry.
    std::string getUsrId(std::string remoteLocation) const;
    std::string getPwd(std::string remoteLocation) const;

    // Credentials for a first logon, from the current credentials, the
    // working list or a prompt. Raises hlx::DdmSmgrLogonCancel (129) when
    // the user cancels.
    void RequestUidPwd(std::string remoteLocation, std::string& userId, std::string& password);
    // Credentials after the host rejected `userId`: always prompts. Raises
    // hlx::DdmSmgrLogonCancel (129) when the user cancels.
    void retryRequestUidPwd(std::string remoteLocation, std::string& userId, std::string& password);
    // Gives up the logon to `remoteLocation` after the host refused
    // `refusals` sign-ons in a row within one call (the run-time allows 3):
    // the refused password is forgotten - the current credentials are
    // cleared and the working list's entry keeps its user ID without a
    // password - so that the next call prompts instead of presenting it
    // again; logs message 714 and raises hlx::DdmSmgrLogonCancel, as a
    // cancelled prompt does (return code 10 of WVCR_Open and the WVCC_ calls).
    [[noreturn]] void giveUpLogon(std::string remoteLocation, int refusals);
    // Adds an entry when the location has none; an existing one stays.
    void setUserPwd(std::string remoteLocation, std::string userId, std::string password);
    // Sets the entry of the location in the working list, replacing one it
    // has; the calling thread's current credentials for that location are
    // dropped, so that its next sign-on presents these. Without a password
    // (nullptr) the entry has the user ID alone and the next sign-on
    // prompts for the password, the user ID filled in.
    void replaceUserPwd(std::string remoteLocation, std::string userId, const std::string* password);
    // Puts the working list's entry of the location into the saved list
    // (replacing the one there) and writes the logon file as save() does.
    // False when the location has no entry in the working list or save()
    // fails.
    bool saveEntry(const std::string& remoteLocation);
    // Removes the location's entry from both lists and writes the logon
    // file as save() does when the saved list had one. False when save()
    // fails; `found` tells whether either list had an entry.
    bool removeEntry(const std::string& remoteLocation, bool& found);

    // The saved list: what save() writes.
    std::vector<SMelement> requestSetofEntries() const;
    void resetSetofEntries(std::vector<SMelement> entries);
    // Writes the saved list to the logon file through a new file that
    // replaces the old one when complete (a symbolic link is followed; in a
    // folder that forbids new files the file is rewritten in place,
    // carefully); mode 0600. False when it cannot be written (message 702),
    // and without writing anything when the file is one that others can
    // change (message 713, with the reason) or could not be opened or read to
    // its end when it was loaded (message 704).
    bool save();
    bool saveLogonFile();

    // The credentials the calling thread used last, shared by every manager
    // of the process (each thread signs on with its own, so that one thread's
    // sign-on never presents another's password).
    static std::string getCurrUid();
    static std::string getCurrPwd();
    static std::string getCurrRmtLoc();
    static void setCurrUid(std::string userId);
    static void setCurrPwd(std::string password);
    static void setCurrRmtLoc(std::string remoteLocation);

    // The error indicator: non-zero when the file could not be read or an
    // entry could not be stored.
    int operator!() const { return error_ ? 1 : 0; }
    operator void*() const { return reinterpret_cast<void*>(static_cast<std::size_t>(error_)); }
    operator const void*() const { return reinterpret_cast<const void*>(static_cast<std::size_t>(error_)); }

    // The password encodings (they use no state of the manager).
    static std::string RIRScramble(std::string clear);
    static std::string RIRDescramble(std::string scrambled);
    static unsigned encode(const unsigned char* keyA, const unsigned char* keyB, const unsigned char* in,
                           unsigned char* out, unsigned length);
    static unsigned decode(const unsigned char* keyA, const unsigned char* keyB, const unsigned char* in,
                           unsigned char* out, unsigned length);
    // REQUIRES: record holds 137 bytes. Raises hlx::WvccException for a
    // password longer than 128 bytes.
    static void encodePassword(std::string clear, unsigned char* record);
    // REQUIRES: record holds 137 bytes, password at least 129.
    static void decodePassword(const unsigned char* record, char* password);
    static std::string convertToStr(const unsigned char* bytes, std::size_t count);
    static void convertToHex(std::string digits, unsigned char* out, std::size_t count);
    static int convertToIntFromHex(std::string digit);
    static std::string NewScramble(std::string clear);
    static std::string NewDescramble(std::string text);

private:
    void readEntries();
    SMelement* find(const std::string& remoteLocation);
    const SMelement* find(const std::string& remoteLocation) const;
    // Appends to the working list; false (messages 111, 112) when it cannot.
    bool storePromptedEntry(SMelement entry);
    [[noreturn]] void cancelled();

    std::vector<SMelement> working_;
    std::vector<SMelement> saved_;
    // Stored password values that could not be read, by remote location:
    // written back unchanged for an entry still without a password.
    std::map<std::string, std::string> unreadablePasswords_;
    bool error_ = false;
};

// ---- DdmGlobal -------------------------------------------------------------

// The process-wide registry of the library's objects, each created on first
// use and kept until process end (or until the last user of the library's
// global state lets go). The types of the run-time's own objects stay
// opaque here.
namespace hlx {
class NetworkTypeTable;
class CcsidConverter;
namespace diag {
class ErrorLog;
}
}  // namespace hlx

class HLX4WVC9_API DdmGlobal {
public:
    // The alias manager, created on the first call.
    static AliasManager& aliasMgr();
    static hlx::diag::ErrorLog& errorLog();
    static hlx::NetworkTypeTable& networkTable();
    // The calling thread's conversion service, over the process's
    // conversion library; created on first use (DdmTranslationFailure when
    // no conversion library can be loaded).
    static hlx::CcsidConverter& ccsidConverter();

    // The logon security manager. Created on first use; created anew, reading
    // the logon file again, when the file's modification time has changed
    // since (the current credentials survive that) - by another's write, not
    // by a save of the manager's own.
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

#endif /* HLX4WVC9_CPP_H */
