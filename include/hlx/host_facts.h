// hlx/host_facts.h - how the Halix host reads and fills what the DDM exchange
// leaves to it: the host part of the user file control block sent with an
// open, the four option bytes of a record operation, the control list of a
// read, the record slots of record data, the open and I/O feedback, the
// security check codes and the messages of record operations.
//
// Written down once for the host simulator (halixsim) and the project's C++
// client tools, so that what a tool builds is what a real host expects.
// Header-only C++ constants; it links nothing and is not part of a
// deliverable's C interface.
#ifndef HLX_HOST_FACTS_H
#define HLX_HOST_FACTS_H

#include <cstddef>
#include <cstdint>

namespace hlx::hostfacts {

// ---- Host part of the file control block (offsets from its start; the
// ---- run-time's UFCB offset 32 is host offset 0) ---------------------------
namespace ufcb {
inline constexpr std::size_t kFileName = 0;         // 10, blank-padded
inline constexpr std::size_t kFileMarker = 10;      // 2, 0x0048
inline constexpr std::size_t kLibraryName = 12;     // 10; *LIBL and *CURLIB allowed
inline constexpr std::size_t kLibraryMarker = 22;   // 2, 0x0049
inline constexpr std::size_t kMemberName = 24;      // 10; *FIRST and *LAST allowed
inline constexpr std::size_t kOpenOptions = 46;     // 2, see open options below
inline constexpr std::size_t kVersionDigits = 48;   // 4, "0100" in EBCDIC digits
inline constexpr std::size_t kBlocking = 56;        // 1, kBlockingOn
inline constexpr std::size_t kNullFields = 60;      // 1, kClientHandlesNulls
inline constexpr std::size_t kParameterList = 80;   // entries to kParmEnd
inline constexpr std::size_t kNameLength = 10;

inline constexpr std::uint16_t kFileMarkerValue = 0x0048;
inline constexpr std::uint16_t kLibraryMarkerValue = 0x0049;

inline constexpr std::uint16_t kOpenBase = 0x1002;
inline constexpr std::uint16_t kOpenInput = 0x0020;
inline constexpr std::uint16_t kOpenOutput = 0x0010;
inline constexpr std::uint16_t kOpenUpdate = 0x0008;
inline constexpr std::uint16_t kOpenDelete = 0x0004;
inline constexpr std::uint16_t kOpenReadOnly = 0x1022;
inline constexpr std::uint16_t kOpenWriteOnly = 0x1012;
inline constexpr std::uint16_t kOpenAll = 0x103E;
inline constexpr std::uint8_t kCloseOptionMask = 0xE0;  // of byte kOpenOptions; shifted right by 5
// The close type the host's clients send (0xD121): a permanent close.
inline constexpr std::uint8_t kClosePermanent = 0x02;

inline constexpr std::uint8_t kBlockingOn = 0x20;
inline constexpr std::uint8_t kClientHandlesNulls = 0x02;

// Parameter list: a 2-byte identifier and a value whose length the
// identifier fixes; ended by kParmEnd.
inline constexpr std::uint16_t kParmLevelCheck = 6;     // 1 byte, 0x00 none
inline constexpr std::uint16_t kParmRecordFormat = 9;   // 2 max (1), 2 count (1), 10 name
inline constexpr std::uint16_t kParmSequential = 58;    // 1 byte kind, 2-byte blocking factor
inline constexpr std::uint16_t kParmCommitment = 59;    // 1 byte, see kCommit...
inline constexpr std::uint16_t kParmAccessPath = 60;    // 1 byte, kArrivalPath or kKeyedPath
inline constexpr std::uint16_t kParmEnd = 0x7FFF;

inline constexpr std::uint8_t kArrivalPath = 0x80;
inline constexpr std::uint8_t kKeyedPath = 0x00;
inline constexpr std::uint8_t kSequentialOnly = 0xC0;   // with a blocking factor
inline constexpr std::uint8_t kNotSequentialOnly = 0x40;
inline constexpr std::uint8_t kCommitNone = 0x00;
inline constexpr std::uint8_t kCommitDefinitionLevel = 0x80;  // the active definition's lock level
inline constexpr std::uint8_t kCommitChange = 0x82;
inline constexpr std::uint8_t kCommitCursorStability = 0x86;
inline constexpr std::uint8_t kCommitAll = 0x87;
}  // namespace ufcb

// ---- Option bytes of a record operation (0xD119, 4 bytes) ------------------
namespace option {
inline constexpr std::size_t kPositioningByte = 0;
inline constexpr std::size_t kLockByte = 1;
inline constexpr std::size_t kDataByte = 2;
inline constexpr std::size_t kOperationByte = 3;

inline constexpr std::uint8_t kFirst = 0x01;
inline constexpr std::uint8_t kLast = 0x02;
inline constexpr std::uint8_t kNext = 0x03;
inline constexpr std::uint8_t kPrevious = 0x04;
inline constexpr std::uint8_t kSameRecord = 0x21;
inline constexpr std::uint8_t kRelativeRecord = 0x08;
inline constexpr std::uint8_t kKeyBefore = 0x09;
inline constexpr std::uint8_t kKeyEqualOrBefore = 0x0A;
inline constexpr std::uint8_t kKeyEqual = 0x0B;
inline constexpr std::uint8_t kKeyEqualOrAfter = 0x0C;
inline constexpr std::uint8_t kKeyAfter = 0x0D;
inline constexpr std::uint8_t kNextEqualKey = 0x0E;
inline constexpr std::uint8_t kPreviousEqualKey = 0x0F;

inline constexpr std::uint8_t kNoLock = 0x00;
inline constexpr std::uint8_t kReleaseHeldLock = 0x02;
inline constexpr std::uint8_t kLockForUpdate = 0x03;

inline constexpr std::uint8_t kReturnRecord = 0x00;
inline constexpr std::uint8_t kPositionOnly = 0x01;

inline constexpr std::uint8_t kGet = 0x01;
inline constexpr std::uint8_t kGetDirect = 0x02;
inline constexpr std::uint8_t kGetByKey = 0x03;
inline constexpr std::uint8_t kPutDirect = 0x04;
inline constexpr std::uint8_t kPut = 0x05;
inline constexpr std::uint8_t kUpdate = 0x07;
inline constexpr std::uint8_t kDelete = 0x08;
inline constexpr std::uint8_t kForceEndOfData = 0x09;
}  // namespace option

// ---- Control list (0xD105 of get direct, get by key, get multiple) ---------
// Entries: 1-byte identifier, 2-byte length, value; ended by kEnd alone.
namespace control {
inline constexpr std::uint8_t kRecordFormat = 0x01;   // 10
inline constexpr std::uint8_t kRelativeRecord = 0x02; // 4, from 1
inline constexpr std::uint8_t kKeyValue = 0x07;       // key fields in key order, full length, host format
inline constexpr std::uint8_t kKeyFieldCount = 0x08;  // 4
inline constexpr std::uint8_t kMemberNumber = 0x0F;   // 2, always 0
inline constexpr std::uint8_t kRecordCount = 0x10;    // 2, records wanted
inline constexpr std::uint8_t kEnd = 0xFF;
}  // namespace control

// ---- Record slots of record data (0xD405) ----------------------------------
// A slot read from the host: data (R bytes), 2 bytes, the relative record
// number (4 bytes at R + 2), 5 bytes, the null-field map (one byte per field
// at R + 11), padding to the record increment. A slot sent to the host has
// the data at 0 and the null map right-justified at increment - fields.
namespace slot {
inline constexpr std::size_t kRelativeRecordAfterData = 2;
inline constexpr std::size_t kNullMapAfterData = 11;
inline constexpr std::uint8_t kNull = 0xF1;
inline constexpr std::uint8_t kNotNull = 0xF0;
// The smallest record increment for record length R and `fields` fields.
constexpr std::size_t minimumIncrement(std::size_t recordLength, std::size_t fields) {
    return recordLength + kNullMapAfterData + fields;
}
}  // namespace slot

// ---- Open feedback (0xD404, 94 bytes; offsets within the value) ------------
namespace openfb {
inline constexpr std::size_t kLength = 94;
inline constexpr std::size_t kOpenType = 0;          // 1
inline constexpr std::size_t kFile = 1;              // 10
inline constexpr std::size_t kLibrary = 11;          // 10
inline constexpr std::size_t kMember = 21;           // 10
inline constexpr std::size_t kRecordLength = 31;     // 2
inline constexpr std::size_t kKeyLength = 33;        // 2
inline constexpr std::size_t kInputBufferLength = 35;   // 4
inline constexpr std::size_t kOutputBufferLength = 39;  // 4
inline constexpr std::size_t kRecordCount = 43;      // 4
inline constexpr std::size_t kAccessType = 47;       // 2 characters
inline constexpr std::size_t kDuplicateKeys = 49;    // 1
inline constexpr std::size_t kSourceFile = 50;       // 1
inline constexpr std::size_t kMaxRecordsPerTransfer = 61;  // 2, at least 1
inline constexpr std::size_t kRecordIncrement = 63;  // 2
inline constexpr std::size_t kFileFlags = 65;        // 1
inline constexpr std::size_t kOpenFlags = 70;        // 1
inline constexpr std::size_t kMaxRecordLength = 72;  // 2
inline constexpr std::size_t kRecordWait = 74;       // 4
inline constexpr std::size_t kFieldFlags = 79;       // 1
inline constexpr std::size_t kNullMapOffset = 80;    // 2
inline constexpr std::size_t kNullKeyMapOffset = 82; // 2
inline constexpr std::size_t kCcsid = 88;            // 2
inline constexpr std::size_t kFixedFieldLength = 90; // 2
inline constexpr std::size_t kMinRecordLength = 92;  // 2

inline constexpr std::uint8_t kDuplicateKeysAllowed = 0xC4;  // 'D'
inline constexpr std::uint8_t kUniqueKeys = 0xE4;            // 'U'
inline constexpr std::uint8_t kIsSourceFile = 0xE8;          // 'Y'
inline constexpr std::uint8_t kNotSourceFile = 0xD5;         // 'N'
inline constexpr std::uint8_t kLogicalFile = 0x80;           // kFileFlags
inline constexpr std::uint8_t kUnderCommitment = 0x01;       // kOpenFlags
inline constexpr std::uint8_t kRecordLengthMode = 0x80;      // kOpenFlags
inline constexpr std::uint8_t kNullCapableFields = 0x40;     // kFieldFlags
inline constexpr std::uint8_t kVariableLengthFields = 0x80;  // kFieldFlags
}  // namespace openfb

// ---- I/O feedback (0xD402; offsets within the value) -----------------------
namespace iofb {
inline constexpr std::size_t kFormatName = 0;        // 10
inline constexpr std::size_t kRecordLength = 10;     // 4
inline constexpr std::size_t kRecordCount = 14;      // 2, records transferred
inline constexpr std::size_t kRecordsLocked = 17;    // 2
inline constexpr std::size_t kLastLocked = 19;       // 4, relative record number
inline constexpr std::size_t kRelativeRecord = 55;   // 4, of the record read
inline constexpr std::size_t kCommonPart = 25;       // the run-time keeps what follows
}  // namespace iofb

// ---- Session set-up (DDM on port 446) --------------------------------------
namespace security {
inline constexpr std::uint16_t kClearPassword = 3;
inline constexpr std::uint16_t kDesSubstitute = 6;
inline constexpr std::uint16_t kShaSubstitute = 8;

inline constexpr std::uint8_t kAccepted = 0x00;
inline constexpr std::uint8_t kSecurityFailure = 0x09;
inline constexpr std::uint8_t kSecurityFailureOther = 0x0A;
inline constexpr std::uint8_t kPasswordExpired = 0x0E;
inline constexpr std::uint8_t kPasswordWrong = 0x0F;
inline constexpr std::uint8_t kPasswordMissing = 0x10;
inline constexpr std::uint8_t kUserIdMissing = 0x12;
inline constexpr std::uint8_t kUserIdUnknown = 0x13;
inline constexpr std::uint8_t kUserIdDisabled = 0x14;
inline constexpr std::uint8_t kNewPasswordNotAllowed = 0x15;

// The SECMGR level in MGRLVLLS: 5 serves the clear password (3) and the DES
// substitute (6); the SHA substitute (8) needs level 9, which the host's
// clients announce when they use it.
inline constexpr std::uint16_t kSecmgrLevel = 5;
inline constexpr std::uint16_t kShaSecmgrLevel = 9;
}  // namespace security

// ---- Unit of work ----------------------------------------------------------
namespace uow {
inline constexpr std::uint8_t kCommitted = 1;
inline constexpr std::uint8_t kRolledBack = 2;
// Lock levels of start commitment control (0x1472).
inline constexpr std::uint16_t kLockChange = 0x2441;          // *CHG
inline constexpr std::uint16_t kLockCursorStability = 0x2442; // *CS
inline constexpr std::uint16_t kLockAll = 0x2443;             // *ALL
inline constexpr std::uint16_t kLockNone = 0x2444;            // *NONE
}  // namespace uow

// ---- Host messages of record operations (0xD201) ---------------------------
namespace message {
inline constexpr const char* kEndOfFile = "CPF5001";
inline constexpr const char* kRecordNotFound = "CPF5006";
inline constexpr const char* kNoEqualKeyLeft = "CPF5025";
inline constexpr const char* kDuplicateKey = "CPF5026";
inline constexpr const char* kRecordInUse = "CPF5027";
inline constexpr const char* kRecordHeldBySameJob = "CPF5032";
}  // namespace message

}  // namespace hlx::hostfacts

#endif  // HLX_HOST_FACTS_H
