/*
 * hlx/tool_programs.h - what every host program of the workstation tools
 * shares: where the programs live, the 356-byte request block, the statuses,
 * the data block and the frame of every reply (the host's generic list
 * header). What each program sends back is in a header of its own:
 *   hlx/tool_file_replies.h     QVDEFILE  database file descriptions
 *   hlx/tool_display_replies.h  QVDEDSPF  display file descriptions
 *   hlx/source_transfer.h     QVDESAPI  source member transfer (and C++
 *                              names of the request block's fields)
 *   hlx/project_lists.h       QVDEPAPI  project lists
 *
 * Written down once for the host simulator (halixsim) and the client
 * libraries, so that what the simulator answers is what the clients read.
 * Constants only: it links nothing and compiles as C and as C++.
 *
 * Conventions of every block below: offsets are 0-based and decimal;
 * BIN2/BIN4 are 2- and 4-byte big-endian integers (signed unless said);
 * CHAR(n) are n characters in the host CCSID, blank (0x40) padded; bytes the
 * layouts leave out are 0x00 in both directions.
 */
#ifndef HLX_TOOL_PROGRAMS_H
#define HLX_TOOL_PROGRAMS_H

/* ---- The programs -------------------------------------------------------
 * Every program is called as "*LIBL/<name>"; the client puts its library on
 * the job's library list first (a job below release 5.1 does not have it).
 * DAZAR, the product library, holds the description and source programs;
 * ZIZI holds the project program, because project lists belong to the
 * project tools, which ship that library. */
#define HLX_TOOL_PRODUCT_LIBRARY "DAZAR"
#define HLX_TOOL_PROJECT_LIBRARY "ZIZI"
#define HLX_TOOL_QVDEFILE "QVDEFILE" /* in DAZAR: database file descriptions */
#define HLX_TOOL_QVDEDSPF "QVDEDSPF" /* in DAZAR: display file descriptions */
#define HLX_TOOL_QVDESAPI "QVDESAPI" /* in DAZAR: source member transfer */
#define HLX_TOOL_QVDEPAPI "QVDEPAPI" /* in ZIZI: project lists */

/* Two parameters: the request block (usage 3, input-output) and the data
 * block (usage 2, output). The program fills the data block from zero and
 * sends back both, each at its full length, in this order. */
enum {
    HLX_TOOL_PARAMETER_COUNT = 2,
    HLX_TOOL_REQUEST_PARAMETER = 0,
    HLX_TOOL_DATA_PARAMETER = 1
};

/* ---- The request block (356 bytes) -------------------------------------- */
enum {
    HLX_TOOL_REQ_TYPE = 0,           /* BIN2 request type (the program's header names them) */
    HLX_TOOL_REQ_LEVEL_WORD = 2,     /* BIN2 reply level wanted; read by QVDEDSPF only
                                        (HLX_QVDEDSPF_LEVEL_...); 0 from other callers */
    HLX_TOOL_REQ_DATA_SIZE = 4,      /* BIN4 size of the data block */
    HLX_TOOL_REQ_OBJECT_SIZE = 8,    /* BIN4 object size of the file in bytes */
    HLX_TOOL_REQ_INTERFACE = 16,     /* CHAR(4) HLX_TOOL_INTERFACE_LEVEL */
    HLX_TOOL_REQ_FORMAT = 20,        /* CHAR(10) record format name */
    HLX_TOOL_REQ_LIBRARY = 30,       /* CHAR(10) library, or *LIBL / *CURLIB */
    HLX_TOOL_REQ_FILE = 40,          /* CHAR(10) file */
    HLX_TOOL_REQ_LOCATION = 50,      /* CHAR(10) location, "*LCL" */
    HLX_TOOL_REQ_OPTION_CHAR = 90,   /* CHAR(1) single-character option, "0" */
    HLX_TOOL_REQ_RETURNED_LENGTH = 96, /* BIN4 returned: bytes of data in the data block (QVDESAPI) */
    HLX_TOOL_REQ_STATUS = 100,       /* BIN2 returned: HLX_TOOL_STATUS_... */
    HLX_TOOL_REQ_TEXT_CCSID = 102,   /* BIN2 returned: CCSID of the file's texts */
    HLX_TOOL_REQ_OPTION_INT = 104,   /* BIN4 integer option */
    HLX_TOOL_REQ_OPTION = 116,       /* CHAR(10) option, "*INT" */
    HLX_TOOL_REQ_LONG_NAME_1 = 136,  /* CHAR(32) first long name (source transfer) */
    HLX_TOOL_REQ_LONG_NAME_2 = 169,  /* CHAR(32) second long name (source transfer) */
    HLX_TOOL_REQ_FURTHER_NAME = 235, /* CHAR(10) further name (source transfer) */
    HLX_TOOL_REQ_MESSAGE_ID = 246,   /* CHAR(7) returned with HLX_TOOL_STATUS_ENDED_WITH_MESSAGE */
    HLX_TOOL_REQ_MESSAGE_DATA = 253, /* returned with the message: its data, to the end of the block */
    HLX_TOOL_REQUEST_LENGTH = 356
};
/* The object size at 8 is big-endian like every integer of the block (a
 * byte-swapped size would be 0 or huge on the host). The location and the
 * options at 50, 90, 104 and 116, and the returned fields at 96, 246 and 253,
 * are QVDESAPI's and QVDEPAPI's only;
 * QVDEFILE and QVDEDSPF describe files of the local system. */
