/*
 * hlx4wvc9.h - C interface of libHLX4WVC9.so, the Halix host communication
 * library: record file access, host program and command calls, code page
 * conversion, configuration queries and the error log.
 *
 * Every function returns an int code unless stated and never throws. The
 * codes are named per family of functions, beside the family; 0
 * (HLX4WVC9_OK) is success in each.
 *
 * Threads. Every function may be called from several threads at once.
 * What a caller works with belongs to its thread: the conversations with a
 * remote location (a thread signs on with its own: its own host job, record
 * locks and unit of work, so that no thread waits for another's round
 * trips), the files it opened (a UFCB is used by the thread that opened it
 * alone; any other gets WVCR_FILE_OTHER_THREAD and nothing is touched), its
 * commitment definition, the credentials it used last, the last error
 * text, the reason of its last refused sign-on and its last host message.
 * WVCC_Shutdown_Server_TCP ends the calling thread's connections; a
 * thread's conversations end when the thread ends (the main thread's at
 * process end), and the states of files it left open are freed then without
 * a write to their UFCBs. What the process shares is made once, by
 * whichever thread comes first, and guarded: the network types, the RST
 * files, the logon entries (one logon prompt at a time), the conversion
 * library and its tables, the SNA partner list, the message handler, the
 * error log (its lines never interleave) and the trace. The record path
 * takes no lock. The message handler is called on the thread whose request
 * got the host message, so it must be safe to call from each of them.
 */
#ifndef HLX4WVC9_H
#define HLX4WVC9_H

#if defined(__GNUC__)
#define HLX4WVC9_API __attribute__((visibility("default")))
#else
#define HLX4WVC9_API
#endif

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* An unsigned 16-bit value (CCSIDs, lengths of the record file API). */
typedef unsigned short U2;

/* Success, in every family of return codes. */
#define HLX4WVC9_OK 0

/* ---- Error log and messages ---------------------------------------------- */

/* Appends `text` as one line to FVDCERRS.LOG in the common directory.
   Returns HLX4WVC9_OK. */
HLX4WVC9_API int WVCR_Log_Error_Message(const char* text);

/* Copies the first min(L, *bufferSize) characters of the calling thread's
   last connection error text (length L) into `buffer`, without a terminating NUL, and stores L
   in *textLength. With L = 0 or *bufferSize <= 0 the buffer is not touched.
   Returns HLX4WVC9_OK. */
HLX4WVC9_API int WVCC_Get_Last_Error_Text(char* buffer, int* bufferSize, int* textLength);

/* Registers the handler called with the identifier of a host message of type
   15, 14 or F0 arriving in a reply; it returns non-zero to go on, zero to fail
   the operation. NULL removes it. One handler for the process, called on the
   thread whose request got the message. Returns HLX4WVC9_OK. */
HLX4WVC9_API int WVCR_Register_Msg_Handler(int (*handler)(char*));

/* The calling thread's last host message of a record file reply (DDM):
   its identifier (at most 7 characters and a NUL into messageId, 8 bytes,
   when not NULL; "" when the message had none) and its text in the
   workstation code page, copied with its NUL into `text` when it fits in
   `textSize` bytes. Called from the message handler it names the message
   the handler is called for. Returns the size the text needs (length + 1). */
HLX4WVC9_API int WVCR_Get_Last_Host_Message(char* messageId, char* text, int textSize);

/* The path of the error log FVDCERRS.LOG (the file need not exist yet):
   copied with its NUL into `buffer` when it fits in `bufferSize` bytes.
   Returns the size it needs (length + 1); 0 when the path cannot be found. */
HLX4WVC9_API int WVCR_Get_Error_Log_Path(char* buffer, int bufferSize);

/* The version of the run-time libraries ("0.1"), copied as
   WVCR_Get_Error_Log_Path copies; returns the size it needs. */
HLX4WVC9_API int WVCC_Get_Library_Version(char* buffer, int bufferSize);

/* ---- Network configuration ----------------------------------------------- */

/* Network types of a remote location. */
#define WVCC_NETWORK_SNA 0 /* APPC over SNA: the type of a location not set */
#define WVCC_NETWORK_TCP 1 /* TCP/IP */

/* WVCC_NETWORK_TCP when the remote location is reached over TCP/IP,
   WVCC_NETWORK_SNA otherwise. */
HLX4WVC9_API int WVCC_Get_Network_Type(const char* remoteLocation);

