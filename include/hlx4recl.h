/*
 * hlx4recl.h - C interface of libHLX4RECL.so: the record formats, fields
 * and key fields of host database files, the record lists of display files,
 * object sizes and the host's special characters, asked from the tools' host
 * programs DAZAR/QVDEFILE and DAZAR/QVDEDSPF and kept in the local cache;
 * source members saved from and restored into workstation files through
 * DAZAR/QVDESAPI; the project lists of ZIZI/QVDEPAPI.
 *
 * Every call talks to the current server of libHLX4HAPI.so (SetServer in
 * hlx4hapi.h); the functions that take a server select it first. Functions
 * return an int code, 0 (RECL_OK) for success, never throw, and are used
 * from one thread at a time: the current server and the data items below
 * (ReclServerName and the CCSIDs) are one for the process, since a C program
 * declares the items as plain extern data, which a per-thread item cannot
 * serve. Character arguments are NUL-terminated
 * workstation text; a host name takes at most 10 characters. Character
 * outputs are NUL-terminated workstation text without trailing blanks in
 * buffers of the size named (RECL_..._SIZE, NUL included).
 */
#ifndef HLX4RECL_H
#define HLX4RECL_H

#if defined(__GNUC__)
#define HLX4RECL_API __attribute__((visibility("default")))
#else
#define HLX4RECL_API
#endif

#include <stdint.h>

#include "hlx4hapi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Return codes -----------------------------------------------------------
 * Besides these: the codes of hlx4hapi.h for failures of the host API
 * services (library list, cache files), and host messages mapped as below. */
#define RECL_OK 0
#define RECL_RC_NO_MEMORY 7           /* memory exhausted (an allocation that throws: logged) */
#define RECL_RC_NOT_FOUND 10          /* CPF9801, CPF2105 ... */
#define RECL_RC_NOT_AUTHORIZED 11     /* CPF9802, CPF2189, CPF2207 on the file */
#define RECL_RC_OTHER_MESSAGE 12      /* a host message not named here */
#define RECL_RC_EXISTS 13             /* CPF2115, CPF2176 */
#define RECL_RC_FILE_NOT_FOUND 14     /* CPF9812 */
#define RECL_RC_LIBRARY_NOT_FOUND 15  /* CPF9810, CPF9830 */
#define RECL_RC_LIBRARY_NOT_AUTHORIZED 16 /* CPF9820, CPF2207 on the library */
#define RECL_RC_IN_USE 17             /* CPF3130, CPF9803, ADM1001 */
#define RECL_RC_NO_LIBRARY 18         /* status 13: no such library */
#define RECL_RC_NOT_RESOLVED 19       /* CPF3C21, MCH3401 */
#define RECL_RC_NO_FORMAT 20          /* status 3: no such record format */
#define RECL_RC_NO_FILE 23            /* status 1: no such file */
#define RECL_RC_FAILED 24             /* status 2, an unknown status, a failed call, an
                                         unexpected failure (logged) */
#define RECL_RC_WRONG_KIND 25         /* status 4: not a file of that kind */
#define RECL_RC_NOT_USABLE 21         /* status 5 still after the copy into QTEMP */
#define RECL_RC_BLOCK_TOO_SMALL 22    /* status 6 */
#define RECL_RC_STILL_TOO_SMALL 26    /* the list does not fit the largest data block */
#define RECL_RC_NOTHING_LISTED 27     /* status 8 (and 7 with no entries); RirRead: no more fields */
#define RECL_RC_FILE_NOT_AUTHORIZED 28 /* status 9, CPF3227 */
#define RECL_RC_MEMBER_NOT_FOUND 33   /* CPF4102, ADM1012 */
#define RECL_RC_BAD_REPLY 29          /* a reply or cache file whose counts, offsets or sizes do not
                                         fit its block: nothing of it is used */
#define RECL_RC_NO_CACHE_NO_HOST 45   /* no cache file and the host cannot be reached */
#define RECL_RC_BAD_LIST_REQUEST 41   /* QVDEPRJL: a list type or name filter that is not
                                         valid; nothing was sent */
#define RECL_RC_LINE_TRUNCATED 3003   /* saved, a line longer than the record was cut */
#define RECL_RC_ENDED_WITH_MESSAGE 3101 /* the host program ended with a message that
                                         maps to no code of its own */
