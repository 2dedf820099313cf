/*
 * Gives names to the 2-byte numbers by which DDM commands, parameters and replies are told apart,
 * for the code that reads requests and the code that builds answers. The values are part of the
 * wire format, so changing one breaks the exchange with clients even though everything still
 * compiles. They are grouped by use and not sorted, so look through all groups before adding a
 * number. Those starting with 0xD follow a pattern: 0xD0 for commands, 0xD1 for parameters, 0xD4
 * for feedback and record data.
 */
#pragma once
// The DDM code points the DDM server reads and answers: session commands and
// their objects, the record file commands of the host's DDM server program
// REDIVOZI with their parameters, and the reply messages.
#include <cstdint>

namespace halixsim::ddm::cp {

// Session.
inline constexpr std::uint16_t kExcsat = 0x1041;
// The order matters in the session: ACCSEC settles the security mechanism and is answered by
// ACCSECRD, and only then does SECCHK bring the credentials, answered by SECCHKRM.
inline constexpr std::uint16_t kAccsec = 0x106D;
inline constexpr std::uint16_t kSecchk = 0x106E;
inline constexpr std::uint16_t kExtnam = 0x115E;
inline constexpr std::uint16_t kSrvrlslv = 0x115A;
inline constexpr std::uint16_t kSrvclsnm = 0x1147;
inline constexpr std::uint16_t kSrvnam = 0x116D;
// Its value is a run of 4-byte pairs, a manager's code point and its level: 14 03 00 07 is the
// agent at level 7.
inline constexpr std::uint16_t kMgrlvlls = 0x1404;
inline constexpr std::uint16_t kExcsatrd = 0x1443;
inline constexpr std::uint16_t kSecmec = 0x11A2;
inline constexpr std::uint16_t kSectkn = 0x11DC;
inline constexpr std::uint16_t kUsrid = 0x11A0;
inline constexpr std::uint16_t kPassword = 0x11A1;
inline constexpr std::uint16_t kAccsecrd = 0x14AC;
inline constexpr std::uint16_t kSecchkrm = 0x1219;
// SECCHKRM answers a good sign-on as well as a refused one; this code tells which, with 0 for
// success.
inline constexpr std::uint16_t kSecchkcd = 0x11A4;

// Managers named in MGRLVLLS.
inline constexpr std::uint16_t kAgent = 0x1403;
// These stand as plain data inside the MGRLVLLS value, without a length of their own.
inline constexpr std::uint16_t kSecmgr = 0x1440;
inline constexpr std::uint16_t kCmntcpip = 0x1474;
inline constexpr std::uint16_t kSupervisor = 0x143C;
inline constexpr std::uint16_t kRecordFileManager = 0x1432;

// Unit of work and remote command.
inline constexpr std::uint16_t kCommit = 0x105A;
inline constexpr std::uint16_t kRollback = 0x105B;
inline constexpr std::uint16_t kStartCommitment = 0x105C;
inline constexpr std::uint16_t kUowOption = 0x11B5;
inline constexpr std::uint16_t kCommitmentOption = 0x11BA;
inline constexpr std::uint16_t kLockLevel = 0x1472;
// Sent with the end of a unit of work (0x220C) to say whether it was committed or rolled back.
inline constexpr std::uint16_t kUowdsp = 0x2115;
inline constexpr std::uint16_t kSubmitCommand = 0xD006;
inline constexpr std::uint16_t kCommandText = 0xD103;

// Record file commands.
inline constexpr std::uint16_t kOpen = 0xD011;
inline constexpr std::uint16_t kClose = 0xD004;
inline constexpr std::uint16_t kGet = 0xD00C;
inline constexpr std::uint16_t kGetDirect = 0xD00D;
inline constexpr std::uint16_t kGetByKey = 0xD00E;
inline constexpr std::uint16_t kGetMultiple = 0xD00F;
inline constexpr std::uint16_t kPut = 0xD012;
inline constexpr std::uint16_t kPutMultiple = 0xD013;
inline constexpr std::uint16_t kPutDirect = 0xD01C;
inline constexpr std::uint16_t kUpdate = 0xD019;
inline constexpr std::uint16_t kDelete = 0xD007;
inline constexpr std::uint16_t kForceEndOfData = 0xD00B;
inline constexpr std::uint16_t kRelease = 0xD016;

// Their parameters and objects.
inline constexpr std::uint16_t kDclnam = 0x1136;
// On reads the value is a control list, which parseControlList takes apart.
inline constexpr std::uint16_t kKeyOrRecordNumber = 0xD105;
inline constexpr std::uint16_t kOptions = 0xD119;
inline constexpr std::uint16_t kFileControlBlock = 0xD11F;
inline constexpr std::uint16_t kCloseOption = 0xD121;
inline constexpr std::uint16_t kIoFeedback = 0xD402;
inline constexpr std::uint16_t kOpenFeedback = 0xD404;
inline constexpr std::uint16_t kRecordData = 0xD405;

// Reply messages and their objects.
inline constexpr std::uint16_t kSvrcod = 0x1149;
// The value is itself a code point, the one the reply is about. For a put (0xD012) the object is
// 00 06 00 0C D0 12.
inline constexpr std::uint16_t kCodpnt = 0x000C;
// SYNERRCD details a syntax error (0x124C), and PRCCNVCD a conversational protocol error (0x1245).
inline constexpr std::uint16_t kSynerrcd = 0x11B4;
inline constexpr std::uint16_t kPrccnvcd = 0x113F;
inline constexpr std::uint16_t kSrvdgn = 0x1153;
inline constexpr std::uint16_t kHostMessage = 0xD201;
inline constexpr std::uint16_t kMessageId = 0xD112;
inline constexpr std::uint16_t kMessageText = 0xD116;
inline constexpr std::uint16_t kMessageType = 0xD117;
inline constexpr std::uint16_t kReplacementData = 0xD10E;
inline constexpr std::uint16_t kMessageFile = 0xD111;

// From here on the numbers stand for whole reply messages, not for objects inside one. Not all of
// them are errors: 0x124B reports a completed command.
inline constexpr std::uint16_t kDuplicateKeySameIndex = 0x1209;
inline constexpr std::uint16_t kEndOfFile = 0x120B;
inline constexpr std::uint16_t kFileNotFound = 0x120E;
inline constexpr std::uint16_t kRecordLengthMismatch = 0x1215;
inline constexpr std::uint16_t kInvalidDataRecord = 0x1206;
inline constexpr std::uint16_t kPermanentAgentError = 0x1232;
inline constexpr std::uint16_t kResourceLimits = 0x1233;
inline constexpr std::uint16_t kExistingCondition = 0x123A;
inline constexpr std::uint16_t kNotAuthorizedToFile = 0x123B;
inline constexpr std::uint16_t kInvalidKeyValue = 0x1240;
inline constexpr std::uint16_t kConversationalProtocolError = 0x1245;
inline constexpr std::uint16_t kRecordInUse = 0x124A;
inline constexpr std::uint16_t kCommandCompleted = 0x124B;
inline constexpr std::uint16_t kSyntaxError = 0x124C;
inline constexpr std::uint16_t kNoUpdateIntent = 0x124E;
inline constexpr std::uint16_t kCommandNotSupported = 0x1250;
inline constexpr std::uint16_t kParameterNotSupported = 0x1251;
inline constexpr std::uint16_t kValueNotSupported = 0x1252;
inline constexpr std::uint16_t kCommandCheck = 0x1254;
inline constexpr std::uint16_t kInvalidDeclaredName = 0x1256;
inline constexpr std::uint16_t kRecordNotAvailable = 0x126F;
// The one reply message here outside the 0x12 range, so a test on the high byte would miss it.
inline constexpr std::uint16_t kEndOfUnitOfWork = 0x220C;

}  // namespace halixsim::ddm::cp
