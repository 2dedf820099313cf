/*
 * hlx4hapi.h - C interface of libHLX4HAPI.so, the Halix host API services:
 * the host's system APIs run as remote programs (object descriptions, job
 * and user information, system values, dates, user spaces, the library
 * list), library and object lists, system values for the tools, and the
 * local cache files of host lists.
 *
 * Every call talks to the current server chosen with SetServer and runs
 * through libHLX4WVC9.so (hlx4wvc9.h). Functions return an int code, 0
 * (HAPI_OK) for success, never throw, and are used from one thread at a
 * time: the current server, its message area and the data items below
 * (apiRtnCode, HapiRC) are one for the process, since a C program declares
 * the items as plain extern data, which a per-thread item cannot serve. Only
 * FirstSlashPosition, SecondSlashPosition, ShortenName, PCParmToHalixParm,
 * HalixParmToPCParm and getRirSystemValues1, which touch none of them, may
 * be called from several threads at once. Character arguments are
 * NUL-terminated workstation text; a field
 * of the host API takes at most its length in characters of it and is
 * blank-padded.
 */
#ifndef HLX4HAPI_H
#define HLX4HAPI_H

#if defined(__GNUC__)
#define HLX4HAPI_API __attribute__((visibility("default")))
#else
#define HLX4HAPI_API
#endif

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Return codes ---------------------------------------------------------- */

#define HAPI_OK 0
/* Failures of libHLX4WVC9.so calls (SetApiRC). */
#define HAPI_RC_LOGON_CANCELLED 1       /* the user cancelled the logon prompt */
#define HAPI_RC_NO_SERVER 2             /* no server to fall back on, no RST file */
#define HAPI_RC_FAILED 3                /* any other failure (an unexpected one logged) */
#define HAPI_RC_COMM_FAILURE 4          /* a communication failure */
#define HAPI_RC_UNSUPPORTED_CCSID 5     /* a text could not be converted for the host */
#define HAPI_RC_PROGRAM_FAILED 6        /* the host program failed (SNA) */
#define HAPI_RC_NO_MEMORY 7             /* memory exhausted (an allocation that throws: logged) */
#define HAPI_RC_UNKNOWN_FORMAT 9        /* an object list of an unknown format */
#define HAPI_RC_TOO_MUCH 24             /* the connection could not be made or the
                                           request is larger than the host takes */
#define HAPI_RC_HOST_MESSAGE 31         /* (internal) the program ended with a message */
/* Host messages (SetMsgRC), from the error code or the message that ended the
   host program. */
#define HAPI_RC_NOT_FOUND 10            /* object not found: CPF9801, CPF9811, ... */
#define HAPI_RC_NOT_AUTHORIZED 11       /* CPF9802, CPF9821, ... */
#define HAPI_RC_OTHER_MESSAGE 12        /* a message not named here */
#define HAPI_RC_EXISTS 13               /* CPF2115, CPF2176 */
#define HAPI_RC_FILE_NOT_FOUND 14       /* CPF9812 */
#define HAPI_RC_LIBRARY_NOT_FOUND 15    /* CPF9810 */
#define HAPI_RC_LIBRARY_NOT_AUTHORIZED 16 /* CPF9820 */
#define HAPI_RC_IN_USE 17               /* CPF3130, CPF9803 */
#define HAPI_RC_NOT_RESOLVED 19         /* CPF3C21, MCH3401: program or format not
                                           found; a list header of another level */
#define HAPI_RC_ERROR_CODE_INVALID 30   /* CPF3CF1 */
#define HAPI_RC_ALREADY_LISTED 32       /* CPF2103: library already on the list */
#define HAPI_RC_NOT_AUTHORIZED_LIBRARY 42 /* CPF9830 */
#define HAPI_RC_MEMBER_NOT_FOUND 43     /* CPF8122 */
/* Cache files. */
#define HAPI_RC_CACHE_TOO_LARGE 44      /* 10,000,000 bytes or more: the host was asked */
#define HAPI_RC_CACHE_MISSING 45        /* missing, unreadable or shorter than its header */
#define HAPI_RC_CACHE_NOT_WRITTEN 46    /* the cache file could not be written */
#define HAPI_RC_BAD_NAME 1123           /* a name that cannot be a cache folder: it holds
                                           "/" or ".." (SetDosRC of 123) */

