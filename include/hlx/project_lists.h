// hlx/project_lists.h - the project lists of the workstation tools: the host
// program QVDEPAPI that lists the projects of the host's application
// development manager, the groups of a project and the parts of a group (from
// the files QALYPROJS, QALYGROUPS and QALYPARTS in QUSRSYS), the layout of its
// entries, and the name filter a client applies to a part list.
//
// Written down once for the host simulator (halixsim) and the project's C++
// client, so that what the host program writes is what the client reads.
// Where the client's side leaves the host a choice, the choice is made here,
// with its reason. Header-only C++; it links nothing and is not part of a
// deliverable's C interface. Offsets are 0-based; integers 4-byte big-endian;
// characters in the job's CCSID, blank-padded.
#ifndef HLX_PROJECT_LISTS_H
#define HLX_PROJECT_LISTS_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hlx/host_lists.h"
#include "hlx/source_transfer.h"

namespace hlx::projectlists {

// Called as "*LIBL/QVDEPAPI" (library ZIZI) with two parameters: the request
// block of the tools' programs (hlx/tool_programs.h; C++ names in
// hlx/source_transfer.h, toolrequest) and a
// data block of kDataBlock bytes, both input-output.
inline constexpr char kProgram[] = HLX_TOOL_QVDEPAPI;
inline constexpr char kProgramLibrary[] = HLX_TOOL_PROJECT_LIBRARY;
inline constexpr char kLibrary[] = "QUSRSYS";
inline constexpr char kProjectFile[] = "QALYPROJS";
inline constexpr char kGroupFile[] = "QALYGROUPS";
inline constexpr char kPartFile[] = "QALYPARTS";
inline constexpr std::size_t kDataBlock = HLX_TOOL_DATA_BLOCK_MAX;

// Request types.
inline constexpr std::uint16_t kProjects = 21;        // every project
inline constexpr std::uint16_t kGroups = 22;          // the groups of a project
inline constexpr std::uint16_t kParts = 23;           // the parts of a group
inline constexpr std::uint16_t kUsableProjects = 24;  // the projects the user has *USE (or more) to

// The request: library (kLibrary) at toolrequest::kLibrary; the file of the
// list type at toolrequest::kFile and toolrequest::kMember (the host reads
// the file field; a file of another list type is not valid); the format in
// the first 8 characters of toolrequest::kOption; the project at
// toolrequest::kFirstLongName (groups, parts); the group at
// toolrequest::kSecondLongName (parts); the part option at
// toolrequest::kFurtherName (parts).
inline constexpr std::size_t kFormatLength = 8;

// Formats. PRJL0100 serves every list type (it is the client's default);
// PARL0100 only parts.
inline constexpr char kListFormat[] = "PRJL0100";
inline constexpr char kShortPartFormat[] = "PARL0100";

// Part option: "*DFT", "*ALL" or blanks list every part of the group; any
// other value is a part type (such as "RPGLE") and lists the parts of that
// type. The client passes the caller's option through.
inline constexpr char kDefaultPartOption[] = "*DFT";

// ---- The reply ----
// The data block is the generic list header of the tools' programs
// (hlx/host_lists.h, header), with no input and no header section, followed
// by the list at kListSection: level "V3R6" at header::kLevel (also when the
// request fails, so that a client can tell that it spoke to this program),
// format, program "QVDEPAPI", status header::kComplete (or kPartial when the
// data block could not take every entry: the count then is what it holds,
// whole entries only), header::kIncomplete with no entries on failure; list
// offset, list size, entry count, entry size and CCSID. The status at
// toolrequest::kStatus is 0, or toolrequest::kEndedWithMessage with the message
// identifier at toolrequest::kMessageId and its first-level text at
// toolrequest::kMessageData: kMessageTextLength characters, blank-padded (the
// client's error information takes up to 100 of them).
inline constexpr std::size_t kListSection = hostlists::header::kLength;  // 192
inline constexpr std::size_t kMessageTextLength = 100;

// Project entry (PRJL0100), one per project, by name.
inline constexpr std::size_t kProjectName = 0;        // 32
inline constexpr std::size_t kProjectText = 32;       // 50
inline constexpr std::size_t kProjectOwner = 82;      // 10, user profile
inline constexpr std::size_t kProjectAuthority = 92;  // 10, the asking user's: *ALL, *CHANGE, *USE or *EXCLUDE
inline constexpr std::size_t kProjectEntry = 102;

// Group entry (PRJL0100), one per group of the project, by name.
inline constexpr std::size_t kGroupName = 0;    // 32
inline constexpr std::size_t kGroupParent = 32; // 32, the group it is promoted to; blanks for the top group
inline constexpr std::size_t kGroupText = 64;   // 50
inline constexpr std::size_t kGroupEntry = 114;

// Part entry: the part name alone, so that the entry is the name the client
// filters: kShortPartEntry characters in PARL0100 (a longer name is cut),
// kLongPartEntry in PRJL0100. Parts come by name.
inline constexpr std::size_t kShortPartEntry = 10;
inline constexpr std::size_t kLongPartEntry = 32;

// A user's authority to a project: *ALL for its owner, otherwise the
// project's public authority. Groups and parts of a project need *USE (or
// more) to it. Type 21 lists every project whatever the authority.

// ---- Failures (status toolrequest::kEndedWithMessage) ----
namespace message {
inline constexpr char kFileNotFound[] = "CPF9812";       // a project file is not in the library
inline constexpr char kFormatNotValid[] = "CPF3C21";
inline constexpr char kRequestNotValid[] = "VDE1002";    // a request type other than 21 to 24, or a file not of it
inline constexpr char kProjectNotFound[] = "VDE2001";
inline constexpr char kGroupNotFound[] = "VDE2002";
inline constexpr char kNotAuthorized[] = "VDE2003";      // no *USE to the project
}  // namespace message

// ---- The name filter (applied by the client to a part list) ----
// The request block has no place for a filter, so the host returns every part
// (of the part type) and the client keeps those whose entry matches:
//   "*ALL" or blanks  every part
//   "*BLANK"          a part whose name is all blanks
//   "ABC*"            a generic name: the names that begin with "ABC"
//   "ABC"             that name
// Any other value beginning with "*", or with a "*" before its end, is not a
// valid filter: the client refuses it before sending anything. Trailing
// blanks of the filter and of the entry do not count; names are compared byte
// for byte in the form the client holds them (the host's names are upper case).
enum class FilterKind { kAll, kBlank, kGeneric, kName, kNotValid };

constexpr std::string_view trimmedName(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

constexpr FilterKind filterKind(std::string_view filter) {
    std::string_view f = trimmedName(filter);
    if (f.empty() || f == "*ALL") return FilterKind::kAll;
    if (f == "*BLANK") return FilterKind::kBlank;
    std::size_t star = f.find('*');
    if (star == std::string_view::npos) return FilterKind::kName;
    if (star == 0 || star + 1 != f.size()) return FilterKind::kNotValid;
    return FilterKind::kGeneric;
}

// `name` is one entry's name (kShortPartEntry or kLongPartEntry characters).
constexpr bool matchesFilter(std::string_view name, std::string_view filter) {
    std::string_view n = trimmedName(name), f = trimmedName(filter);
    switch (filterKind(filter)) {
        case FilterKind::kAll: return true;
        case FilterKind::kBlank: return n.empty();
        case FilterKind::kGeneric: return n.substr(0, f.size() - 1) == f.substr(0, f.size() - 1);
        case FilterKind::kName: return n == f;
        case FilterKind::kNotValid: return false;
    }
    return false;
}

}  // namespace hlx::projectlists

#endif  // HLX_PROJECT_LISTS_H
