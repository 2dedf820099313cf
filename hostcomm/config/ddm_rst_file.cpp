/*
 * Reads an RST file into lists of server, file, data area, program and user space entries plus two
 * single entries, and answers alias look-ups from them. The constructor settles the path; load
 * then records the file's time, clears the lists and has readEntries sort each entry's fields into
 * an EntrySlots and from there into its element. Every look-up of a location ends in
 * requestRemLoc, which falls back on the default server, the first server entry stored. Missing
 * files and a missing default server raise exceptions, while a failed read or lack of memory is
 * logged and kept in error_.
 */
#include "hlx4wvc9_cpp.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <optional>
#include <unordered_set>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "config/rst_file_keywords.h"
#include "config/rst_file_name.h"
#include "platform/file_system.h"

using namespace hlx::alias;

namespace {

// The values of one entry's fields, by slot.
struct EntrySlots {
    // A server entry that names no protocol keeps this one, the same default as in AmServElem.
    std::string protocol = kProtocolSna;
    std::string serverAlias, remoteLocation, text;
    // One set of slots serves all entry kinds; readEntries takes only those its kind needs, so a
    // field that belongs to another kind is stored and then ignored.
    std::string fileAlias, remoteFile, dataAreaAlias, remoteDataArea;
    std::string programAlias, remoteProgram, userSpaceAlias, remoteUserSpace;
    std::string lockLevel;