/* Sets the network type from "*TCP" or "*SNA" (any letter case); any other
   value is logged and taken as "*SNA". */
HLX4WVC9_API void WVCC_Set_Network_Type(const char* remoteLocation, const char* protocol);

/* Return code of WVCC_Set_Server_Protocol besides HLX4WVC9_OK. */
#define WVCC_SERVER_PROTOCOL_FAILED 20 /* an internal failure */

/* As WVCC_Set_Network_Type; returns HLX4WVC9_OK or
   WVCC_SERVER_PROTOCOL_FAILED. */
HLX4WVC9_API int WVCC_Set_Server_Protocol(const char* serverName, const char* protocol);

/* C forms of the string-returning functions below: the result with its NUL is
   copied into `buffer` when it fits in `bufferSize` bytes; the return value is
   the size it needs (result length + 1). */
HLX4WVC9_API int WVCC_Get_TCP_Server_List_Text(char* buffer, int bufferSize);
HLX4WVC9_API int WVCR_getEnv_Text(const char* name, char* buffer, int bufferSize);

/* ---- Code page and numeric conversion ------------------------------------ */

/* Character conversion between the workstation's ANSI code page and host
   CCSIDs. Each returns HLX4WVC9_OK or one of the codes below; failures are
   logged in FVDCERRS.LOG. Equal code pages leave the text unchanged. A
   failed conversion leaves the buffer as it was.

   Text in UCS-2 or UTF-16 (CCSIDs 13488, 61952 and 1200, big-endian) is
   taken in 2-byte units: its NUL is the unit 0x0000, its blank U+0020.
   Conversion can make text longer (into UTF-8 up to three bytes for each
   byte, into UCS-2 two, into mixed EBCDIC the shift bytes); size buffers for
   the result, as README.md tells. */
#define WVCR_CONVERT_FAILED 3          /* any other failure: a NULL pointer, a negative length */
#define WVCR_CONVERT_TOO_LONG 7        /* the result does not fit: the buffer is unchanged */
#define WVCR_CONVERT_UNSUPPORTED 8     /* the conversion is not supported */
#define WVCR_CONVERT_NOT_PURE_DBCS 11  /* (pure double-byte functions) not the same characters */
#define WVCR_CONVERT_NOT_CONVERTED 18  /* characters that could not be converted, a conversion
                                          library that cannot be loaded */
#define WVCR_CONVERT_ODD_LENGTH 19     /* (blank-padded fields) a field of 2-byte units
                                          (UCS-2) with an odd length: unchanged */

/* A blank-padded field of fieldLength bytes: its text (up to a NUL, at most
   the field) converted and padded with the target's own blank (0x40 in
   EBCDIC, 0x20 on the workstation, U+0020 in UCS-2) to exactly fieldLength
   bytes, no NUL added. An empty text or field leaves the field unchanged.
   WVCR_CONVERT_TOO_LONG (field unchanged, never a character cut) when the
   converted text without trailing blanks is longer than the field. */
HLX4WVC9_API int WVCR_Convert_BPString_To_Ccsid(char* buffer, int fieldLength, U2 ccsid);
HLX4WVC9_API int WVCR_Convert_BPString_From_Ccsid(char* buffer, int fieldLength, U2 ccsid);

/* The NUL-terminated string in buffer (bufferSize bytes) converted in place
   with its NUL. WVCR_CONVERT_TOO_LONG (buffer unchanged) when the result
   and its NUL do not fit, or when the buffer holds no NUL. */
HLX4WVC9_API int WVCR_Convert_String_To_Ccsid(char* buffer, int bufferSize, U2 ccsid);
HLX4WVC9_API int WVCR_Convert_String_From_Ccsid(char* buffer, int bufferSize, U2 ccsid);

/* The NUL-terminated string converted from sourceCcsid to targetCcsid; the
   converted bytes are copied without a NUL and their number stored in
   *resultLength in every case (0 when the conversion fails).
   WVCR_CONVERT_TOO_LONG when the result and room for the target's NUL
   exceed bufferSize (*resultLength is then the length the result needs; a
   buffer without a NUL stores bufferSize). */
HLX4WVC9_API int WVCR_Convert_String_From_Ccsid_To_Ccsid(char* buffer, int bufferSize,
                                                         int* resultLength, U2 sourceCcsid,
                                                         U2 targetCcsid);