#define RECL_RC_CONVERSION 6107       /* characters that could not be converted */
/* Workstation file failures are 1000 + the Windows error of the failure
   (SetDosRC of hlx4hapi.h): 1002 file not found, 1003 path not found, 1005
   access denied (also: the workstation file is a symbolic link or not a
   regular file), 1112 disk full, 1123 a name that is not valid, 1110 any
   other (a file of 4 GB or more, a file that exists for a "create new"). */

/* ---- Option flags ------------------------------------------------------------ */
#define RECL_USE_CACHE 0x10     /* answer from the local cache, and keep the answer there */
#define RECL_CACHE_EXISTS 0x40  /* only ask whether the cache file exists (0 if so) */
#define RECL_REFRESH 0x80       /* ignore the cache: ask the host and rewrite it */
#define RECL_TO_HOST 0x100      /* RirSpecialCharsXlate: workstation text to the host CCSID */
#define RECL_KEY_FIELDS 0x8000  /* DBFieldListI, DBFldList: the key fields, in key order */
#define RECL_CUT_LONG_LINES 0x80000000u /* QVDESaveAsciiFile: cut a line longer than the
                                           member's records and report 3003 at the end */
#define RECL_ACCEPT_LOSS 0x80000000u    /* QVDERestoreAsciiFile: characters the workstation
                                           lacks become its substitute; 6107 at the end */
#define RECL_ACCEPT_LOSS_TOO 0x08000000u /* the same */

/* Sizes of character outputs, NUL included. */
#define RECL_NAME_SIZE 11
#define RECL_FIELD_NAME_SIZE 31
#define RECL_TEXT_SIZE 51
#define RECL_HEADING_SIZE 21
#define RECL_EDIT_WORD_SIZE 256      /* an edit word longer than 255 is cut */
#define RECL_DEFAULT_TEXT_SIZE 256   /* RirRead: a default longer than 255 is cut */
#define RECL_DEFAULT_HEAD 16         /* the head of a default value */
#define RECL_LIST_LINE_LENGTH 60     /* a field's list line */
#define RECL_RECORD_ENTRY_LENGTH 70  /* a record format entry */
#define RECL_DSPF_ENTRY_LENGTH 11    /* a display file record list entry */

/* Process-wide: the current server (read only), the host CCSID of the last
   request, the CCSID of the texts of the last file description and the
   workstation CCSID (set with the host CCSID: 0 until that is first
   learned, then the CCSID of the workstation's ANSI code page as
   WVCR_Get_Workstation_Ccsid tells it). */
HLX4RECL_API extern char ReclServerName[257];
HLX4RECL_API extern int HostCCSID;
HLX4RECL_API extern int DdsCCSID;
HLX4RECL_API extern int WsCCSID;

/* Process-wide, rewritten by every run of a tools' host program (QVDEFILE,
   QVDEDSPF, QVDESAPI, QVDEPAPI) and meant for reading after it:
   lclParm      the parameter descriptor of the run (the form of
                WVCC_Run_Server_Pgm in hlx4wvc9.h: total length, 2
                parameters, the 356-byte request block and the data block),
                as the host left it;
   lclParm_size the bytes of lclParm the run used (16);
   ServerMsg    the message area of the run (RECL_SERVER_MSG_SIZE bytes):
                after a run that ended with a host message its identifier
                stands at byte 12 (7 characters), its data from byte 19;
   tempOutput   the field RirRead delivered last (zeroed by RirClose). */
#define RECL_LCLPARM_WORDS 32        /* 64 bytes */
#define RECL_SERVER_MSG_SIZE 512
HLX4RECL_API extern uint16_t lclParm[RECL_LCLPARM_WORDS];
HLX4RECL_API extern int lclParm_size;
HLX4RECL_API extern unsigned char ServerMsg[RECL_SERVER_MSG_SIZE];

/* ---- The request block --------------------------------------------------------
 * Fills the 356-byte request block of the tools' host programs: request
 * type, data block size, object size (big-endian like every integer), the
 * interface level, the names (blank-padded, converted to hostCcsid) and the
 * options; NULL or blank takes the defaults "*LCL", "0" and "*INT".
 * Returns 0, or the conversion failure mapped. */