/* Return code of the most recent libHLX4WVC9.so call (CCSID lookup,
   conversion or program run), and of the most recent list request. */
HLX4HAPI_API extern int apiRtnCode;
HLX4HAPI_API extern int HapiRC;

/* The host's error-code structure (format ERRC0100), 116 bytes. Callers set
   bytesProvided (116 for the whole structure, 0 to have failures end the
   call as a message); the rest is filled in workstation form. */
typedef struct error_code {
    int32_t bytesProvided;
    int32_t bytesAvailable;   /* 0: no exception */
    char exceptionId[7];      /* e.g. "CPF9801", not NUL-terminated */
    char reserved;
    char exceptionData[100];  /* the message's substitution data */
} error_code;

/* ---- Server selection and parameter text ----------------------------------- */

/* "SERVER", "SERVER/USER/PASSWORD": selects the server every later call talks
   to (up to its first blank, at most 256 characters). With a user and a
   password they are set for the server with WVCC_Set_UserID_and_Password and
   its result is returned; otherwise 0. A 22nd distinct server name of the
   process is still selected, without a slot for its library-list state. */
HLX4HAPI_API int SetServer(const char* server);
/* SetServer of a blank-padded field of up to 256 characters. */
HLX4HAPI_API int VSetServer(const char* server);
/* The current server name ("" before SetServer); read only. */
HLX4HAPI_API const char* GetServer(void);
/* WVCC_Set_Server_Protocol(server, protocol), protocol "*TCP" or "*SNA". */
HLX4HAPI_API int SetServerType(const char* server, const char* protocol);
HLX4HAPI_API int VSetServerType(const char* server, const char* protocol);

/* Makes `text` a blank-padded field of exactly `length` characters (0 means
   10) with a NUL after it; an all-blank field takes `defaultText` (may be
   NULL). REQUIRES: text has room for length + 1 bytes. Returns the string
   length plus 1, or 0 (text unchanged) for a NULL text or a negative
   length. */
HLX4HAPI_API int PCParmToHalixParm(char* text, const char* defaultText, int length);
/* Makes the first `length` characters (0 means 10) of a blank-padded field a
   C string ending at its first blank or NUL. REQUIRES: field has room for
   length + 1 bytes. Returns the string length plus 1 (0 for NULL or a
   negative length). */
HLX4HAPI_API int HalixParmToPCParm(char* field, int length);

/* The return code of a file failure given as a Windows error code: 0 -> 0,
   2 -> 1002, 112 -> 1112, 123 -> 1123, ..., any other -> 1110. */
HLX4HAPI_API int SetDosRC(int windowsError);

/* Plays signal tune `tune` when sound is switched on: the file SOUNDON in
   the folder of $QUILDIR (programs named FVDE...) or $MERCDIR exists, else
   SOUNDON in the current folder. Returns 0 when a tune was played, 1
   otherwise (tune 0, no marker file). Silent without a sound device. */
HLX4HAPI_API int HapiBeep(int tune, int unused);
HLX4HAPI_API int VTuneBeep(const int* tune, const int* unused);

/* ---- Host system APIs ------------------------------------------------------ */

/* Each runs the host API "*LIBL/<name>" on the current server with the host
   CCSID of that server. A receiver is the caller's buffer of receiverLength
   bytes; it comes back in workstation form: bytes returned and bytes
   available (at 0 and 4) as native integers, and the fields of the formats
   named here converted as far as bytes returned covers them (a receiver too
   small is no error: bytes available tells the size needed). A host
   exception in the error code gives its return code (HAPI_RC_...), with the
   receiver still converted. When the program could not run, receiver and
   error code are left as they were. A NULL error code (and the parameters
   after it) is left out of the call. */