/* Pure double-byte strings of `length` bytes, without shift characters on
   either side, between the workstation code page and a mixed EBCDIC CCSID.
   WVCR_CONVERT_NOT_PURE_DBCS when the conversion does not give the same
   number of double-byte characters (for example an odd length or
   single-byte characters). */
HLX4WVC9_API int WVCR_Ascii_Pure_DBCS_To_Ebcdic_Ccsid(char* buffer, int length, U2 ccsid);
HLX4WVC9_API int WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(char* buffer, int length, U2 ccsid);

/* The CCSID of the workstation's ANSI code page ($HLX_ANSI_CODEPAGE, default
   1252; code page 930 is reported as 5026, 939 as 5035). */
HLX4WVC9_API int WVCR_Get_Workstation_Ccsid(U2* ccsid);

/* Decimal fields in place. Host zoned: zone 0xF, sign zone 0xA/0xC/0xE/0xF
   positive, 0xB/0xD negative; workstation zoned: "0"-"9", last zone 0x7 when
   negative. Host packed sign 0xF positive, 0xD negative; workstation packed
   0xC positive, 0xD negative. Returns HLX4WVC9_OK or one of the codes
   below. A field length of 0 changes nothing. The first call of a decimal
   or floating-point function creates the conversion service; when no
   conversion library can be loaded it returns WVCR_DECIMAL_FAILED. */
#define WVCR_DECIMAL_FAILED 3       /* any other failure */
#define WVCR_DECIMAL_INVALID_SIGN 9 /* the sign is not one the conversion accepts: the
                                       sign byte is left unchanged and logged as message
                                       102; packed fields already in the target's positive
                                       form are refused too */
HLX4WVC9_API int WVCR_To_Zoned_Ascii(char* field, int fieldLength);
HLX4WVC9_API int WVCR_To_Zoned_Ebcdic(char* field, int fieldLength);
HLX4WVC9_API int WVCR_To_Packed_Ascii(char* field, int fieldLength);
HLX4WVC9_API int WVCR_To_Packed_Ebcdic(char* field, int fieldLength);

/* The value with its bytes in reverse order (host big-endian <-> workstation). */
HLX4WVC9_API int32_t WVCR_Swap_S4_Bytes(int32_t value);
HLX4WVC9_API uint32_t WVCR_Swap_U4_Bytes(uint32_t value);
HLX4WVC9_API int16_t WVCR_Swap_S2_Bytes(int16_t value);
HLX4WVC9_API uint16_t WVCR_Swap_U2_Bytes(uint16_t value);

/* Writes the 4 (8) bytes of source in reverse order to target; source and
   target may be the same place. Returns HLX4WVC9_OK, WVCR_DECIMAL_FAILED
   for a NULL pointer. */
HLX4WVC9_API int WVCR_Swap_Float4_Bytes(const void* source, void* target);
HLX4WVC9_API int WVCR_Swap_Float8_Bytes(const void* source, void* target);

/* ---- Alias configuration --------------------------------------------------- */

/* The kind of alias WVCR_Get_Alias_Info resolves, passed as one byte. */
typedef unsigned char WvcrAliasType;
enum {
    WvcrAliasFile = 0,       /* remote file name and remote location */
    WvcrAliasDataArea = 1,   /* remote data area name and remote location */
    WvcrAliasUserSpace = 2,  /* remote user space name and remote location */
    WvcrAliasProgram = 3,    /* remote program name and remote location */
    WvcrAliasServer = 4,     /* remote location only */
    WvcrAliasNlssTable = 5   /* remote location of the NLSS table; aliasName unused */
};

/* Resolves `aliasName` through the RST file `rstFile` (".RST" appended when
   the name has no extension; found in the current directory, then on PATH)
   and copies the results with their NUL into the buffers. An alias the file
   does not define names the host object itself on the file's default server.
   Returns HLX4WVC9_OK or one of the codes below. */
#define WVCR_ALIAS_FAILED 3             /* any other failure (logged) */
#define WVCR_ALIAS_TOO_LONG 7           /* a result does not fit its buffer with its NUL:
                                           nothing is copied, the too-long name is logged */
#define WVCR_ALIAS_UNKNOWN_TYPE 14      /* an unknown alias type */
#define WVCR_ALIAS_NO_DEFAULT_SERVER 15 /* the file defines no server to fall back on */
#define WVCR_ALIAS_NO_RST_FILE 16       /* the RST file is missing */
#define WVCR_ALIAS_NOT_DEFINED 17       /* WVCR_Get_Server_Alias: the file defines no such alias */

