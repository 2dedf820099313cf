/*
 * hlx4impo.h - C interface of libHLX4IMPO.so, the display file import: the
 * record formats of a host display file become window definition files
 * (".ODG") for the window designer, one file per record format (a subfile
 * and its control record share one file).
 *
 * The descriptions come from the tools' host program DAZAR/QVDEDSPF on the
 * current server of libHLX4HAPI.so (SetServer in hlx4hapi.h). Functions
 * return an int code, 0 (IMPO_OK) for success, never throw, and are used
 * from one thread at a time: the converter state below is process-wide
 * (a C program declares its items as plain extern data, which a per-thread
 * item cannot serve), and so is the current server.
 * Character arguments are NUL-terminated workstation text.
 *
 * Output folder: the folder given, else "C:\ZAVEDOZ", which is the folder
 * ZAVEDOZ of the system drive ($SystemDrive, else <user data>/hlx/c);
 * it is created when missing. A file is written in the workstation code
 * page with "\n" line ends, through a new file that replaces the old one
 * only when it is complete: a failed conversion leaves the old file as it
 * was. A symbolic link at the file's name is replaced, never followed.
 */
#ifndef HLX4IMPO_H
#define HLX4IMPO_H

#if defined(__GNUC__)
#define HLX4IMPO_API __attribute__((visibility("default")))
#else
#define HLX4IMPO_API
#endif

#include <stdint.h>

#include "hlx4hapi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Return codes -----------------------------------------------------------
 * Codes 1 to 19 come from libHLX4WVC9.so results and host messages, 20 to
 * 28 from the statuses of QVDEDSPF, 1002 to 1123 from file failures
 * (SetDosRC of hlx4hapi.h). */
#define IMPO_OK 0
#define IMPO_RC_NO_MEMORY 7           /* memory exhausted (an allocation that throws: logged) */
#define IMPO_RC_NOT_FOUND 10          /* CPF9801, CPF9803, CPF9810, CPF9812 */
#define IMPO_RC_NOT_AUTHORIZED 11     /* CPF9802, CPF9820, CPF9822, CPF2189 */
#define IMPO_RC_OTHER_MESSAGE 12      /* any other host message */
#define IMPO_RC_NO_FORMAT 20          /* status 3: no such record format */
#define IMPO_RC_NOT_USABLE 21         /* status 5 */
#define IMPO_RC_BLOCK_TOO_SMALL 22    /* status 6 even with the larger data block */
#define IMPO_RC_NO_FILE 23            /* status 1: no such display file */
#define IMPO_RC_BAD_REPLY 24          /* status 2, an unknown status, a failed call, or a reply
                                         whose offsets, lengths or counts leave its block, or
                                         another unexpected failure (these two logged) */
#define IMPO_RC_WRONG_KIND 25         /* status 4: not a display file */
#define IMPO_RC_NOT_AUTHORIZED_FILE 28 /* status 9 */
#define IMPO_RC_NO_FILE_NAME 1112     /* no unused output file name (also: disk full) */
#define IMPO_RC_EMPTY_LIST 228        /* the record list has no entries */

/* ---- Option bits ------------------------------------------------------------ */
#define IMPO_OPT_OVERLAP 0x01         /* shift fields that share a position */
#define IMPO_OPT_EDIT 0x04            /* ask for edit codes and edit words */

/* Sizes, NUL included. */
#define IMPO_FILE_NAME_SIZE 13        /* "NAME0000.ODG" */
#define IMPO_PATH_SIZE 1024
#define IMPO_LIST_ENTRY_LENGTH 11     /* record list entry: name (10), type (1) */

/* Converts every entry of `recordList` (a list result block filled by
   DSPFRecordList of hlx4recl.h) of the display file `file` in `library`
   into a window definition file in `outputDirectory` (NULL or empty: the
   default folder). A converted entry becomes the first 8 characters of its
   file name, two blanks and the type "G". Entries of type " " and "Z" are
   not converted; a subfile's control record ("C" after it) goes into the
   subfile's file. Returns 0, 228 for an empty list, or the first failure
   (the entries before it stay converted). */
HLX4IMPO_API int DSPFImport(HapiListBlock* recordList, const char* file, const char* library,
                            const char* outputDirectory, int options);