HLX4RECL_API int SetRmtParms(unsigned char* requestBlock, int requestType, int32_t dataSize, int32_t objectSize,
                             const char* format, const char* library, const char* file, const char* location,
                             const char* optionChar, int32_t optionInt, const char* option, int hostCcsid);

/* The return code of a status of the tools' host programs: 0 -> 0, 1 -> 23,
   2 -> 24, 3 -> 20, 4 -> 25, 5 -> 21, 6 -> 22, 7 -> 26, 8 -> 27, 9 -> 28,
   13 -> 18; 3003, 3043, 3101 and 3102 unchanged; any other -> 24. */
HLX4RECL_API int SetDSPFRC(int status);

/* ---- Lists ----------------------------------------------------------------------
 * A list result block is the HapiListBlock of hlx4hapi.h: the caller sets
 * size (the whole block); the library fills bytesCopied, listLength,
 * entryCount and entryLength and copies at most size - 32 bytes of list. */

/* The record formats of a database file: entries of 70 characters (name 10,
   number of fields 5, record length 5, text 50). thirdName (the record
   format place of the request) and work are accepted and not used: a
   record format list names no format and needs no work area of the
   caller's. location, optionChar and option go into the request (NULL or
   blank: "*LCL", "0", "*INT"). */
HLX4RECL_API int DBRecordListI(const char* file, const char* library, const char* thirdName, const char* location,
                               const char* optionChar, const char* option, void* work, HapiListBlock* recordList,
                               int flags);
HLX4RECL_API int DBRecList(const char* server, const char* file, const char* library, HapiListBlock* recordList,
                           int flags);
HLX4RECL_API int VRecList(const char* server, const char* file, const char* library, HapiListBlock* recordList,
                          const int* flags);

/* The field list of a record format (blank or NULL format: the file's only
   one), or with RECL_KEY_FIELDS its key fields in key order. *fieldList
   receives a block the library allocates: a HapiListBlock header (entryCount
   fields, entryLength 256) followed by the reply in workstation form, the
   one the readers below take; release it with DBFreeFieldList. *ddsCcsid
   (may be NULL) receives the CCSID of the file's texts. work is accepted
   and not used (the library allocates what it needs). */
HLX4RECL_API int DBFieldListI(const char* file, const char* library, const char* format, void* work,
                              HapiListBlock** fieldList, const char* location, const char* optionChar,
                              const char* option, int flags, int* ddsCcsid);
HLX4RECL_API void DBFreeFieldList(HapiListBlock** fieldList);
/* The same, and the fields' list lines (60 characters each: the name in 30,
   type, length, decimal positions and the start of the text) into
   `lines`. fieldList may be NULL when only the lines are wanted. */
HLX4RECL_API int DBFldList(const char* server, const char* file, const char* library, const char* format,
                           HapiListBlock* lines, HapiListBlock** fieldList, int flags);
HLX4RECL_API int VFieldList(const char* server, const char* file, const char* library, const char* format,
                            HapiListBlock* lines, HapiListBlock** fieldList, const int* flags);

/* The record list of a display file: 11-character entries (name 10, type
   1). A subfile ("S") whose control record is a window becomes "X" followed
   by "C", one whose control record is a pull-down "Q" followed by "C";
   entries named blank or "*..." are left out. Other types: "R" a record,
   "W" a window, "P" a pull-down, "B" a menu bar. FVDCLIST replaces
   *recordList with the entries as NUL-terminated text (release it with
   HapiFreeNameList); DSPFRecordList (library NULL or blank: "QGPL") copies
   them into a list result block. */
HLX4RECL_API int FVDCLIST(const char* file, const char* library, char** recordList);
HLX4RECL_API int DSPFRecordList(const char* file, const char* library, HapiListBlock* recordList);

/* ---- Text lists from blocks at hand ----------------------------------------
 * Each replaces *listText with a text the library allocates (release it
 * with HapiFreeNameList; *listText may be NULL or an earlier one of these)
 * and leaves it as it was on a failure. The block's bytesCopied bytes of
 * list are read, in whole entries of its entryLength.
 *   GetRecordList  the record format names of a record format list
 *                  (DBRecordListI), 10 characters each, back to back;
 *   GetFieldList   the fields' list lines of a field list block
 *                  (DBFieldListI), 60 characters each; 29 for a block that
 *                  is not one;
 *   FilterListType the 11-character entries of a display file record list
 *                  with the rules of FVDCLIST: a subfile ("S") before a
 *                  window ("W") becomes "X" and the window "C", before a
 *                  pull-down ("P") "Q" and "C"; entries named blank or
 *                  "*..." are left out. */
