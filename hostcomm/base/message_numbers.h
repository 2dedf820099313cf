#pragma once
// The numbers of the messages of HLX4WVCC.MSG, by name. The error log writes
// a message by number (ErrorLog::logMessage); where a message number is also
// an exception's error identifier, the same name is used.
namespace hlx::msg {

// Data conversion.
inline constexpr int kInvalidSign = 102;             // %1 the sign byte
inline constexpr int kNotPureDbcsToEbcdic = 118;
inline constexpr int kNotPureDbcsFromEbcdic = 119;
inline constexpr int kConversionErrors = 200;        // %1 count, %2 first position
inline constexpr int kConversionServiceError = 202;
inline constexpr int kConversionTableNotWritten = 207;  // %1 file

// Configuration files: the entry-file reader, RST alias files, the logon file.
inline constexpr int kConfigFileNotOpened = 103;     // %1 file
inline constexpr int kConfigFileNotLoaded = 104;
inline constexpr int kLogonFileNotRead = 105;
inline constexpr int kConfigFileReadError = 106;     // %1 file
inline constexpr int kLogonEntryIncomplete = 107;
inline constexpr int kSystemFunctionFailed = 108;    // %1 function
inline constexpr int kRstEntryIncomplete = 110;
inline constexpr int kLogonEntryNotStored = 111;
inline constexpr int kCredentialsNotKept = 112;
inline constexpr int kRstFileNotProcessed = 114;
inline constexpr int kRstFileNotRead = 115;
inline constexpr int kRstEntryNotStored = 121;
inline constexpr int kNoDefaultServer = 122;
inline constexpr int kRstUnknownKeyword = 123;
inline constexpr int kRstFileNotFound = 186;         // %1 file
inline constexpr int kUnknownLockLevel = 187;        // %1 lock level
inline constexpr int kNoConfigFilePath = 193;
inline constexpr int kDuplicateLogonEntry = 194;     // %1 remote location
inline constexpr int kDuplicateAlias = 195;          // %1 alias
inline constexpr int kRunTimeDirectoryNotFound = 196;
inline constexpr int kLogonFileNotSaved = 704;       // %1 file
inline constexpr int kRstFileNotSaved = 705;         // %1 file
inline constexpr int kLegacyCopyFailed = 706;        // %1 file, %2 legacy file, %3 error
// Files that hold credentials (the logon file).
inline constexpr int kPrivateFileRefused = 710;      // %1 file, %2 why
inline constexpr int kPrivateFileNarrowed = 711;     // %1 file, %2 mode found, %3 mode set
inline constexpr int kPrivateFileNotNarrowed = 712;  // %1 file, %2 mode, %3 error
inline constexpr int kPrivateFileNotSaved = 713;     // %1 file, %2 why

// Logon.
inline constexpr int kLogonCancelled = 129;
inline constexpr int kLogonEntryNotRemoved = 181;
inline constexpr int kNoLogonEntry = 182;
inline constexpr int kPasswordKeyMalformed = 701;    // %1 setting
inline constexpr int kLogonFileNotWritten = 702;     // %1 file, %2 error
inline constexpr int kPasswordTooLong = 703;         // %1 remote location
inline constexpr int kStoredPasswordUnreadable = 709;  // %1 remote location
inline constexpr int kSignOnGivenUp = 714;           // %1 remote location, %2 refusals
// Why the host refused a sign-on: %1 remote location, %2 user ID, %3 the host's code.
inline constexpr int kSignOnPasswordWrong = 715;
inline constexpr int kSignOnUserUnknown = 716;
inline constexpr int kSignOnUserDisabled = 717;
inline constexpr int kSignOnPasswordExpired = 718;
inline constexpr int kSignOnRefused = 719;

// Exceptions and the exported functions.
inline constexpr int kExceptionRaisedAt = 124;       // %1 class, %2 file, %3 function, %4 line
inline constexpr int kExceptionPassedThrough = 125;  // the same
inline constexpr int kExceptionWithoutLocation = 126;  // %1 class
inline constexpr int kUnexpectedException = 185;     // %1 signature of the function
inline constexpr int kExitRoutineNotRegistered = 183;  // %1 return value
inline constexpr int kRecordTooLong = 184;           // %1 record, %2 buffer length

// Conversations. An APPC return code N is logged as message
// kAppcReturnCodeBase + N (134 to 173); a TCP/IP return code of the transport
// library (1004 to 1101, 2001 to 2004) is logged as the message of its own
// number.
inline constexpr int kSnaSenseData = 127;            // %1 sense data in hexadecimal
inline constexpr int kAppcReturnCodeBase = 133;
inline constexpr int kRequestTooLong = 137;
inline constexpr int kNoConversationBuffer = 138;
inline constexpr int kReplyShorterThanContents = 175;  // %1 received, %2 decomposed
inline constexpr int kLibraryNotLoaded = 188;        // %1 library
inline constexpr int kReplyTooLong = 191;            // %1 largest buffer
inline constexpr int kReplyNotCorrelated = 707;      // %1 correlation received, %2 expected
inline constexpr int kConversationEnded = 708;
inline constexpr int kSnaPartnerSearchFailed = 204;  // %1 function, %2 return code

// The DDM datastream and session.
inline constexpr int kNotSupported = 128;            // %1 operation
inline constexpr int kDdmSyntaxError = 130;          // %1 SYNERRCD
inline constexpr int kDdmProtocolError = 131;        // %1 PRCCNVCD
inline constexpr int kUnknownDdmCodePoint = 132;     // %1 code point
inline constexpr int kHandlerRefused = 170;          // %1 message identifier
inline constexpr int kDdmConversationFailed = 171;   // %1 return code
inline constexpr int kDdmSideInfoFailed = 172;       // %1 return code
inline constexpr int kExchangeAttributesFailed = 174;  // %1 return code
inline constexpr int kHostReleaseTooOld = 189;       // %1 release
inline constexpr int kHostMessageWithoutId = 190;    // %1 severity
inline constexpr int kSecurityManagerLevel = 500;
inline constexpr int kSecurityCheckFailed = 501;     // %1 return code
inline constexpr int kAccessSecurityFailed = 502;    // %1 return code

// Remote object calls and the host servers.
inline constexpr int kRocConversationFailed = 176;   // %1 return code
inline constexpr int kRocSideInfoFailed = 177;       // %1 return code
inline constexpr int kRocUnknownCodePoint = 178;     // %1 code point
inline constexpr int kHostMessageNotConverted = 179;
inline constexpr int kMessageAreaTooSmall = 180;
inline constexpr int kRemoteCommandServerNotStarted = 205;  // %1 start-server result
inline constexpr int kJobCcsidUnknown = 206;         // %1 result
inline constexpr int kJobInfoApiError = 209;         // %1 error code

}  // namespace hlx::msg
