// Writing an RST alias file and its copies.
#include <utility>
#include <vector>

#include "base/configured_env.h"
#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "config/rst_file_keywords.h"
#include "hlx4wvc9_cpp.h"
#include "platform/file_system.h"
#include "platform/profile.h"

using namespace hlx::alias;

namespace {

// The registry key naming the shared test directory (value "Data"), a
// section of the profile.
constexpr const char* kSharedTestDirectorySection =
    "SOFTWARE\\Norvex\\Tessel Client Server for Halix\\Vantix for RPG\\SharedTestDirectory";

using Field = std::pair<const char*, const std::string*>;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A value written as KEYWORD(value) reads back as itself (up to runs of
// blanks) only when it holds no comment start, no entry keyword and no
// NETWORK_PROTOCOL (which would make any field a protocol field), and when
// the field's parentheses first balance at its own ")": the reader ends a
// field at the first word end where it has seen a ")" and as many ")" as "(".
bool readsBack(const std::string& value) {
    if (value.find("//") != std::string::npos || value.find(kNetworkProtocol) != std::string::npos ||
        EntryFileServers::holdsEntryKeyword(value))
        return false;
    long opens = 1;  // the field's own "("
    long closes = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '(') ++opens;
        if (value[i] == ')') ++closes;
        const bool wordEnds = i + 1 < value.size() && isBlank(value[i + 1]);
        if (wordEnds && closes > 0 && opens == closes) return false;
    }
    return opens == closes + 1;
}

void appendEntry(std::string& out, std::string_view keyword, const std::vector<Field>& fields) {
    const std::string indent(keyword.size() + 2, ' ');
    bool first = true;
    for (const auto& [name, value] : fields) {
        if (!readsBack(*value)) {
            const std::string text = "The value of " + std::string(name) + " in a " + std::string(keyword) +
                                     " entry cannot be written to the RST file: it would not read back "
                                     "(unbalanced parentheses, \"//\" or a DEFINE_ keyword).";
            HLX_RAISE(hlx::WvccException(text, hlx::msg::kRstFileNotProcessed));
        }
        out += first ? std::string(keyword) + "  " : indent;
        out += name;
        out += '(';
        out += *value;
        out += ")\n";
        first = false;
    }
    out += '\n';
}

template <typename Elem>
void appendObjects(std::string& out, EntryKind kind, const std::vector<Elem>& list, const char* aliasField,
                   const char* remoteField) {
    for (const auto& e : list)
        appendEntry(out, entryKeyword(kind),
                    {{aliasField, &e.alias}, {remoteField, &e.remoteName}, {kServerAliasName, &e.serverAlias},
                     {kText, &e.text}});
}

// Writes `content` over `path` when a file of that name (in any letter case)
// is there already.
void replaceExistingCopy(const std::string& path, const std::string& content) {
    const std::string existing = hlx::platform::resolveCaseInsensitive(path);
    if (!hlx::platform::fileExists(existing)) return;
    if (int rc = hlx::platform::saveFile(existing, content, false); rc != 0)
        hlx::diag::errorLog().writeLine("The RST file copy " + existing +
                                        " could not be written (error " + std::to_string(rc) + ").");
}

}  // namespace

std::string DdmRstFile::renderText() const {
    std::string out;
    for (const auto& s : servers_)
        appendEntry(out, entryKeyword(EntryKind::kServer),
                    {{kServerAliasName, &s.serverAlias}, {kRemoteLocationName, &s.remoteLocation},
                     {kNetworkProtocol, &s.networkProtocol}, {kText, &s.text}});
    appendObjects(out, EntryKind::kFile, files_, kFileAliasName, kRemoteFileName);
    appendObjects(out, EntryKind::kDataArea, dataAreas_, kDataAreaAliasName, kRemoteDataAreaName);
    appendObjects(out, EntryKind::kProgram, programs_, kProgramAliasName, kRemoteProgramName);
    appendObjects(out, EntryKind::kUserSpace, userSpaces_, kUserSpaceAliasName, kRemoteUserSpaceName);
    if (commitControl_.isValid())
        appendEntry(out, entryKeyword(EntryKind::kCommitmentControl),
                    {{kServerAliasName, &commitControl_.serverAlias},
                     {kLockLevel, &commitControl_.lockLevel},
                     {kText, &commitControl_.text}});
    if (nlssTable_.isValid())
        appendEntry(out, entryKeyword(EntryKind::kNlssTable),
                    {{kServerAliasName, &nlssTable_.serverAlias}, {kText, &nlssTable_.text}});
    return out;
}

void DdmRstFile::saveDataToFile() { save(); }

void DdmRstFile::save() {
    if (error_ || lastLoadIncomplete()) {
        // What is held is not the whole file: writing it would lose the rest.
        hlx::diag::errorLog().logMessage(hlx::msg::kRstFileNotSaved, {filePath_});
        HLX_RAISE(hlx::WvccException(hlx::diag::messageText(hlx::msg::kRstFileNotSaved, {filePath_}),
                                     hlx::msg::kRstFileNotSaved));
    }
    updateRstFileStatus();
    // Rendered in full before anything is written: a value that cannot be
    // written leaves the file as it was.
    const std::string content = renderText();
    if (int rc = hlx::platform::saveFile(filePath_, content, false); rc != 0) {
        hlx::diag::errorLog().logMessage(hlx::msg::kRstFileNotProcessed);
        HLX_RAISE(hlx::WvccException("The RST file " + filePath_ + " could not be written (error " +
                                         std::to_string(rc) + ").",
                                     hlx::msg::kRstFileNotProcessed));
    }
    writeCopies(content);
}

void DdmRstFile::writeCopies(const std::string& content) const {
    const std::string quilDir = hlx::configuredEnv("QUILDIR");
    if (quilDir.empty()) return;
    const std::string name = hlx::platform::baseName(filePath_);
    std::string folder = hlx::platform::directoryOf(filePath_);
    if (folder.empty()) folder = ".";
    replaceExistingCopy(hlx::platform::joinPath(hlx::platform::joinPath(folder, "RT_WIN32"), name), content);
    replaceExistingCopy(hlx::platform::joinPath(hlx::platform::joinPath(folder, "RT_JAVA"), name), content);
    replaceExistingCopy(hlx::platform::joinPath(hlx::platform::joinPath(quilDir, "TEST"), name), content);
    if (auto shared = hlx::platform::readProfileValue(kSharedTestDirectorySection, "Data"); shared && !shared->empty())
        replaceExistingCopy(hlx::platform::joinPath(*shared, name), content);
}