    void store(const std::string& field, const std::string& value);
};

void EntrySlots::store(const std::string& field, const std::string& value) {
    if (field.find(kNetworkProtocol) != std::string::npos) {
        // The value is compared in upper case, so "*tcp" is stored as "*TCP". Any other value
        // leaves the protocol as it was. The unsigned char parameter matters because toupper is
        // undefined for negative values.
        std::string upper = value;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (upper == kProtocolTcp || upper == kProtocolSna) protocol = upper;
        return;
    }
    const std::pair<const char*, std::string*> slots[] = {
        {kServerAliasName, &serverAlias},       {kRemoteLocationName, &remoteLocation},
        {kText, &text},                         {kFileAliasName, &fileAlias},
        {kRemoteFileName, &remoteFile},         {kDataAreaAliasName, &dataAreaAlias},
        {kRemoteDataAreaName, &remoteDataArea}, {kProgramAliasName, &programAlias},
        {kRemoteProgramName, &remoteProgram},   {kUserSpaceAliasName, &userSpaceAlias},
        {kRemoteUserSpaceName, &remoteUserSpace}, {kLockLevel, &lockLevel}};
    // The first keyword that the field text starts with wins, so a keyword that is the beginning
    // of another has to stand after it in the table. A repeated field overwrites the earlier
    // value, and an unknown field is dropped silently.
    for (const auto& [keyword, slot] : slots) {
        if (field.rfind(keyword, 0) == 0) {
            *slot = value;
            return;
        }
    }
}

// The kind of an entry keyword text: the first kind whose keyword it holds.
std::optional<EntryKind> kindOf(const std::string& keywordText) {
    // The match is by containment, so the order of the kinds counts: a keyword contained in
    // another one must be tested after it.
    for (const EntryKind kind : kEntryKindsInTestOrder)
        if (keywordText.find(entryKeyword(kind)) != std::string::npos) return kind;
    return std::nullopt;
}

// The four object kinds differ only in the slots that give the alias and the remote name, so the
// caller passes those two; server alias and text come from the common slots.
template <typename Elem>
Elem objectElement(const std::string& alias, const std::string& remoteName, const EntrySlots& slots) {
    Elem element;
    element.alias = alias;
    element.remoteName = remoteName;
    element.serverAlias = slots.serverAlias;
    element.text = slots.text;
    return element;
}

// The log line and the exception carry the same message number and file name.
[[noreturn]] void raiseFileNotFound(const std::string& fileName) {
    hlx::diag::errorLog().logMessage(hlx::msg::kRstFileNotFound, {fileName});
    HLX_RAISE(hlx::WvccRstFileNotFound(hlx::diag::messageText(hlx::msg::kRstFileNotFound, {fileName}), hlx::msg::kRstFileNotFound));
}

// Appends `element` unless its key is taken (message 195). False when the
// list cannot grow.
template <typename Elem>
bool appendUnique(std::vector<Elem>& list, std::unordered_set<std::string>& keys, const Elem& element,
                  bool& appended) {
    appended = false;
    try {
        // The first entry of a key wins. With two entries for alias ORDERS, the second is logged
        // and dropped, and the result is still true with `appended` false, so reading goes on.
        if (!keys.insert(element.key()).second) {
            hlx::diag::errorLog().logMessage(hlx::msg::kDuplicateAlias, {element.key()});
            return true;
        }
        list.push_back(element);
        appended = true;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

// A name with a "/" is taken as a path; a bare name is searched for. If the search finds nothing,
// the path becomes the current directory plus the name, and a missing file shows up only when its
// time is first asked for.
DdmRstFile::DdmRstFile(const std::string& fileName) : fileName_(fileName) {
    if (fileName_.find('/') != std::string::npos) {
        filePath_ = hlx::platform::resolveCaseInsensitive(fileName_);
    } else {
        filePath_ = searchCurrentDirectoryAndPath(fileName_);
        if (filePath_.empty()) filePath_ = getExePath() + fileName_;
    }
}

DdmRstFile::~DdmRstFile() = default;

std::string DdmRstFile::locateInputFile() const { return filePath_; }

std::string DdmRstFile::getExePath() {
    // The result is the current directory with exactly one "/" added where needed: "/home/u" gives
    // "/home/u/", while "/" stays "/". Without a current directory it is empty, and the
    // constructor is left with the bare name.
    if (auto current = hlx::platform::currentDirectory())
        return current->empty() || current->back() != '/' ? *current + "/" : *current;
    auto& log = hlx::diag::errorLog();
    log.logMessage(hlx::msg::kSystemFunctionFailed, {"DosQueryModuleName"});
    log.logMessage(hlx::msg::kRstFileNotProcessed);
    return {};
}

// A missing file and a time that cannot be read both raise the same exception, so callers always
// get a real time.
std::int64_t DdmRstFile::currentModificationTime() const {
    auto time = hlx::platform::fileExists(filePath_) ? hlx::platform::modificationTime(filePath_)
                                                      : std::nullopt;
    if (!time) raiseFileNotFound(fileName_);
    return *time;
}

// Only a newer time on disk counts as a change: with 500 recorded, 500 means unchanged and 501
// leads to a reload.
bool DdmRstFile::isRstFileUnchanged() const { return recordedTime_ >= currentModificationTime(); }

void DdmRstFile::updateRstFileStatus() { recordedTime_ = currentModificationTime(); }

bool DdmRstFile::loadDataFromFile() {
    if (isRstFileUnchanged()) return false;
    load();
    return true;
}

void DdmRstFile::load() {
    // This must come first. It raises for a missing file before anything is cleared, so the
    // earlier entries survive. Because the time is taken before reading, a write that happens
    // during the read with a later time is picked up by the next loadDataFromFile.
    updateRstFileStatus();
    hasDefaultServer_ = false;
    defaultRemoteLocation_.clear();
    servers_.clear();
    files_.clear();
    dataAreas_.clear();
    programs_.clear();
    userSpaces_.clear();
    networkSettings_.clear();
    error_ = false;

    // A result of 0 counts as a failed read: the lists stay empty and error_ is set, but no
    // exception is raised.
    if (loadInputFile() == 0) {
        auto& log = hlx::diag::errorLog();
        log.logMessage(hlx::msg::kRstFileNotRead);
        log.logMessage(hlx::msg::kRstFileNotProcessed);
        error_ = true;
        return;
    }
    readEntries();
}

void DdmRstFile::readEntries() {
    auto& log = hlx::diag::errorLog();
    // The key sets live only for this one reading; each goes with one list and spares a search of
    // that list for every entry.
    std::unordered_set<std::string> serverKeys, fileKeys, dataKeys, programKeys, userKeys;
    for (auto keyword = getNextEntryKeyword(); !keyword.empty(); keyword = getNextEntryKeyword()) {
        const auto kind = kindOf(keyword);
        EntrySlots slots;
        // An empty field name ends the entry. The fields are read even when the kind is unknown,
        // so that the next keyword is looked for after this entry and not inside it.
        for (auto field = getNextValueField(); !field.empty(); field = getNextValueField())
            slots.store(field, getNextValue(field));
        if (!kind) {
            log.logMessage(hlx::msg::kRstUnknownKeyword);
            continue;
        }

        // `valid` false means a required field is missing, `appended` that the entry is new in its
        // list, and `stored` false that memory ran out. An incomplete entry leaves `stored` true,
        // so it is logged and reading goes on.
        bool valid = false;
        bool appended = false;
        bool stored = true;
        switch (*kind) {
            case EntryKind::kServer: {
                AmServElem server{slots.protocol, slots.serverAlias, slots.remoteLocation, slots.text};
                // The protocol setting is recorded ahead of the tests for completeness and
                // duplicates, so a server entry that does not reach the list still contributes
                // one.
                networkSettings_.push_back({server.remoteLocation, server.networkProtocol});
                valid = server.isValid();
                if (valid) stored = appendUnique(servers_, serverKeys, server, appended);
                // The test is on `appended` because `stored` is true for duplicates and incomplete
                // entries too. If the first server entry lacks its remote location and the second
                // is complete, the second becomes the default.
                if (appended && !hasDefaultServer_) {
                    hasDefaultServer_ = true;
                    defaultRemoteLocation_ = server.remoteLocation;
                }
                break;
            }
            case EntryKind::kFile: {
                auto file = objectElement<AmFileElem>(slots.fileAlias, slots.remoteFile, slots);
                valid = file.isValid();
                if (valid) stored = appendUnique(files_, fileKeys, file, appended);
                break;
            }
            case EntryKind::kDataArea: {
                auto area = objectElement<AmDataElem>(slots.dataAreaAlias, slots.remoteDataArea, slots);
                valid = area.isValid();
                if (valid) stored = appendUnique(dataAreas_, dataKeys, area, appended);
                break;
            }
            case EntryKind::kProgram: {
                auto program = objectElement<AmProgElem>(slots.programAlias, slots.remoteProgram, slots);
                valid = program.isValid();
                if (valid) stored = appendUnique(programs_, programKeys, program, appended);
                break;
            }
            case EntryKind::kUserSpace: {
                auto space = objectElement<AmUserElem>(slots.userSpaceAlias, slots.remoteUserSpace, slots);
                valid = space.isValid();
                if (valid) stored = appendUnique(userSpaces_, userKeys, space, appended);
                break;
            }
            case EntryKind::kCommitmentControl:
                // There is a single commitment control entry, so a later one in the file replaces
                // an earlier one; the NLSS table entry below works the same way.
                commitControl_ = AmCCtlElem{slots.serverAlias, slots.lockLevel, slots.text};
                valid = commitControl_.isValid();
                break;
            case EntryKind::kNlssTable:
                nlssTable_ = AmNlssElem{slots.serverAlias, slots.text};
                valid = nlssTable_.isValid();
                break;
        }
        if (!valid) log.logMessage(hlx::msg::kRstEntryIncomplete);
        // Lack of memory ends the reading. The entries stored so far remain usable, and error_
        // shows that the set is not complete.
        if (!stored) {
            log.logMessage(hlx::msg::kRstEntryNotStored);
            error_ = true;
            return;
        }
    }
}

// Server aliases compare exactly. An alias that is not listed is treated like an empty one and
// gets the default location. When this raises, `remoteLocation` has not been changed.
void DdmRstFile::requestRemLoc(const std::string& serverAlias, std::string& remoteLocation) const {
    for (const auto& server : servers_) {
        if (server.serverAlias == serverAlias) {
            remoteLocation = server.remoteLocation;
            return;
        }
    }
    if (!hasDefaultServer_) {
        hlx::diag::errorLog().logMessage(hlx::msg::kNoDefaultServer);
        HLX_RAISE(hlx::WvccNoDefaultServer(hlx::diag::messageText(hlx::msg::kNoDefaultServer), hlx::msg::kNoDefaultServer));
    }
    remoteLocation = defaultRemoteLocation_;
}

template <typename Elem>
void DdmRstFile::objectLookup(const std::vector<Elem>& list, const std::string& alias, bool clientFiles,
                              std::string& remoteName, std::string& remoteLocation) const {
    for (const auto& element : list) {
        if (element.alias != alias) continue;
        // For files, the client's own server alias is returned as the location without a look-up
        // among the servers, so it works even with no server entry at all.
        if (clientFiles && element.serverAlias == kClientServerAlias) {
            remoteName = element.remoteName;
            remoteLocation = kClientServerAlias;
            return;
        }
        // The location goes to a local first: if requestRemLoc raises, neither of the caller's
        // strings has been changed.
        std::string location;
        requestRemLoc(element.serverAlias, location);
        remoteName = element.remoteName;
        remoteLocation = location;
        return;
    }
    // An alias of no entry names the host object itself, on the default server.
    std::string location;
    // Server entries read from the file have a non-empty alias, so the empty one matches none of
    // them and leads to the default server, or to the exception when there is none.
    requestRemLoc(std::string(), location);
    remoteName = alias;
    remoteLocation = location;
}

void DdmRstFile::requestRfnRloc(const std::string& fileAlias, std::string& remoteFileName,
                                std::string& remoteLocation) const {
    // Only the file look-up passes true and so accepts the client as a location; the other three
    // kinds resolve every server alias through requestRemLoc.
    objectLookup(files_, fileAlias, true, remoteFileName, remoteLocation);
}

void DdmRstFile::requestRdnRloc(const std::string& dataAreaAlias, std::string& remoteDataAreaName,
                                std::string& remoteLocation) const {
    objectLookup(dataAreas_, dataAreaAlias, false, remoteDataAreaName, remoteLocation);
}

void DdmRstFile::requestRpnRloc(const std::string& programAlias, std::string& remoteProgramName,
                                std::string& remoteLocation) const {
    objectLookup(programs_, programAlias, false, remoteProgramName, remoteLocation);
}

void DdmRstFile::requestRunRloc(const std::string& userSpaceAlias, std::string& remoteUserSpaceName,
                                std::string& remoteLocation) const {
    objectLookup(userSpaces_, userSpaceAlias, false, remoteUserSpaceName, remoteLocation);
}

void DdmRstFile::requestCommitControlInfo(std::string& remoteLocation, std::string& lockLevel) const {
    // Without a complete entry both results are empty and nothing is raised, so callers have to
    // test for an empty location. With one, an unlisted server alias still falls back on the
    // default server.
    if (!commitControl_.isValid()) {
        remoteLocation.clear();
        lockLevel.clear();
        return;
    }
    std::string location;
    requestRemLoc(commitControl_.serverAlias, location);
    remoteLocation = location;
    lockLevel = commitControl_.lockLevel;
}

void DdmRstFile::requestNlssTableInfo(std::string& remoteLocation) const {
    // As with commitment control, an absent entry gives an empty location, not an exception.
    if (!nlssTable_.isValid()) {
        remoteLocation.clear();
        return;
    }
    std::string location;
    requestRemLoc(nlssTable_.serverAlias, location);
    remoteLocation = location;
}