HLX4WVC9_API int WVCR_Get_Alias_Info(const char* rstFile, const char* aliasName, WvcrAliasType aliasType,
                                     char* remoteName, int remoteNameSize, char* remoteLocation,
                                     int remoteLocationSize);

/* The remote location of the server alias `serverAlias` (compared exactly)
   as the RST file defines it, with its NUL, without the fall-back of
   WVCR_Get_Alias_Info: WVCR_ALIAS_NOT_DEFINED when the file defines no
   server of that name. Returns HLX4WVC9_OK, WVCR_ALIAS_NO_RST_FILE,
   WVCR_ALIAS_TOO_LONG, WVCR_ALIAS_FAILED. */
HLX4WVC9_API int WVCR_Get_Server_Alias(const char* rstFile, const char* serverAlias, char* remoteLocation,
                                       int remoteLocationSize);

/* Loads the RST file, or reloads it when it changed since it was last loaded
   or saved. Returns HLX4WVC9_OK, WVCR_ALIAS_NO_RST_FILE when the file is
   missing, WVCR_ALIAS_FAILED on any other failure (logged). */
HLX4WVC9_API int WVCR_Load_RST_File(const char* rstFile);

/* ---- Logon security -------------------------------------------------------- */

/* The longest user ID or password the logon functions copy out; output
   buffers hold at least HLX_CREDENTIAL_MAX + 1 bytes, and longer values are
   cut there. The functions look only at the logon entries in memory (the
   logon file and what was entered or set in this process); they never
   prompt. The logon file FVDCSEC.TXT is read only when no one but the user
   can change it: a plain file of the process's user that neither its group
   nor others may write, reached through symbolic links of the user alone.
   Another is neither read (its entries are missing here, and the run-time
   prompts for them; FVDCERRS.LOG says why) nor written; one that others may
   only read is read and made mode 0600. */
#define HLX_CREDENTIAL_MAX 128

/* Return codes of the logon functions besides HLX4WVC9_OK. */
#define WVCC_LOGON_NO_ENTRY (-1)        /* no entry, or its user ID is empty */
#define WVCC_LOGON_FAILED 23            /* an internal failure */

/* Copies the user ID of `remoteLocation` into `userId`. Returns HLX4WVC9_OK;
   WVCC_LOGON_NO_ENTRY or WVCC_LOGON_FAILED with an empty userId. */
HLX4WVC9_API int WVCC_GetUsrId(const char* remoteLocation, char* userId);

/* As WVCC_GetUsrId, and when the user ID was found, copies the password too
   (possibly empty) and returns HLX4WVC9_OK. On WVCC_LOGON_NO_ENTRY and
   WVCC_LOGON_FAILED the password buffer is not touched. */
HLX4WVC9_API int WVCC_GetUidPwd(const char* remoteLocation, char* userId, char* password);

/* Adds credentials for a remote location that has none in memory (an
   existing entry is kept unchanged). Returns HLX4WVC9_OK. */
HLX4WVC9_API int WVCC_Set_UserID_and_Password(const char* remoteLocation, const char* userId,
                                              const char* password);

/* Return code of the logon file functions below besides those above. */
#define WVCC_LOGON_NOT_SAVED 24 /* the logon file was not written: FVDCERRS.LOG says why
                                   (a full disk, a file others can change, one not read
                                   to its end); the file is as it was */

/* Sets the credentials of a remote location in memory, replacing any it
   has (from the logon file or set before); the calling thread's next
   sign-on to it presents them. A NULL password sets the user ID alone: the
   next sign-on prompts for the password, the user ID filled in. The logon
   file is not changed. Returns HLX4WVC9_OK; WVCC_LOGON_FAILED for a NULL or
   empty location or user ID. */
HLX4WVC9_API int WVCC_Replace_UserID_and_Password(const char* remoteLocation, const char* userId,
                                                  const char* password);

/* Stores the credentials the location has in memory in the logon file
   FVDCSEC.TXT: its entry there replaced or added, every other entry kept,
   the password in the current encoding. The file is written as every file
   the user owns (a new file put in place when complete, mode 0600, a
   symbolic link followed). Returns HLX4WVC9_OK, WVCC_LOGON_NO_ENTRY when
   the location has no credentials in memory, WVCC_LOGON_NOT_SAVED. */
HLX4WVC9_API int WVCC_Save_Logon_Entry(const char* remoteLocation);