/* Object description; formats OBJD0100 to OBJD0400 converted. An object
   "QTEMP" of type "*LIB" answers 0 without asking the host. */
HLX4HAPI_API int QUSROBJD(void* receiver, int32_t receiverLength, const char* format,
                          const char* qualifiedObjectName, const char* objectType, error_code* errorCode);
/* Job information; JOBI0700 (the library list) converted. */
HLX4HAPI_API int QUSRJOBI(void* receiver, int32_t receiverLength, const char* format,
                          const char* qualifiedJobName, const char* internalJobId, error_code* errorCode);
/* User information; USRI0300 converted. */
HLX4HAPI_API int QSYRUSRI(void* receiver, int32_t receiverLength, const char* format,
                          const char* userProfile, error_code* errorCode);
/* System values: valueCount names of 10 characters back to back. The
   receiver (number of values, offsets, entries of name, type, status, data
   length, data) is converted when no exception was reported. */
HLX4HAPI_API int QWCRSVAL(void* receiver, int32_t receiverLength, int32_t valueCount,
                          const char* valueNames, error_code* errorCode);
/* Date conversion; outputValue receives 16 characters and a NUL (17 bytes). */
HLX4HAPI_API int QWCCVTDT(const char* inputFormat, const char* inputValue, const char* outputFormat,
                          char* outputValue, error_code* errorCode);
/* User spaces ("NAME      LIBRARY   "). A blank text becomes
   "QUIL Client/2 ... RIZADIV". */
HLX4HAPI_API int QUSCRTUS(const char* userSpace, const char* extendedAttribute, int32_t initialSize,
                          const char* initialValue, const char* publicAuthority, const char* text,
                          const char* replace, error_code* errorCode, const char* domain);
HLX4HAPI_API int QUSDLTUS(const char* userSpace, error_code* errorCode);
/* The pointer (16 bytes) cannot travel: `pointer` is never written. */
HLX4HAPI_API int QUSPTRUS(const char* userSpace, void* pointer, error_code* errorCode);
/* `length` bytes from 1-based position `start` into receiver, as stored. */
HLX4HAPI_API int QUSRTVUS(const char* userSpace, int32_t start, int32_t length, void* receiver,
                          error_code* errorCode);
/* Changes the job's library list: blank libraries are "*SAME"; at most 25
   user libraries of 11 characters each back to back in userLibraries; a
   negative count leaves the user part alone. */
HLX4HAPI_API int QLICHGLL(const char* currentLibrary, const char* firstProductLibrary,
                          const char* secondProductLibrary, const char* userLibraries,
                          int32_t userLibraryCount, error_code* errorCode);

/* The same with every integer argument by reference. */
HLX4HAPI_API int VUSROBJD(void* receiver, const int32_t* receiverLength, const char* format,
                          const char* qualifiedObjectName, const char* objectType, error_code* errorCode);
HLX4HAPI_API int VUSRJOBI(void* receiver, const int32_t* receiverLength, const char* format,
                          const char* qualifiedJobName, const char* internalJobId, error_code* errorCode);
HLX4HAPI_API int VSYRUSRI(void* receiver, const int32_t* receiverLength, const char* format,
                          const char* userProfile, error_code* errorCode);
HLX4HAPI_API int VWCRSVAL(void* receiver, const int32_t* receiverLength, const int32_t* valueCount,
                          const char* valueNames, error_code* errorCode);

/* ---- Library lists, object lists, system values ------------------------------ */

/* A name list is text of 10-character names back to back (server lists:
   names separated by one blank), kept in memory the library allocates:
   *nameList is NULL or a NUL-terminated text; functions that fill it
   replace or extend it. Release it with HapiFreeNameList. */
HLX4HAPI_API void HapiFreeNameList(char** nameList);

