// hlx/host_lists.h - the lists that the workstation tools' own host programs
// leave in a user space: the host's generic list header, and the request and
// entries of the object list program QVDEOBJL.
//
// Written down once for the host simulator (halixsim) and the project's C++
// client tools, so that what the simulator writes is what the tools read.
// Header-only C++ constants; it links nothing and is not part of a
// deliverable's C interface. Offsets are 0-based; integers are 4-byte
// big-endian; characters are in the job's CCSID, blank-padded.
#ifndef HLX_HOST_LISTS_H
#define HLX_HOST_LISTS_H

#include <cstddef>
#include <cstdint>

namespace hlx::hostlists {

// ---- Generic list header (at byte 0 of the user space) ------------------
namespace header {
inline constexpr std::size_t kUserArea = 0;          // 64, free for the program (0x00 when unused)
inline constexpr std::size_t kUserAreaLength = 64;
inline constexpr std::size_t kHeaderSize = 64;       // size of this generic header
inline constexpr std::size_t kLevel = 68;            // 4 characters; the tools' programs write kToolLevel
inline constexpr std::size_t kFormat = 72;           // 8, format name used
inline constexpr std::size_t kProgram = 80;          // 10, name of the program that filled the space
inline constexpr std::size_t kCreated = 90;          // 13, CYYMMDDHHMMSS
inline constexpr std::size_t kStatus = 103;          // 1, kComplete, kIncomplete or kPartial
inline constexpr std::size_t kSpaceUsed = 104;       // bytes of the space in use
inline constexpr std::size_t kInputOffset = 108;     // input parameter section
inline constexpr std::size_t kInputSize = 112;
inline constexpr std::size_t kHeaderOffset = 116;    // header section
inline constexpr std::size_t kHeaderSectionSize = 120;
inline constexpr std::size_t kListOffset = 124;      // list data section
inline constexpr std::size_t kListSize = 128;
inline constexpr std::size_t kEntryCount = 132;
inline constexpr std::size_t kEntrySize = 136;
inline constexpr std::size_t kCcsid = 140;           // CCSID of the list data
inline constexpr std::size_t kCountry = 144;         // 2
inline constexpr std::size_t kLanguage = 146;        // 3
inline constexpr std::size_t kSubsetted = 149;       // 1, '0' (the whole list) or '1'
inline constexpr std::size_t kLength = 192;          // the input parameter section follows

// The level of the tools' host programs: readers require a first character "V".
inline constexpr char kToolLevel[] = "V3R6";

inline constexpr char kComplete = 'C';    // every entry is in the list
inline constexpr char kIncomplete = 'I';  // the program failed; no entries
inline constexpr char kPartial = 'P';     // the list was cut at the largest user space
}  // namespace header

// ---- QVDEOBJL: list objects --------------------------------------------
// Called as "*LIBL/QVDEOBJL" with up to 8 parameters, each input-output:
//   1 user space CHAR(20), 2 format CHAR(8), 3 object name CHAR(10) and
//   library CHAR(10), 4 object type CHAR(10), 5 error code (the host's
//   ERRC0100), 6 receiver (BIN4 at 0 on input: its own length; on return
//   the first bytes of the user space), 7 authority control, 8 selection
//   control (both optional).
// The program replaces the user space (auto-extendible) with the whole list
// and copies as much of it as fits into the receiver, at the same offsets;
// readers take the rest from the user space. A failure reported through the
// error code leaves the user space alone and gives the receiver a header of
// an empty list with status kIncomplete.
namespace objectlist {
inline constexpr char kProgram[] = "QVDEOBJL";
inline constexpr char kProgramLibrary[] = "DAZAR";
inline constexpr char kDefaultUserSpace[] = "QVDEOBJL  QTEMP     ";
inline constexpr std::size_t kDataBlockLimit = 28672;  // all parameters of one call together

inline constexpr std::size_t kParameterCount = 8;
inline constexpr std::size_t kUserSpaceParameter = 0;
inline constexpr std::size_t kFormatParameter = 1;
inline constexpr std::size_t kObjectParameter = 2;
inline constexpr std::size_t kTypeParameter = 3;
inline constexpr std::size_t kErrorCodeParameter = 4;
inline constexpr std::size_t kReceiverParameter = 5;
inline constexpr std::size_t kAuthorityParameter = 6;
inline constexpr std::size_t kSelectionParameter = 7;

// Formats. OBJL0201 has the entries of OBJL0200; callers send it for lists
// of database files (the file types are what they select on).
inline constexpr char kFormat0100[] = "OBJL0100";
inline constexpr char kFormat0200[] = "OBJL0200";
inline constexpr char kFormat0201[] = "OBJL0201";
inline constexpr char kFormat0300[] = "OBJL0300";
inline constexpr std::size_t kEntry0100 = 30;
inline constexpr std::size_t kEntry0200 = 108;
inline constexpr std::size_t kEntry0300 = 172;

// Sections after the generic header.
inline constexpr std::size_t kInputSection = header::kLength;  // the parameters 1 to 4 as received
inline constexpr std::size_t kInputSectionLength = 58;
inline constexpr std::size_t kHeaderSection = 252;           // object name used (10), library used (10)
inline constexpr std::size_t kHeaderSectionLength = 20;
inline constexpr std::size_t kListSection = 272;

// Entry fields (OBJL0100: name, library, type).
inline constexpr std::size_t kName = 0;          // 10
inline constexpr std::size_t kLibrary = 10;      // 10
inline constexpr std::size_t kType = 20;         // 10, with "*"
// OBJL0200 / OBJL0201 add:
inline constexpr std::size_t kStatus = 30;       // 1: blank, 'A' no authority, 'D' damaged, 'L' locked, 'P' partly damaged
inline constexpr std::size_t kAttribute = 31;    // 10, extended attribute (PF, LF, DSPF, CLE, ...)
inline constexpr std::size_t kText = 41;         // 50
inline constexpr std::size_t kFileType = 91;     // 10: PF-DTA, PF-SRC, LF-DTA, DDMF for files; blank otherwise;
                                                 // a message id (CPF...) when the file's type could not be read
inline constexpr std::size_t kReserved0200 = 101;  // 7
// OBJL0300 adds:
inline constexpr std::size_t kSize = 108;        // BIN4 object size in units
inline constexpr std::size_t kSizeMultiplier = 112;  // BIN4: 1, or 1024 above 999,999,999 bytes
inline constexpr std::size_t kCreated = 116;     // 13, CYYMMDDHHMMSS
inline constexpr std::size_t kChanged = 129;     // 13
inline constexpr std::size_t kOwner = 142;       // 10
inline constexpr std::size_t kCreator = 152;     // 10
inline constexpr std::size_t kReserved0300 = 162;  // 10

// Authority control (parameter 7): BIN4 length of the structure, BIN4 call
// level (1), BIN4 offset of the object authorities, BIN4 their number, BIN4
// offset of the library authorities, BIN4 their number, BIN4 reserved; then
// the authorities, CHAR(10) each.
namespace authority {
inline constexpr std::size_t kLength = 0;
inline constexpr std::size_t kCallLevel = 4;
inline constexpr std::size_t kObjectOffset = 8;
inline constexpr std::size_t kObjectCount = 12;
inline constexpr std::size_t kLibraryOffset = 16;
inline constexpr std::size_t kLibraryCount = 20;
inline constexpr std::size_t kFixedLength = 28;
}  // namespace authority

// Selection control (parameter 8): BIN4 length, BIN4 select (0) or omit (1)
// the statuses, BIN4 offset of the statuses, BIN4 their number, BIN4
// reserved; then one character per status ('*' matches every status).
namespace selection {
inline constexpr std::size_t kLength = 0;
inline constexpr std::size_t kSelectOrOmit = 4;
inline constexpr std::size_t kStatusOffset = 8;
inline constexpr std::size_t kStatusCount = 12;
inline constexpr std::size_t kFixedLength = 20;
inline constexpr std::int32_t kSelect = 0;
inline constexpr std::int32_t kOmit = 1;
}  // namespace selection
}  // namespace objectlist

}  // namespace hlx::hostlists

#endif  // HLX_HOST_LISTS_H