/* Removes the location's credentials from memory and from the logon file
   (written as WVCC_Save_Logon_Entry writes it). Returns HLX4WVC9_OK,
   WVCC_LOGON_NO_ENTRY when there were none, WVCC_LOGON_NOT_SAVED (the
   file keeps its entry). */
HLX4WVC9_API int WVCC_Remove_Logon_Entry(const char* remoteLocation);

/* Why the host refused the calling thread's last sign-on since its last
   accepted one (host servers: the start-server reply's return code; DDM:
   the security check code). The last error text (WVCC_Get_Last_Error_Text)
   says the same in words, naming the location and the user. A call that
   failed with return code 10 after such a refusal (the prompt cancelled,
   not shown, or the third refusal) failed for this reason. */
#define WVCC_SIGNON_NOT_REFUSED 0
#define WVCC_SIGNON_PASSWORD_WRONG 1   /* the password is not correct */
#define WVCC_SIGNON_USER_UNKNOWN 2     /* no such user profile */
#define WVCC_SIGNON_USER_DISABLED 3    /* the user profile is disabled */
#define WVCC_SIGNON_PASSWORD_EXPIRED 4 /* the password has expired */
#define WVCC_SIGNON_REFUSED_OTHER 5    /* another refusal (the code is in the text) */
/* Stores one of the WVCC_SIGNON_ values in *reason. Returns HLX4WVC9_OK,
   WVCC_LOGON_FAILED for a NULL reason. */
HLX4WVC9_API int WVCC_Get_Sign_On_Refusal(int* reason);

/* ---- Host conversations, SNA node ------------------------------------------ */

/* C form of WVCR_getPluList: the partner list with its NUL is copied into
   `buffer` when it fits in `bufferSize` bytes; returns the size it needs
   (list length + 1). */
HLX4WVC9_API int WVCR_getPluList_Text(char* buffer, int bufferSize);

/* ---- Record file access ---------------------------------------------------- */
/* A file control block (UFCB) is a block the caller allocates and keeps for
   the life of the open file: this workstation part, then the host's part of
   the block (hlx/ufcb.h builds it), sent to the host unchanged at open. Pass
   the length of the whole block to WVCR_Open. The library fills the
   workstation part while the file is open; the caller reads it. */
typedef struct WvcrBlockDescriptor {
    unsigned char* position;  /* the current record's place in the block buffer */
    U2 count;                 /* records in the block */
    U2 recordsPerBlock;
    U2 recordLength;          /* bytes per record slot; recordsPerBlock * recordLength
                                 is the block buffer's size */
    U2 readLength;            /* (input) the record length to read at each slot */
    U2 nullMapOffset;         /* offset of the null-field map in a slot */
    U2 nullKeyMapOffset;
} WvcrBlockDescriptor;

typedef struct _UFCB_T {
    unsigned char* openReply;    /* WVCR_OPEN_REPLY_SIZE bytes, filled from the open reply */
    void* input;                 /* opened for input: its WvcrBlockDescriptor with blocked
                                    transfer, else the input record buffer; NULL otherwise */
    void* output;                /* the same for output */
    unsigned char* openFeedback; /* WVCR_OPEN_FEEDBACK_SIZE bytes */
    unsigned char* ioFeedback;   /* WVCR_IO_FEEDBACK_SIZE bytes, refreshed by every operation */
    void* state;                 /* the library's; NULL while the file is not open */
    unsigned char reserved[8];
    /* the host's part follows: WVCR_UFCB_HOST(ufcb) */
} _UFCB_T;
#define WVCR_UFCB_HOST_OFFSET (sizeof(_UFCB_T))
#define WVCR_UFCB_HOST(ufcb) ((unsigned char*)(ufcb) + WVCR_UFCB_HOST_OFFSET)
#define WVCR_OPEN_REPLY_SIZE 140
#define WVCR_OPEN_FEEDBACK_SIZE 32648
#define WVCR_IO_FEEDBACK_SIZE 4178

/* Return codes of the record file functions besides HLX4WVC9_OK; the
   transport codes 1050, 1051, 1052 and 1054 (WVCC_CALL_NETWORK_DOWN ...)
   are returned as they are. */
#define WVCR_FILE_COMM_FAILURE 1     /* another communication failure */
#define WVCR_FILE_HOST_ERROR 2       /* the host reported an error (a reply message of
                                        severity 8 or more; open: no open feedback); end of
                                        file is not an error: it returns 0 with a record
                                        count of 0 in the I/O feedback */