HLX4RECL_API int GetRecordList(char** listText, const HapiListBlock* recordList);
HLX4RECL_API int GetFieldList(char** listText, const HapiListBlock* fieldList);
HLX4RECL_API int FilterListType(char** listText, const HapiListBlock* recordList);

/* A field (XLATEFieldList) or key field (XLATEFieldKeyList) reply of
   QVDEFILE in host form, as the host left it in the data block, made
   workstation form in place: 16-bit and 32-bit values native, texts
   converted from the CCSID each one names (`ccsid`, the host CCSID, when
   that is 0 or 65535); each field's list line (60 characters) is appended
   to *listText (NULL: a new text; release it with HapiFreeNameList).
   REQUIRES: `header` holds as many bytes as its space-used word (offset
   104, big-endian) says. `count` must be the reply's number of fields.
   Returns 0; 29 for a reply whose offsets, counts or texts leave it or
   whose count is not `count` (nothing is changed then); 24 for a NULL
   argument or a CCSID outside 0 to 65535. */
HLX4RECL_API int XLATEFieldList(char** listText, unsigned char* header, int count, int ccsid);
HLX4RECL_API int XLATEFieldKeyList(char** listText, unsigned char* header, int count, int ccsid);

/* ---- Readers of a field list block -------------------------------------------- */

/* The file and record format the field list describes. Each output may be
   NULL; names RECL_NAME_SIZE, texts RECL_TEXT_SIZE. */
HLX4RECL_API int DBFileInfo(const HapiListBlock* fieldList, char* file, char* library, char* format,
                            char* fileAttribute, char* fileText, int* recordLength, int* fieldCount, int* keyCount,
                            int* textCcsid);
HLX4RECL_API int DBRecordInfo(const HapiListBlock* fieldList, char* format, char* formatText, int* recordLength,
                              int* fieldCount, int* keyCount);

/* The attributes of one field. `name` is the field's list line or its name:
   it matches a line whose first strlen(name) characters (at most 60) are
   the same and are followed by a blank or the line's end. Every other
   pointer may be NULL (skipped). RECL_RC_NOT_FOUND when no line matches. */
HLX4RECL_API int DBFieldAtt(const char* name,
                            int* aliasLength,           /* length of the alternative name */
                            char* alias,                /* RECL_FIELD_NAME_SIZE */
                            char* description,          /* RECL_TEXT_SIZE */
                            char* heading1, char* heading2, char* heading3, /* RECL_HEADING_SIZE */
                            int* dataType,              /* HLX_QVDEFILE_TYPE_... of hlx/tool_file_replies.h */
                            int* decimals,              /* 0 for binary fields */
                            int* length,                /* characters or digits */
                            int* keyPosition,           /* from 1; 0 not a key field */
                            char* defaultFlags,         /* byte: 0x01 the default is the null value */
                            char* typeLetter,           /* the DDS data type letter */
                            char* editCode, char* editFill, /* one character each, blank for none */
                            int* editWordLength,        /* 0 when there is no edit word */
                            int* editWordItem,          /* its index in the text area */
                            char* editWord,             /* RECL_EDIT_WORD_SIZE */
                            int* valueCount,            /* number of valid values, 0 none */
                            int* valuesItem,            /* their index in the text area */
                            HapiListBlock* valueLetters, /* the first character of every value (entry length 1) */
                            int* defaultLength,         /* in: room of defaultValue; out: value length, -1 none */
                            unsigned char* defaultHead, /* RECL_DEFAULT_HEAD bytes, 16-bit values native */
                            unsigned char* defaultValue, /* at most *defaultLength (on entry) bytes */
                            const HapiListBlock* fieldList,
                            char* listInfo,             /* RECL_FIELD_NAME_SIZE: second half of the list line */
                            int* dataCcsid,             /* CCSID of the field's data, 0 for numbers */
                            int* displayLength,         /* positions the field takes when shown */
                            char* nullFlags, char* keyFlags, char* keyDirection, /* bytes: 0x01 null-capable,
                                                           key field, descending */
                            char* separator,            /* date or time separator, 0 for other fields */
                            int* byteOffset);           /* offset in the record, from 0 */