#define HLX_TOOL_INTERFACE_LEVEL "V3R6"
#define HLX_TOOL_DEFAULT_LOCATION "*LCL"
#define HLX_TOOL_DEFAULT_OPTION "*INT"

/* ---- Statuses (request block offset 100) --------------------------------
 * The clients map them to their return codes (SetDSPFRC). */
enum {
    HLX_TOOL_STATUS_OK = 0,
    HLX_TOOL_STATUS_FILE_NOT_FOUND = 1,    /* no such file in the library (or the library list) */
    HLX_TOOL_STATUS_NOT_VALID = 2,         /* the request is not valid: type, interface level, sizes, names */
    HLX_TOOL_STATUS_FORMAT_NOT_FOUND = 3,  /* the file has no record format of that name */
    HLX_TOOL_STATUS_WRONG_KIND = 4,        /* the object is not a file this program describes
                                              (QVDEFILE: not a database file; QVDEDSPF: not a display file) */
    HLX_TOOL_STATUS_COPY_TO_QTEMP = 5,     /* the file cannot be described where it is: the caller copies it
                                              into the job's QTEMP (CRTDUPOBJ) and asks again for QTEMP */
    HLX_TOOL_STATUS_BLOCK_TOO_SMALL = 6,   /* the reply does not fit the data block; the block holds nothing */
    HLX_TOOL_STATUS_INCOMPLETE = 7,        /* the list was cut at the end of the data block; the count at
                                              offset 0 tells the entries that came (QVDEFILE only) */
    HLX_TOOL_STATUS_NOTHING_LISTED = 8,    /* nothing to list (clients also read a 7 with a count of 0 so) */
    HLX_TOOL_STATUS_NOT_AUTHORIZED = 9,    /* the user may not use the file */
    HLX_TOOL_STATUS_IN_USER_SPACE = 10,    /* the reply is in the user space HLX_TOOL_REPLY_SPACE (below) */
    HLX_TOOL_STATUS_LIBRARY_NOT_FOUND = 13,
    HLX_TOOL_STATUS_ENDED_WITH_MESSAGE = 3101 /* QVDESAPI, QVDEPAPI: ended with the host message at
                                                 HLX_TOOL_REQ_MESSAGE_ID (hlx/source_transfer.h) */
};
/* Which program sends what when the reply does not fit:
 * - QVDEFILE: a field or key-field list (types 4, 25) longer than
 *   HLX_TOOL_DATA_BLOCK_MAX gives status 10 whatever the block's size: the
 *   whole reply is in the user space and the data block holds its start. A
 *   list that would fit into HLX_TOOL_DATA_BLOCK_MAX but not into the block
 *   given gives status 7 with the entries that fit (status 6 when not even
 *   the first one fits). A record format list (type 1) never goes to the
 *   user space.
 * - QVDEDSPF: status 6 with an empty block, never 7 or 10.
 * Clients: after 6 or 7 they ask once more with a block of the full object
 * size (at most HLX_TOOL_DATA_BLOCK_MAX). A second 7 that carries entries is
 * taken as "still too small" (return code 26) like a second 6: a list is
 * never handed on cut short. A 7 with a count of 0 is read as status 8. */