#define WVCR_FILE_FAILED 3           /* any other failure (logged), among them a record
                                        longer than the input buffer (message 184), a
                                        UFCB length too short for its host part and a host
                                        part whose parameter list has no end (0x7FFF)
                                        within the length given */
#define WVCR_FILE_LOGON_CANCELLED 10 /* WVCR_Open, WVCR_Start_Commitment_Control: the logon
                                        prompt was cancelled, or the host refused three
                                        sign-ons in a row */
#define WVCR_FILE_HANDLER_REFUSED 12 /* the message handler refused a host message
                                        (WVCR_Del returns WVCR_FILE_FAILED) */
#define WVCR_FILE_NO_COMMITMENT 13   /* commit or rollback without an active commitment
                                        definition in the calling thread; a start while
                                        another is active in it */
#define WVCR_FILE_NO_DEFAULT_SERVER 15 /* WVCR_Start_Commitment_Control */
#define WVCR_FILE_NO_RST_FILE 16       /* WVCR_Start_Commitment_Control */
#define WVCR_FILE_DOWNLEVEL_HOST 17  /* the host's release is older than V3R0M0 */
#define WVCR_FILE_NOT_OPEN 24        /* the UFCB holds no open file (never opened, closed,
                                        or a NULL pointer): nothing is touched */
#define WVCR_FILE_ALREADY_OPEN 25    /* WVCR_Open on a UFCB that is open */
#define WVCR_FILE_OTHER_THREAD 26    /* the UFCB's file was opened by another thread, the
                                        only one that may use it: nothing is touched, nor
                                        that thread's conversation (WVCR_Open on such a UFCB
                                        returns it too) */

/* Opens the host file the UFCB's host part names on the DDM conversation
   of remoteLocation (connecting and signing on first when there is none).
   ufcbLength: the whole block's length, at most; the host part is sent up
   to and including the 0x7FFF that ends its parameter list, and no byte
   after it is read. */
HLX4WVC9_API int WVCR_Open(_UFCB_T* ufcb, U2 ufcbLength, const char* remoteLocation);
/* Sends pending blocked output, closes the file and frees what the open
   allocated, whatever the host answers. When the host refused the pending
   output and ended the request chain there, the close goes again by itself,
   so that the file is closed on the host as well (the result is then 2). */
HLX4WVC9_API int WVCR_Close(_UFCB_T* ufcb);
/* Reads a record into the input buffer (a block of them with blocked input):
   options are the 4 option bytes, data/length the key or record-number
   control list (hlx/ufcb.h). WVCR_Get reads by position, WVCR_Getk by key,
   WVCR_Getd by relative record number. */
HLX4WVC9_API int WVCR_Get(_UFCB_T* ufcb, unsigned char* options, unsigned char* data, U2 length);
HLX4WVC9_API int WVCR_Getk(_UFCB_T* ufcb, unsigned char* options, unsigned char* data, U2 length);
HLX4WVC9_API int WVCR_Getd(_UFCB_T* ufcb, unsigned char* options, unsigned char* data, U2 length);
/* Writes the pending output: with blocked output the descriptor's count of
   record slots from the block's start, else the output record buffer's one
   record. data/length are passed to the host unchanged (may be 0). After a
   block the host took in part, the records it did not take stay in the
   block (the first one not taken last, the descriptor at it). */
HLX4WVC9_API int WVCR_Put(_UFCB_T* ufcb, unsigned char* data, U2 length);
HLX4WVC9_API int WVCR_Putdr(_UFCB_T* ufcb, unsigned char* options, unsigned char* data, U2 length);
/* Updates the record read for update with the whole input record buffer. */
HLX4WVC9_API int WVCR_Upd(_UFCB_T* ufcb, unsigned char* options);
/* Deletes the record read for update. */
HLX4WVC9_API int WVCR_Del(_UFCB_T* ufcb);
/* Forces the end of data, sending pending blocked output; NULL options send
   02 00 00 0A. */
HLX4WVC9_API int WVCR_Feod(_UFCB_T* ufcb, unsigned char* options);
/* Releases the record lock held for the file. */
HLX4WVC9_API int WVCR_Rlsrcd(_UFCB_T* ufcb, unsigned char* options);
/* Activates the commitment control definition `name` of the RST file
   (its remote location and lock level "*CHG", "*CS", "*ALL" or "*NONE") as
   the calling thread's, on that thread's DDM conversation; each thread has
   its own active definition and unit of work.
   A host that does not take the start request gets the command
   QSYS/STRCMTCTL LCKLVL(...) on the same DDM conversation instead. */