/* The same with every output by reference (an alias of DBFieldAtt). */
HLX4RECL_API int VFieldAttr(const char* name, int* aliasLength, char* alias, char* description, char* heading1,
                            char* heading2, char* heading3, int* dataType, int* decimals, int* length,
                            int* keyPosition, char* defaultFlags, char* typeLetter, char* editCode, char* editFill,
                            int* editWordLength, int* editWordItem, char* editWord, int* valueCount, int* valuesItem,
                            HapiListBlock* valueLetters, int* defaultLength, unsigned char* defaultHead,
                            unsigned char* defaultValue, const HapiListBlock* fieldList, char* listInfo,
                            int* dataCcsid, int* displayLength, char* nullFlags, char* keyFlags, char* keyDirection,
                            char* separator, int* byteOffset);

/* The default value of a field: *length in: room of `value`, out: the value
   length (-1: the field has none); head RECL_DEFAULT_HEAD bytes (kind at 2:
   0 text, 1 the field's own bytes (binary, packed), 2 the null value);
   *valueAt (may be NULL) the value's place inside the block. */
HLX4RECL_API int DBFieldDft(const char* name, int* length, unsigned char* head, const unsigned char** valueAt,
                            unsigned char* value, const HapiListBlock* fieldList);
HLX4RECL_API int VFieldDft(const char* name, int* length, unsigned char* head, const unsigned char** valueAt,
                           unsigned char* value, const HapiListBlock* fieldList);
HLX4RECL_API int RirReadDft(const char* name, int* length, unsigned char* head, const unsigned char** valueAt,
                            unsigned char* value, const HapiListBlock* fieldList);
/* The valid values of a field, each blank-padded to the longest, into a
   list result block; *count (may be NULL) their number. */
HLX4RECL_API int DBFieldVal(const char* name, int* count, HapiListBlock* values, const HapiListBlock* fieldList);
HLX4RECL_API int RirReadFileInfo(const HapiListBlock* fieldList, char* file, char* library, char* format,
                                 char* fileAttribute, char* fileText, int* recordLength, int* fieldCount,
                                 int* keyCount, int* textCcsid);
HLX4RECL_API int RirReadRecordInfo(const HapiListBlock* fieldList, char* format, char* formatText,
                                   int* recordLength, int* fieldCount, int* keyCount);

/* ---- Field iteration ----------------------------------------------------------- */
typedef struct RirHandle {
    int open;                    /* 1 between RirOpen and RirClose */
    int next;                    /* index of the next field, from 0 */
    int fieldCount;
    HapiListBlock* fieldList;    /* the library's */
} RirHandle;

/* One field, as RirRead delivers it. */
typedef struct RirField {
    char name[RECL_FIELD_NAME_SIZE];
    char alias[RECL_FIELD_NAME_SIZE];
    char description[RECL_TEXT_SIZE];
    char headings[3][RECL_HEADING_SIZE];
    int dataType, length, decimals, byteLength, byteOffset;
    int keyPosition;             /* from 1; 0 not a key field */
    int descending, allowsNull;
    char typeLetter, editCode, editFill, separator;
    char editWord[RECL_EDIT_WORD_SIZE];
    int hasDefault;
    char defaultValue[RECL_DEFAULT_TEXT_SIZE]; /* text; numbers in digits; "*NULL" for the null value */
} RirField;

/* Selects the server, fetches the field list (flags as DBFieldListI) and
   opens the iteration; RirRead fills the next field (RECL_RC_NOTHING_LISTED
   after the last); RirClose releases what RirOpen allocated. */
HLX4RECL_API int RirOpen(const char* server, const char* file, const char* library, const char* format, int flags,
                         RirHandle* handle);
HLX4RECL_API int RirRead(RirHandle* handle, RirField* field);
HLX4RECL_API int RirClose(RirHandle* handle);
HLX4RECL_API extern RirField tempOutput;

/* A field list opened by an open text: "FILE(LIBRARY/NAME)"
   (library default *LIBL), optionally "RCDNAME(format)", "FLDTYPE(*KEY)"
   (the key fields), "FLDNAME(name)" (a field the list must hold) and
   "OBJATTR(attribute)" (the file's attribute, e.g. PF). The file must be
   listed by the host's object list with the authorities of openMode
   (RECL_OPEN_...); its field list is then fetched through the cache as
   DBFieldListI does. *fieldCount (may be NULL) receives the number of
   fields. */