/* The file name for `recordName` in `outputDirectory` (NULL or empty: the
   default folder, created when missing): the letters and digits of the name
   as 8 characters padded with "0", and ".ODG"; when a file of that name is
   there (in any letter case), a counter 1, 2, ... replaces the end of the
   name. fileName receives the name without the folder (IMPO_FILE_NAME_SIZE
   bytes). Returns 0, 1112 when no name is free, or the file failure of
   making the folder. */
HLX4IMPO_API int CreateFileName(const char* recordName, char* fileName, const char* outputDirectory);

/* ---- Converter state ------------------------------------------------------------
 * Process-wide, one conversion at a time; overwritten by each conversion
 * and meant for reading. Names are blank-padded to 10 characters. */
HLX4IMPO_API extern char IMServerName[257];
HLX4IMPO_API extern char RmtLocation[257];
HLX4IMPO_API extern char IMLibName[11];
HLX4IMPO_API extern char IMFileName[11];
HLX4IMPO_API extern char IMRecName[11];
HLX4IMPO_API extern char IMRecType[2];
HLX4IMPO_API extern char IMRecordList[2 * IMPO_LIST_ENTRY_LENGTH + 1]; /* the entry and the next one */
HLX4IMPO_API extern char IMODFFileName[IMPO_PATH_SIZE];   /* full path of the file being written */
HLX4IMPO_API extern char IMServerPgmName[15];             /* "*LIBL/QVDEDSPF" */
HLX4IMPO_API extern int IMVDEOPT;
HLX4IMPO_API extern int IMCCSID;                          /* host CCSID */
HLX4IMPO_API extern int IMDspfCCSID;                      /* CCSID of the display file's texts */
HLX4IMPO_API extern int32_t IMObjectSize;
HLX4IMPO_API extern int32_t IMDataBlockSize;
HLX4IMPO_API extern int32_t IMRmtParmSize;
HLX4IMPO_API extern unsigned short IMParmPicture[8];     /* parameter descriptor of the program call */
HLX4IMPO_API extern unsigned char IMReturnMsg[512];      /* message area of the program call */
HLX4IMPO_API extern unsigned char IMfilehead[64];        /* the file information's first 64 bytes */
HLX4IMPO_API extern unsigned char IMfilekwds[200];       /* the file-level keywords */
HLX4IMPO_API extern int IMDisplaySize;                    /* 80 or 132 */
HLX4IMPO_API extern int IMWindowBottomLine;               /* 24 */
HLX4IMPO_API extern int IMRecordIndex;

/* ---- Window definition writer state ------------------------------------------
 * Process-wide, set by the writer as it goes (ImportConvert of
 * hlx4impo_cpp.h holds the text parts) and meant for reading; the writer
 * methods of ImportConvert read and change them as the conversion does.
 * Reset by each conversion (a new file: buttons at x 10, y 475, no key
 * button made) and by getFields (the subfile sums). */
HLX4IMPO_API extern unsigned char IMCFCAarray[25];   /* [key] 1: a button for key 1..24 exists */
HLX4IMPO_API extern int IMButtonXcoordINT;          /* left margin of the current button row */
HLX4IMPO_API extern int IMButtonXcoordPOS;          /* x of the next key button */
HLX4IMPO_API extern int IMButtonYcoordPOS;          /* y of the current button row */
HLX4IMPO_API extern int IMButtonBottomInt;          /* y of the print and help buttons */
HLX4IMPO_API extern int IMSFLROW, IMSFLCOL;         /* y and x of a subfile's first field */
HLX4IMPO_API extern int IMSFLWIDTH;                 /* characters of the subfile's fields */
/* The current field's information bytes (GetFinfFieldType, GetFinfFieldXFDP). */
HLX4IMPO_API extern int IMFieldType;                /* usage code: 1 constant, 2 output, 4 input, 5 both, 6 hidden */
HLX4IMPO_API extern int IMMisc1Type, IMMisc2Type;   /* system-text flags (date, time; user, system name) */
HLX4IMPO_API extern int IMFieldKBDT;                /* keyboard shift code */
HLX4IMPO_API extern int IMFieldFLGS, IMFieldFFSA, IMFieldWFW;
HLX4IMPO_API extern int IMFieldXFDP1, IMFieldXFDP2, IMFieldXFDP4, IMFieldWDFKVAL;
HLX4IMPO_API extern int IMDFTLength;                /* display length override, 0 none */

#ifdef __cplusplus
}
#endif

#endif /* HLX4IMPO_H */