HLX4WVC9_API int WVCR_Start_Commitment_Control(const char* name);
/* Ends the unit of work on the active definition's conversation by a
   commit (pending blocked output of its files under commitment control is
   sent first) or a rollback. A transport code (1, 1050-1054) means the
   connection broke before the host's answer arrived: the outcome is then
   unknown (in doubt), the host may have committed or rolled back; find out
   from the host's data before the work is done again. */
HLX4WVC9_API int WVCR_Comit(void);
HLX4WVC9_API int WVCR_Rollback(void);
/* Runs `length` bytes of `command` on the host over the DDM conversation
   of remoteLocation. */
HLX4WVC9_API int WVCR_Ddm_Submit_Remote_Cmd(const char* remoteLocation, const char* command, int length);
/* The CCSID of the DDM datastream (500) and of the DDM server job of the
   remote location of a file alias of the RST file (0xFFFF while the host
   has not said). Return codes as WVCR_Open, and WVCR_FILE_NO_RST_FILE,
   WVCR_FILE_NO_DEFAULT_SERVER. */
HLX4WVC9_API int WVCR_Get_Ddm_Datastream_Ccsid(const char* rstFile, const char* fileAlias, U2* ccsid);
HLX4WVC9_API int WVCR_Get_Ddm_Job_Ccsid(const char* rstFile, const char* fileAlias, U2* ccsid);


/* ---- Host programs, commands, CCSID and version ---------------------------- */

/* A host call goes over TCP/IP through the remote location's connection to
   the host's remote-command server, or over SNA through its conversation
   with the host program FVDCROCW, as the network type of the location says.
   The first call for a remote location connects (and may prompt for a user
   ID and password); later calls reuse the connection. Return codes besides
   HLX4WVC9_OK: */
#define WVCC_CALL_COMM_FAILURE 1          /* a communication failure not named below */
#define WVCC_CALL_HOST_ERROR 2            /* TCP/IP: the host did not run the program and sent
                                             no message of non-zero severity */
#define WVCC_CALL_FAILED 3                /* any other failure (logged), also a reply larger
                                             than the descriptor and data buffer announced */
#define WVCC_CALL_UNSUPPORTED_CCSID 8     /* a text could not be converted for the host */
#define WVCC_CALL_LOGON_CANCELLED 10      /* the user cancelled the logon prompt, or the
                                             host refused three sign-ons in a row */
#define WVCC_CALL_NO_DEFAULT_SERVER 15    /* _Alias forms: no server to fall back on */
#define WVCC_CALL_NO_RST_FILE 16          /* _Alias forms: the RST file is missing */
#define WVCC_CALL_TOO_MANY_PARAMETERS 103 /* more than 25 parameters */
#define WVCC_CALL_TOO_MUCH_DATA 104       /* more than 60000 (TCP/IP) or 30000 (SNA) bytes */
#define WVCC_CALL_SERVER_NOT_STARTED 205  /* the remote-command server could not be started */
#define WVCC_CALL_NO_JOB_CCSID 206        /* the host job's CCSID could not be learnt */
#define WVCC_CALL_NETWORK_DOWN 1050       /* transport codes of the TCP library: */
#define WVCC_CALL_NETWORK_UNREACHABLE 1051
#define WVCC_CALL_NETWORK_RESET 1052
#define WVCC_CALL_CONNECTION_RESET 1054
#define WVCC_CALL_TIMED_OUT 1060          /* connecting, or waiting for a reply */
#define WVCC_CALL_CONNECTION_REFUSED 1061
#define WVCC_CALL_HOST_DOWN 1064
#define WVCC_CALL_HOST_UNREACHABLE 1065
#define WVCC_CALL_HOST_NOT_FOUND 2001
#define WVCC_CALL_TLS_NOT_SPOKEN 3001     /* hosts marked *TLS: the host does not answer in TLS */
#define WVCC_CALL_TLS_UNTRUSTED 3002      /* its certificate's issuer is not trusted */
#define WVCC_CALL_TLS_EXPIRED 3003        /* its certificate has expired or is not valid yet */
#define WVCC_CALL_TLS_NAME_MISMATCH 3004  /* its certificate does not name the host */
#define WVCC_CALL_TLS_NOT_SET_UP 3005     /* TLS cannot be set up here (HLX_TLS_CA unreadable, ...) */
#define WVCC_CALL_TLS_NO_PORT 3006        /* the server has no TLS port */
#define WVCC_CALL_HOST_MESSAGES 0x30000008 /* TCP/IP: the host sent a message of non-zero severity;
                                              the messages are in the message area */