#define RECL_OPEN_READ 1                     /* *READ */
#define RECL_OPEN_READ_SHARED 2              /* *USE */
#define RECL_OPEN_USE_OBJMGT 3               /* *USE *OBJMGT */
#define RECL_OPEN_USE_DELETE_OBJMGT 4        /* *USE *DELETE *OBJMGT */
#define RECL_OPEN_CHANGE 5                   /* *CHANGE */
#define RECL_OPEN_READ_ADD 6                 /* *READ *ADD */
#define RECL_OPEN_ADD 7                      /* *ADD */
#define RECL_OPEN_UPDATE 8                   /* *UPD */
#define RECL_OPEN_OPERATIONAL 9              /* *OBJOPR */
#define RECL_OPEN_USE_ADD 10                 /* *USE *ADD */
#define RECL_OPEN_ALL 11                     /* *ALL */
#define RECL_OPEN_CHANGE_OBJMGT 12           /* *CHANGE *OBJMGT */
#define RECL_OPEN_READ_ADD_OPERATIONAL 13    /* *READ *ADD *OBJOPR */
#define RECL_OPEN_ADD_OPERATIONAL 14         /* *ADD *OBJOPR */
#define RECL_OPEN_OPERATIONAL_OBJMGT 15      /* *OBJOPR *OBJMGT */
HLX4RECL_API int RirOpenList(const char* openSpecification, HapiListBlock** fieldList, int openMode,
                             int* fieldCount);

/* ---- Further services ------------------------------------------------------------ */

/* The size in bytes of the file `object` in `library` (QUSROBJD OBJD0400). */
HLX4RECL_API int GetObjectSize(const char* object, const char* library, int32_t* size);

/* The text (NUL-terminated, converted in place at its own length) from the
   host CCSID to the workstation, or with RECL_TO_HOST the other way. The
   host CCSID comes from the cache file CCSID.SRV (flags RECL_USE_CACHE,
   RECL_CACHE_EXISTS, RECL_REFRESH) or from the host. */
HLX4RECL_API int RirSpecialCharsXlate(char* text, int flags);

/* The bytes a field of that type takes in a record (hlx/tool_file_replies.h). */
HLX4RECL_API int StandardFieldLength(int dataType, int length, int decimals);

/* ---- Source members --------------------------------------------------------------
 * Each moves one member (library may be "*LIBL"; names of 1 to 10
 * characters, never cut: a longer one gives 1123) of a source physical file
 * between the host and the workstation file `path`, as text (converted
 * between the workstation code page and the host CCSID, lines to records and
 * back) or as binary data (bytes unchanged, the member's records filled one
 * after the other).
 *
 * Text: a save takes CR LF, LF and CR each as a line end (a final 0x1A is
 * not text); a restore writes one line per record, with LF line ends and none
 * after the last line. A save and a restore give back the file's lines as
 * they were, except for trailing blanks of a line: the host's records are
 * blank-padded and cannot keep them. A line longer than the member's records
 * is refused by the host (the save ends with its message; blocks sent before
 * stay in the member) unless RECL_CUT_LONG_LINES asks to cut it (3003).
 *
 * A save reads and converts the whole file before anything is sent: a file
 * that cannot be read leaves the member as it was. The workstation file is
 * only read (creation 0 or 3: it must exist; 4: a missing one is empty).
 *
 * A restore writes a new file ".NAME.XXXXXX" beside `path` and renames it
 * over `path` only when the whole member has arrived and was converted; after
 * any failure (host, connection, full disk, ...) `path` is byte for byte as it
 * was and the new file is gone. A `path` that is a symbolic link or not a
 * regular file is refused (1005) and left alone. creation: 0 or 2 (replace
 * or create), 1 (only create), 3 or 5 (only replace), 4 (either).
 *
 * attributes and access are CreateFileA's (0: 0x80, and read for a save,
 * read and write for a restore); only the read bit is looked at. option
 * (save of text): sent to the host as the transfer option (NULL: "*INT").
 * option (restore of text): "*EXT" (the extended line separators) or any
 * other text is accepted and has no effect: the member's records are split
 * at the host's record separators before they are converted, so no
 * converted character is ever taken for a line end and there are no
 * workstation separators to choose between (those would cut every line
 * holding a character such as 0x85, the ellipsis of code page 1252).
 * TXC files: a text restore into a file whose name's extension (the
 * characters after its last ".", at most three) is "TXC" writes a blank
 * that ends a line as a carriage return.
 * flags: RECL_USE_CACHE keeps a copy of each transferred member in the cache
 * ("COPY.SRV" under server, library, file and member): a restore with a copy
 * there is answered from it without the host (RECL_REFRESH: from the host
 * all the same); a save always goes to the host and then refreshes the copy.
 * RECL_CUT_LONG_LINES and RECL_ACCEPT_LOSS as above. The member text is
 * accepted and not sent. Returns 0, 3003, 6107 (a restore that accepted a
 * loss), the workstation file codes above, the host message codes, or
 * 3101. */