/* ---- The data block and the user space ---------------------------------- */
enum {
    HLX_TOOL_DATA_BLOCK_MAX = 28316,    /* largest data block a client sends */
    HLX_TOOL_OBJECT_SIZE_FLOOR = 10240, /* an object size of 0 (or below this) counts as this much, so
                                           that the data block never shrinks to nothing */
    HLX_TOOL_SPACE_READ_MAX = 28315     /* most bytes a client reads from the user space at once */
};
/* The user space of status 10, qualified name CHAR(20). It holds the reply
 * exactly as a data block would (offsets count from its first byte), and
 * HLX_LIST_SPACE_USED says how many bytes of it to read. The program
 * replaces it on every status 10 and leaves it otherwise. A client deletes it
 * after a field request; a failed delete (the space is usually not there,
 * QVDEDSPF never makes it) is not an error. */
#define HLX_TOOL_REPLY_SPACE "QVDEFLRJ  QTEMP     "
/* QVDEDSPF keeps its record list (the type 1 reply) in this work space as
 * well; the record list reader deletes it after use, and the same holds for
 * a failed delete. */
#define HLX_TOOL_DSPF_WORK_SPACE "QVDEDSPF  QTEMP     "

/* ---- The frame of every reply: the host's generic list header -----------
 * Every reply data block (and the user space of status 10) starts like a
 * user space filled by a list API. The 64-byte user area belongs to the
 * program (the 16-bit counts the clients read first live there); then the
 * generic header; then the program's sections at the offsets it names.
 * Offsets in the header count from the start of the data block. */
enum {
    HLX_LIST_USER_AREA = 0,        /* 64 bytes, the program's */
    HLX_LIST_USER_AREA_LENGTH = 64,
    HLX_LIST_HEADER_SIZE = 64,     /* BIN4 size of the generic header: HLX_LIST_HEADER_LENGTH */
    HLX_LIST_LEVEL = 68,           /* CHAR(4) the reply's level, "V..." (HLX_TOOL_INTERFACE_LEVEL
                                      unless the program's header says otherwise) */
    HLX_LIST_FORMAT = 72,          /* CHAR(8) the reply format (the program's header names them) */
    HLX_LIST_PROGRAM = 80,         /* CHAR(10) the program that made the reply */
    HLX_LIST_CREATED = 90,         /* CHAR(13) CYYMMDDHHMMSS */
    HLX_LIST_STATUS = 103,         /* CHAR(1) 'C' complete, 'P' partial (cut, status 7) */
    HLX_LIST_SPACE_USED = 104,     /* BIN4 bytes of the reply: its whole length */
    HLX_LIST_INPUT_OFFSET = 108,   /* BIN4 first section */
    HLX_LIST_INPUT_SIZE = 112,     /* BIN4 */
    HLX_LIST_HEADER_OFFSET = 116,  /* BIN4 second section */
    HLX_LIST_HEADER_SECTION_SIZE = 120, /* BIN4 */
    HLX_LIST_DATA_OFFSET = 124,    /* BIN4 the list entries */
    HLX_LIST_DATA_SIZE = 128,      /* BIN4 */
    HLX_LIST_ENTRY_COUNT = 132,    /* BIN4 */
    HLX_LIST_ENTRY_SIZE = 136,     /* BIN4 */
    HLX_LIST_CCSID = 140,          /* BIN4 CCSID of the list's names (the job's CCSID) */
    HLX_LIST_COUNTRY = 144,        /* CHAR(2) */
    HLX_LIST_LANGUAGE = 146,       /* CHAR(3) */
    HLX_LIST_SUBSETTED = 149,      /* CHAR(1) '0' */
    HLX_LIST_HEADER_LENGTH = 192   /* the first section may start here */
};
/* Every character of a reply, the level text among them, is in the host
 * CCSID (EBCDIC). "V", "R" and the digits are the same in every EBCDIC CCSID,
 * so a client compares the level with the bytes 0xE5 0xF3... without
 * converting. A section that a reply does not have has size 0 and an offset
 * at the end of the sections before it. A reader checks every offset, size,
 * count and entry size against the block before use. */
#define HLX_LIST_STATUS_COMPLETE 'C'
#define HLX_LIST_STATUS_PARTIAL 'P'

#endif /* HLX_TOOL_PROGRAMS_H */