#define WVCC_CALL_HOST_FAILURE 0x30000000 /* SNA: FVDCROCW failed; plus its return code; the
                                             messages are in the message area */

/* The parameter descriptor of WVCC_Run_Server_Pgm, 16-bit words in the
   workstation's byte order: [0] total length of the data buffer in use, [1]
   the parameter count n (at most 25), then for each parameter its offset in
   the data buffer, its length and its usage. Over TCP/IP the output
   parameters come back packed from the start of the data buffer and the
   descriptor is rewritten to describe them; a reply with more output than
   the descriptor's count and total is refused (WVCC_CALL_FAILED). */
#define WVCC_USAGE_INPUT 1
#define WVCC_USAGE_OUTPUT 2
#define WVCC_USAGE_INPUT_OUTPUT 3

/* The message area (may be NULL), 16-bit words in the workstation's byte
   order: [0] its size in bytes (set by the caller), [1] bytes used, entries
   included, [2] the number of messages; then the entries, each: entry
   length (text length + 13), severity, message type (2 characters),
   message identifier (7 characters), text. Messages that do not fit are
   left out (message 180 in the error log). */

/* Calls the host program "LIBRARY/PROGRAM" (or "PROGRAM", found through
   the job's library list) with the parameters the descriptor places in the
   data buffer. */
HLX4WVC9_API int WVCC_Run_Server_Pgm(const char* programName, const char* remoteLocation, U2* parameterDescriptor,
                                     void* dataBuffer, void* messageArea);
/* The same for a program alias of the RST file. */
HLX4WVC9_API int WVCC_Run_Server_Pgm_Alias(const char* programAlias, const char* rstFile, U2* parameterDescriptor,
                                           void* dataBuffer, void* messageArea);

/* Runs a host command. Over TCP/IP without a message area the result is
   HLX4WVC9_OK whenever the host answered, even when the command failed. */
HLX4WVC9_API int WVCC_Run_Host_Cmd(const char* remoteLocation, const char* command, void* messageArea);
HLX4WVC9_API int WVCC_Run_Host_Cmd_Alias(const char* serverAlias, const char* rstFile, const char* command,
                                         void* messageArea);

/* The CCSID the host expects character data in: the host job's CCSID
   (TCP/IP) or FVDCROCW's (SNA; written even when the query fails: 37 until
   one succeeded). */
HLX4WVC9_API int WVCC_Get_Server_CCSID(const char* remoteLocation, U2* ccsid);
HLX4WVC9_API int WVCC_Get_Server_CCSID_Alias(const char* serverAlias, const char* rstFile, U2* ccsid);

/* The host's server version as its remote-command server reported it when
   the connection was made (always over TCP/IP); 0 when it cannot be had
   (logged). Kept for the last remote location asked. */
HLX4WVC9_API uint32_t WVCR_Get_Server_Version(const char* remoteLocation);

/* Starts the host's redirector: the command CALL PGM(QSYS/QCNSKSVR)
   PARM('first' 'second') over TCP/IP. Texts of more than 64 characters
   together, or holding a quote, are refused with WVCC_CALL_FAILED before
   anything is sent. A failure is logged. */
HLX4WVC9_API int WVCR_Run_Redirector_Pgm(const char* remoteLocation, const char* firstParameter,
                                         const char* secondParameter);

/* Ends the calling thread's connection of the remote location to the
   remote-command server (its next call connects again), and its DDM
   conversation when that was lost and holds no open file or unit of work;
   nothing happens when there is none. Other threads' connections stay. A new password the user asked to keep is saved in the logon file. */
HLX4WVC9_API void WVCC_Shutdown_Server_TCP(const char* remoteLocation);

/* Fetches the conversion table from sourceCcsid to targetCcsid from the
   central server of the host of the last credentials used and writes it as
   a table file of libHLX4CPXL.so. Returns HLX4WVC9_OK when the file was
   written, or one of the codes below. */
#define WVCC_CONVTABLE_FAILED 3   /* any other failure (logged) */
#define WVCC_CONVTABLE_NO_HOST 21 /* no host is known to download from */
HLX4WVC9_API int WVCC_Get_ConvTable(int sourceCcsid, int targetCcsid);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* HLX4WVC9_H */