HLX4RECL_API int QVDESaveAsciiFile(const char* library, const char* file, const char* member, const char* path,
                                   const char* memberText, uint32_t attributes, uint32_t creation,
                                   uint32_t access, const char* option, uint32_t flags);
HLX4RECL_API int QVDESaveBinFile(const char* library, const char* file, const char* member, const char* path,
                                 const char* memberText, uint32_t attributes, uint32_t creation, uint32_t access,
                                 const char* option, uint32_t flags);
HLX4RECL_API int QVDERestoreAsciiFile(const char* library, const char* file, const char* member, const char* path,
                                      const char* memberText, uint32_t attributes, uint32_t creation,
                                      uint32_t access, const char* option, uint32_t flags);
HLX4RECL_API int QVDERestoreBinFile(const char* library, const char* file, const char* member, const char* path,
                                    const char* memberText, uint32_t attributes, uint32_t creation,
                                    uint32_t access, const char* option, uint32_t flags);

/* The data length of the member's records (the record length less the 12
   bytes of sequence number and date); 0 for a file without one or a member
   not there yet. */
HLX4RECL_API int GetRecordLength(int32_t* length, const char* library, const char* file, const char* member);

/* ---- Project lists ----------------------------------------------------------------
 * The projects of the host's application development manager, the groups of
 * a project or the parts of a group, from ZIZI/QVDEPAPI into a list result
 * block (entries as converted text, entryLength per entry):
 *   listType "*PRJ" (default): projects, 102 characters each (name 32, text
 *     50, owner 10, the user's authority 10); authority "*USE" lists only the
 *     projects the user may use, any other every project;
 *   "*GRP": the groups of `project`, 114 each (name 32, parent group 32,
 *     text 50);
 *   "*PART": the parts of `group` in `project` (partOption "*DFT", "*ALL"
 *     or a part type), names of 10 characters with format "PARL0100", else
 *     32, kept when they match `filter`: "*ALL" or blank every part,
 *     "*BLANK" a part with a blank name, "ABC*" the names beginning "ABC",
 *     else that name. Another filter beginning with "*" or with "*" inside
 *     is refused (41) without asking the host, as is another list type.
 * format: "PRJL0100" (default) or "PARL0100". A NULL character argument
 * takes its default. On a host failure the list block is emptied and, when
 * errorInfo is given, it receives the message: bytesAvailable (text length
 * + 16) when bytesProvided is at least 8, the identifier and the text (at
 * most 100 characters) each with its NUL as far as bytesProvided holds them;
 * on success bytesAvailable is set to 0. Returns 0, 19 (the host program
 * speaks another interface), 41, 29 (a reply whose counts do not fit its
 * block), or the code of the host's message (12 for one without a code of
 * its own; never 0 for a failure). */
typedef struct ReclErrorInfo {
    int32_t bytesProvided;   /* set by the caller: the bytes of the structure to use */
    int32_t bytesAvailable;
    char messageId[8];       /* 7 characters and a NUL */
    char messageText[101];   /* up to 100 characters and a NUL */
} ReclErrorInfo;
HLX4RECL_API int QVDEPRJL(const char* project, const char* group, const char* unused, const char* format,
                          const char* listType, const char* filter, const char* partOption, const char* authority,
                          ReclErrorInfo* errorInfo, HapiListBlock* list, void* notUsed);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* HLX4RECL_H */