/* Option flags of QVDELIBL, RmtList and RirSystemValues1. */
#define HAPI_USE_CACHE 0x10     /* answer from the local cache, and keep it */
#define HAPI_CACHE_EXISTS 0x40  /* only ask whether the cache file exists (0 if so) */
#define HAPI_REFRESH 0x80       /* ignore the cache: ask the host and rewrite it */
/* When the host cannot be reached: HAPI_RC_CACHE_MISSING (45, neither the
   cache nor the host could answer) only when the cache was read and had no
   file; otherwise, also with HAPI_REFRESH, the code of the host's failure
   (24150 ... 24201 for the transport, as SetApiRC maps it). */

/* Puts the tools' product library "DAZAR" or "ZIZI" on the host job's
   library list once per server (ADDLIBLE, or QLICHGLL as first (position 1)
   or second (2) product library); other names and "DAZAR" on a server of
   release 5.1 or later do nothing. On failure the two buffers (allocated
   with malloc, may be NULL) are freed and the code returned. */
HLX4HAPI_API int AddLibraryList(const char* library, void* buffer1, void* buffer2);
HLX4HAPI_API int AddProdLibraryList(const char* library, int position, void* buffer1, void* buffer2);
/* Forgets that `library` is on the job's list when `code` says the host job
   is gone (3, 24150 ...). Returns 0. */
HLX4HAPI_API int ResetLIBL(const char* library, int code);
/* Appends the job's library list ("*LIBL") or its user part ("*USRLIBL"). */
HLX4HAPI_API int GetJobLIBL(const char* which, char** nameList, error_code* errorCode);
/* The user profile's current library (text of 11 bytes; "" when none). */
HLX4HAPI_API int GetCurLib(char* library);

/* Lists the objects of a type ("*LIB", "*FILE", "*PGM", ..., or "*SERVER":
   the servers of network type `attribute`, "*TCP" or "*SNA") as a name list
   that replaces *nameList. objectName is "NAME      LIBRARY   " (NAME may
   be generic with "*" and "?"; "*LIBL", "*USRLIBL", "*CURLIB", "*ALLUSR"
   for libraries). Authorities and statuses are 10 and 1 characters each;
   counts of entries. Result also in HapiRC. */
HLX4HAPI_API int QVDELIBL(const char* userSpace, const char* format, const char* objectName,
                          const char* objectType, const char* attribute, error_code* errorCode,
                          char** nameList, const char* objectAuthorities, int objectAuthorityCount,
                          const char* libraryAuthorities, int libraryAuthorityCount, const char* statuses,
                          int statusCount, const char* selection, int flags);

/* The list result block of RmtList: a header of 32 bytes and the list text
   after it (HAPI_LIST_TEXT). */
typedef struct HapiListBlock {
    int32_t size;          /* in: size of the whole block in bytes (at least 32) */
    int32_t bytesCopied;   /* list bytes copied (at most size - 32) */
    int32_t listLength;    /* length of the whole list */
    int32_t entryCount;    /* names in the list */
    int32_t entryLength;   /* 10, or 0 for a TCP/IP server list */
    int32_t reserved;      /* 0 */
    int32_t unused;
    char networkType[4];   /* in: "*TCP" for VServerL's TCP/IP server list */
} HapiListBlock;
#define HAPI_LIST_TEXT(block) ((char*)(block) + sizeof(HapiListBlock))

HLX4HAPI_API int RmtList(const char* objectName, const char* library, const char* objectType,
                         const char* attribute, error_code* errorCode, HapiListBlock* block,
                         const char* objectAuthorities, int objectAuthorityCount,
                         const char* libraryAuthorities, int libraryAuthorityCount, const char* statuses,
                         int statusCount, const char* selection, int flags);
HLX4HAPI_API int VObjList(const char* objectName, const char* library, const char* objectType,
                          const char* attribute, error_code* errorCode, HapiListBlock* block,
                          const char* objectAuthorities, const int* objectAuthorityCount,
                          const char* libraryAuthorities, const int* libraryAuthorityCount,
                          const char* statuses, const int* statusCount, const char* selection,
                          const int* flags);
