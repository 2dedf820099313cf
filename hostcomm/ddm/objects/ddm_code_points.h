#pragma once
// DDM code points the library sends or recognises. Standard DDM names where
// there is one; the 0xD0xx commands and 0xD1xx / 0xD4xx parameters are those
// of the host's DDM server program.
#include "ddm/codec/ds_types.h"

namespace hlx::ddm::cp {

// Session commands and their reply data.
inline constexpr U2 kExcsat = 0x1041;
inline constexpr U2 kAccsec = 0x106D;
inline constexpr U2 kSecchk = 0x106E;
inline constexpr U2 kExcsatrd = 0x1443;
inline constexpr U2 kAccsecrd = 0x14AC;
inline constexpr U2 kSecchkrm = 0x1219;
inline constexpr U2 kMgrlvlls = 0x1404;
inline constexpr U2 kSecmgr = 0x1440;

// Unit of work and remote command.
inline constexpr U2 kCommit = 0x105A;
inline constexpr U2 kRollback = 0x105B;
inline constexpr U2 kStartCommitmentControl = 0x105C;
inline constexpr U2 kSubmitRemoteCommand = 0xD006;
inline constexpr U2 kEnduowrm = 0x220C;

// Record-level file commands.
inline constexpr U2 kOpen = 0xD011;
inline constexpr U2 kClose = 0xD004;
inline constexpr U2 kRead = 0xD00C;
inline constexpr U2 kReadByRecordNumber = 0xD00D;
inline constexpr U2 kReadByKey = 0xD00E;
inline constexpr U2 kPutDirect = 0xD01C;
inline constexpr U2 kPut = 0xD012;
inline constexpr U2 kForceEndOfData = 0xD00B;
inline constexpr U2 kReleaseRecord = 0xD016;
inline constexpr U2 kUpdate = 0xD019;
inline constexpr U2 kDelete = 0xD007;

// Parameters.
inline constexpr U2 kDclnam = 0x1136;
inline constexpr U2 kSrvclsnm = 0x1147;
inline constexpr U2 kSvrcod = 0x1149;
inline constexpr U2 kSynerrcd = 0x114A;
inline constexpr U2 kPrccnvcd = 0x113F;
inline constexpr U2 kSrvdgn = 0x1153;
inline constexpr U2 kSrvrlslv = 0x115A;
inline constexpr U2 kNoValueAttribute = 0x115D;
inline constexpr U2 kExtnam = 0x115E;
inline constexpr U2 kSrvnam = 0x116D;
inline constexpr U2 kUsrid = 0x11A0;
inline constexpr U2 kPassword = 0x11A1;
inline constexpr U2 kSecmec = 0x11A2;
inline constexpr U2 kSecchkcd = 0x11A4;
inline constexpr U2 kUowOption = 0x11B5;
inline constexpr U2 kCommitmentControlOption = 0x11BA;
inline constexpr U2 kSectkn = 0x11DC;
inline constexpr U2 kLockLevel = 0x1472;
inline constexpr U2 kUowdsp = 0x2115;
inline constexpr U2 kCommandText = 0xD103;
inline constexpr U2 kCallerData = 0xD105;
inline constexpr U2 kMessageReplacement = 0xD10E;
inline constexpr U2 kMessageFile = 0xD111;
inline constexpr U2 kMessageId = 0xD112;
inline constexpr U2 kMessageText = 0xD116;
inline constexpr U2 kMessageType = 0xD117;
inline constexpr U2 kOptionBytes = 0xD119;
inline constexpr U2 kHostFileControlBlock = 0xD11F;
inline constexpr U2 kCloseOption = 0xD121;
inline constexpr U2 kFileAttribute = 0xD401;
inline constexpr U2 kIoFeedback = 0xD402;
inline constexpr U2 kOpenFeedback = 0xD404;
inline constexpr U2 kRecordData = 0xD405;

// The host's own message reply.
inline constexpr U2 kOrrinmsgrm = 0xD201;

}  // namespace hlx::ddm::cp
