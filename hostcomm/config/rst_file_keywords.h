/*
 * Gives the reader and writer of RST alias files one spelling for each entry keyword, field name
 * and protocol value. An entry kind selects its opening keyword through a switch, while field
 * names and protocol values are plain constants.
 */
#pragma once
// The keywords of the RST alias file.
#include <array>
#include <string_view>

namespace hlx::alias {

// A new kind also needs a place in the array below, a case in entryKeyword and its keyword in the
// list behind EntryFileServers::holdsEntryKeyword, or the word reader would not see where its
// entries begin.
enum class EntryKind { kServer, kFile, kDataArea, kProgram, kUserSpace, kCommitmentControl, kNlssTable };

// Also the order in which an entry keyword text is classified and in which
// the kinds are written.
inline constexpr std::array<EntryKind, 7> kEntryKindsInTestOrder = {
    EntryKind::kServer,    EntryKind::kFile,   EntryKind::kDataArea,          EntryKind::kProgram,
    EntryKind::kUserSpace, EntryKind::kCommitmentControl, EntryKind::kNlssTable};

// The views refer to string literals, so they stay valid for the whole run. DEFINE_USER, which the
// word reader also accepts as an entry keyword, has no kind here.
constexpr std::string_view entryKeyword(EntryKind kind) {
    switch (kind) {
        case EntryKind::kServer: return "DEFINE_SERVER";
        case EntryKind::kFile: return "DEFINE_FILE";
        case EntryKind::kDataArea: return "DEFINE_DATAAREA";
        case EntryKind::kProgram: return "DEFINE_PROGRAM";
        case EntryKind::kUserSpace: return "DEFINE_USERSPACE";
        case EntryKind::kCommitmentControl: return "DEFINE_COMMITMENT_CONTROL";
        case EntryKind::kNlssTable: return "DEFINE_NLSS_TABLE";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

// The writer puts each field name directly before its bracketed value, as in
// SERVER_ALIAS_NAME(value).
inline constexpr const char* kServerAliasName = "SERVER_ALIAS_NAME";
inline constexpr const char* kRemoteLocationName = "REMOTE_LOCATION_NAME";
inline constexpr const char* kNetworkProtocol = "NETWORK_PROTOCOL";
inline constexpr const char* kText = "TEXT";
inline constexpr const char* kFileAliasName = "FILE_ALIAS_NAME";
inline constexpr const char* kRemoteFileName = "REMOTE_FILE_NAME";
inline constexpr const char* kDataAreaAliasName = "DATAAREA_ALIAS_NAME";
inline constexpr const char* kRemoteDataAreaName = "REMOTE_DATAAREA_NAME";
inline constexpr const char* kProgramAliasName = "PROGRAM_ALIAS_NAME";
inline constexpr const char* kRemoteProgramName = "REMOTE_PROGRAM_NAME";
inline constexpr const char* kUserSpaceAliasName = "USERSPACE_ALIAS_NAME";
inline constexpr const char* kRemoteUserSpaceName = "REMOTE_USERSPACE_NAME";
inline constexpr const char* kLockLevel = "LOCK_LEVEL";

inline constexpr const char* kProtocolSna = "*SNA";
// readTcpServerList spells this value as a literal of its own, so both must change together.
inline constexpr const char* kProtocolTcp = "*TCP";

// The server alias of a file that lives on the workstation itself.
inline constexpr const char* kClientServerAlias = "*CLIENT";

}  // namespace hlx::alias