/* The servers whose names match `pattern`: TCP/IP ones when the block's
   network type is "*TCP", else the SNA partners. */
HLX4HAPI_API int VServerL(HapiListBlock* block, const char* pattern);

/* Appends the names of `count` object list entries (host form, format
   "OBJL0100" or other) to *nameList. Mode 1: all, or those whose attribute
   or file type matches attributeFilter; mode 2: user libraries. */
HLX4HAPI_API int BuildList(const void* entries, int count, const char* attributeFilter, int noAttributeFilter,
                           char** nameList, const char* format, int mode);

/* System values for the tools. Each buffer may be NULL; it receives the
   value as a C string: currency symbol, decimal format, double-byte support
   and date separator, time separator of 2 bytes, system date of 8 (CYYMMDD),
   date format of 4 ("MDY"). */
#define HAPI_SYSVAL_RECEIVER_LENGTH 1024
HLX4HAPI_API int RirSystemValues1(char* currencySymbol, char* decimalFormat, char* doubleByte,
                                  char* systemDate, char* dateFormat, char* dateSeparator,
                                  char* timeSeparator, int flags);
/* The same values from a QWCRSVAL receiver of HAPI_SYSVAL_RECEIVER_LENGTH
   bytes in workstation form. */
HLX4HAPI_API void getRirSystemValues1(const void* receiver, char* currencySymbol, char* decimalFormat,
                                      char* doubleByte, char* systemDate, char* dateFormat,
                                      char* dateSeparator, char* timeSeparator);

/* 1-based position of the first (second) "/" of a qualified name that is not
   inside double quotes; 0 when there is none. */
HLX4HAPI_API int FirstSlashPosition(const char* name);
HLX4HAPI_API int SecondSlashPosition(const char* name);

/* ---- Local cache files ------------------------------------------------------- */

/* Cache files live under $CODECACHEDIR (else the configured CODECACHEDIR,
   else the current folder): one folder per server, library, file and record
   format, each named by ShortenName. A cache file holds a 32-byte header
   (its total length at 0, 4 bytes little-endian) and the data. */
#define HAPI_CACHE_PATH_MAX 512
#define HAPI_CACHE_HEADER 32

/* The folder name of a host name: at most 8 characters and a NUL (9 bytes). */
HLX4HAPI_API int ShortenName(const char* name, char* shortName);
/* The path (HAPI_CACHE_PATH_MAX bytes) of a cache file or folder: server, up
   to four further components and a file name (each may be NULL). Returns 0,
   or HAPI_RC_BAD_NAME (path "") for a component that would leave the cache
   folder or a path that does not fit. */
HLX4HAPI_API int BuildCacheDirName(char* path, const char* server, const char* component1,
                                   const char* component2, const char* component3, const char* component4,
                                   const char* fileName);
/* Creates the folders of that path. Returns 0 (HAPI_RC_BAD_NAME as above). */
HLX4HAPI_API int CreateCacheDir(const char* server, const char* component1, const char* component2,
                                const char* component3, const char* component4);
/* The total length from the header; HAPI_RC_CACHE_MISSING (size 0) when the
   file is missing, shorter than the header or than the length it states. */
HLX4HAPI_API int GetCacheFileSize(const char* path, uint32_t* size);
/* Reads `length` bytes from the start of the file (header included). */
HLX4HAPI_API int ReadCacheFile(const char* path, void* buffer, uint32_t length, uint32_t* bytesRead);
/* Replaces the file with the bytes, or appends them; the file is changed
   through a new file put in place when complete. */
HLX4HAPI_API int WriteCacheFile(const char* path, const void* data, uint32_t length, int append);
/* The path of the most recent GetCacheFileSize, ReadCacheFile or
   WriteCacheFile. */
HLX4HAPI_API const char* GetCacheFileName(void);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* HLX4HAPI_H */
