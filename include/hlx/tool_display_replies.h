/*
 * hlx/tool_display_replies.h - what DAZAR/QVDEDSPF, the tools' display file
 * description program, sends back: the record list of a display file
 * (request type 1), the file information (2), one record format (3) and one
 * record format with its fields (4). The request block, statuses and the
 * reply frame are those of hlx/tool_programs.h. Constants only; compiles as
 * C and as C++.
 *
 * The program reads the request's type, level word (offset 2), data block
 * size, file, library (*LIBL and *CURLIB allowed) and, for types 3 and 4,
 * the record format name. It returns the CCSID of the file's texts at
 * request offset 102. A reply that does not fit the data block gives status
 * 6 and an empty block; this program never answers 7 or 10.
 *
 * All characters (names, texts, the level) are in the display file's CCSID,
 * an EBCDIC CCSID. 2-byte values are BIN2 unless called a byte.
 */
#ifndef HLX_TOOL_DISPLAY_REPLIES_H
#define HLX_TOOL_DISPLAY_REPLIES_H

#include "hlx/tool_programs.h"

enum {
    HLX_QVDEDSPF_RECORD_LIST = 1,
    HLX_QVDEDSPF_FILE_INFO = 2,
    HLX_QVDEDSPF_RECORD = 3,
    HLX_QVDEDSPF_RECORD_FIELDS = 4
};
#define HLX_QVDEDSPF_FORMAT_LIST "DSPF0100"
#define HLX_QVDEDSPF_FORMAT_FILE "DSPF0200"
#define HLX_QVDEDSPF_FORMAT_RECORD "DSPF0300"
#define HLX_QVDEDSPF_FORMAT_FIELDS "DSPF0400"

/* Level word (request offset 2): the reply level the caller takes. With
 * LEVEL_EDIT (0) the type 4 reply is at level "V4R0" and carries the edit
 * section; with LEVEL_BASE (100) it is at "V3R6" and its edit section is
 * empty. Other types are at "V3R6" always. */
enum {
    HLX_QVDEDSPF_LEVEL_EDIT = 0,
    HLX_QVDEDSPF_LEVEL_BASE = 100
};
#define HLX_QVDEDSPF_EDIT_LEVEL "V4R0" /* at HLX_LIST_LEVEL; clients test its first two characters "V4" */

/* Record types of the record list, CHAR(1). A subfile control record that is
 * also a window is "W", one that is a pull-down menu "P". An ordinary record
 * is "R", never blank: clients pass over blank entries. */
#define HLX_QVDEDSPF_TYPE_SUBFILE 'S'
#define HLX_QVDEDSPF_TYPE_CONTROL 'C'
#define HLX_QVDEDSPF_TYPE_WINDOW 'W'
#define HLX_QVDEDSPF_TYPE_PULLDOWN 'P'
#define HLX_QVDEDSPF_TYPE_MENU_BAR 'B'
#define HLX_QVDEDSPF_TYPE_RECORD 'R'

/* ---- Description section (types 1 and 2, first section) ----------------- */
enum {
    HLX_QVDEDSPF_DESC_FILE = 0,           /* CHAR(10) */
    HLX_QVDEDSPF_DESC_LIBRARY = 10,       /* CHAR(10) where it was found (a copy: QTEMP) */
    HLX_QVDEDSPF_DESC_TEXT = 20,          /* CHAR(50) */
    HLX_QVDEDSPF_DESC_RECORD_COUNT = 70,  /* BIN2 */
    HLX_QVDEDSPF_DESC_CCSID = 72,         /* BIN2 CCSID of the file's texts */
    HLX_QVDEDSPF_DESC_LENGTH = 74
};

/* ---- Type 1: record list --------------------------------------------------
 * User area: BIN2 at 0 the number of records. First section: the
 * description; second: none; list: 11-byte entries in the file's order. */
enum {
    HLX_QVDEDSPF_LIST_COUNT = 0,          /* BIN2 in the user area */
    HLX_QVDEDSPF_LIST_NAME = 0,           /* CHAR(10) of an entry */
    HLX_QVDEDSPF_LIST_TYPE = 10,          /* CHAR(1) of an entry */
    HLX_QVDEDSPF_LIST_ENTRY_SIZE = 11
};

/* ---- Type 2: file information ---------------------------------------------
 * User area (the 64 bytes a client keeps as the file head), then the first
 * section (the description), no second section, and as list one entry of
 * HLX_QVDEDSPF_KEYWORDS_LENGTH bytes: the file-level keywords. */
enum {
    HLX_QVDEDSPF_HEAD_RECORD_COUNT = 0,   /* BIN2 */
    HLX_QVDEDSPF_HEAD_CCSID = 2,          /* BIN2 CCSID of the file's texts */
    HLX_QVDEDSPF_HEAD_FLAGS = 4,          /* byte: HLX_QVDEDSPF_HEAD_PRINT */
    HLX_QVDEDSPF_HEAD_PRINT_FLAGS = 18,   /* byte: HLX_QVDEDSPF_HEAD_PRINT_FILE */
    HLX_QVDEDSPF_HEAD_LINES = 20,         /* BIN2 display size: 24 or 27 */
    HLX_QVDEDSPF_HEAD_COLUMNS = 22,       /* BIN2 80 or 132 */
    HLX_QVDEDSPF_HEAD_CA_MASK = 26,       /* 3 bytes: byte 26 bit 0x80 = key 24 ... byte 28 bit 0x01 = key 1 */
    HLX_QVDEDSPF_HEAD_CF_MASK = 29,       /* 3 bytes, the same order */
    HLX_QVDEDSPF_HEAD_FILE = 32,          /* CHAR(10) */
    HLX_QVDEDSPF_HEAD_LIBRARY = 42,       /* CHAR(10) */
    HLX_QVDEDSPF_HEAD_LENGTH = 64
};
#define HLX_QVDEDSPF_HEAD_PRINT 0x80      /* PRINT at file level: the print key is allowed */
#define HLX_QVDEDSPF_HEAD_PRINT_FILE 0x02 /* PRINT names a printer file (the key is allowed as well) */
/* The CA mask holds every key that is a command-attention key (CAnn) at file
 * level or in any record format, so that a client names every key's button
 * "CA" or "CF" from the file head alone; the CF mask the other keys. */

/* File-level keywords (200 bytes at HLX_LIST_DATA_OFFSET). */
enum {
    HLX_QVDEDSPF_KW_LINES = 0,            /* BIN2 display size, primary: lines */
    HLX_QVDEDSPF_KW_COLUMNS = 2,          /* BIN2 columns */
    HLX_QVDEDSPF_KW_LINES_2 = 4,          /* BIN2 secondary display size, 0 none */
    HLX_QVDEDSPF_KW_COLUMNS_2 = 6,        /* BIN2 */
    HLX_QVDEDSPF_KW_FLAGS = 8,            /* byte: HLX_QVDEDSPF_KW_... */
    HLX_QVDEDSPF_KW_CA_MASK = 9,          /* 3 bytes, file-level CAnn: byte 9 bit 0x80 = key 1 ... bit 0x01 of byte 11 = key 24 */
    HLX_QVDEDSPF_KW_CF_MASK = 12,         /* 3 bytes, file-level CFnn, the same order */
    HLX_QVDEDSPF_KW_PRINT_FILE = 16,      /* CHAR(10) printer file of PRINT, blank for none */
    HLX_QVDEDSPF_KW_PRINT_LIBRARY = 26,   /* CHAR(10) */
    HLX_QVDEDSPF_KW_MSGLOC = 36,          /* BIN2 message line, 0 the default */
    HLX_QVDEDSPF_KEYWORDS_LENGTH = 200
};
#define HLX_QVDEDSPF_KW_INDARA 0x80
#define HLX_QVDEDSPF_KW_PRINT 0x40
#define HLX_QVDEDSPF_KW_HELP 0x20
#define HLX_QVDEDSPF_KW_ERRSFL 0x10

/* ---- Type 3: one record format -------------------------------------------
 * User area as below; first section: none; second section: the record
 * keyword block R; list: the key items (2 bytes each). */
enum {
    HLX_QVDEDSPF_REC_FIELD_COUNT = 0,     /* BIN2 fields of the record */
    HLX_QVDEDSPF_REC_KEY_COUNT = 2,       /* BIN2 key items */
    HLX_QVDEDSPF_REC_INDEX = 6,           /* BIN2 the record's position in the record list, from 1 */
    HLX_QVDEDSPF_REC_FLAGS = 8,           /* byte: HLX_QVDEDSPF_REC_... */
    HLX_QVDEDSPF_REC_TYPE = 9,            /* CHAR(1) the type letter of the record list */
    HLX_QVDEDSPF_REC_KEY_MASK = 24,       /* 3 bytes: keys 1-24 the record allows without option
                                             indicators (its own and the file's): byte 24 bit 0x80 = key 1 ...
                                             byte 26 bit 0x01 = key 24 */
    HLX_QVDEDSPF_REC_KEY_FLAGS = 27,      /* byte: HLX_QVDEDSPF_REC_HELP, HLX_QVDEDSPF_REC_FILE_PRINT */
    HLX_QVDEDSPF_REC_WINDOW_FLAGS = 31,   /* byte: HLX_QVDEDSPF_REC_IN_WINDOW */
    HLX_QVDEDSPF_REC_NAME = 32            /* CHAR(10) */
};
/* The record index is a 16-bit value (not a byte): a display file may hold
 * up to 1024 record formats, and its neighbours at 0 and 2 are 16-bit too. */
#define HLX_QVDEDSPF_REC_WIDE 0x02         /* at REC_FLAGS: shown 132 columns wide */
#define HLX_QVDEDSPF_REC_TITLE 0x08        /* the window has a title as text (R_TITLE) */
#define HLX_QVDEDSPF_REC_OWN_WINDOW 0x20   /* the record defines its own window */
#define HLX_QVDEDSPF_REC_PRINT 0x80        /* PRINT at record level */
#define HLX_QVDEDSPF_REC_HELP 0x04         /* at REC_KEY_FLAGS: the help key is allowed */
#define HLX_QVDEDSPF_REC_FILE_PRINT 0x20   /* at REC_KEY_FLAGS: PRINT of the file holds for the record */
#define HLX_QVDEDSPF_REC_IN_WINDOW 0x20    /* at REC_WINDOW_FLAGS: a window record (own window or another's) */

/* Record keyword block R. */
enum {
    HLX_QVDEDSPF_R_TITLE_FLAGS = 0,       /* byte: HLX_QVDEDSPF_R_TITLE_FROM_FIELD */
    HLX_QVDEDSPF_R_TITLE_LENGTH = 9,      /* BIN2 */
    HLX_QVDEDSPF_R_TITLE = 21,            /* CHAR(R_TITLE_MAX) the window title, R_TITLE_LENGTH of it */
    HLX_QVDEDSPF_R_TITLE_MAX = 132,
    HLX_QVDEDSPF_R_WINDOW_FLAGS = 158,    /* byte: HLX_QVDEDSPF_R_... */
    HLX_QVDEDSPF_R_WINDOW_LINE = 160,     /* BIN2 line of the window's upper left corner, from 1 */
    HLX_QVDEDSPF_R_WINDOW_COLUMN = 162,   /* BIN2 its column, from 1 */
    HLX_QVDEDSPF_R_WINDOW_LINES = 164,    /* BIN2 lines inside the border */
    HLX_QVDEDSPF_R_WINDOW_COLUMNS = 166,  /* BIN2 columns inside the border */
    HLX_QVDEDSPF_R_WINDOW_RECORD = 168,   /* CHAR(10) the record whose window this one uses; blank */
    HLX_QVDEDSPF_R_SUBFILE_PAGE = 392,    /* BIN2 records of a subfile page (SFLPAG; control records) */
    HLX_QVDEDSPF_R_SUBFILE_SIZE = 394,    /* BIN2 records of the subfile (SFLSIZ; control records) */
    HLX_QVDEDSPF_R_LENGTH = 400
};
#define HLX_QVDEDSPF_R_TITLE_FROM_FIELD 0x80 /* the title is a program field's value, not a text */
#define HLX_QVDEDSPF_R_DEFINES_WINDOW 0x80   /* the record defines its own window */
#define HLX_QVDEDSPF_R_POSITION_GIVEN 0x08   /* the window's line and column are fixed */
#define HLX_QVDEDSPF_R_POSITION_BY_FIELD 0x01 /* ... or program fields set them (with 0x08: not fixed) */

/* Key items: byte kind, byte value. Kind 1 a key the record allows without
 * an option indicator, kind 2 one under an option indicator. Values: 1 to
 * 24 the function keys, then the keys below. */
enum {
    HLX_QVDEDSPF_KEY_ITEM_SIZE = 2,
    HLX_QVDEDSPF_KEY_PLAIN = 1,
    HLX_QVDEDSPF_KEY_OPTIONED = 2,
    HLX_QVDEDSPF_KEY_PAGE_DOWN = 25,      /* ROLLUP / PAGEDOWN */
    HLX_QVDEDSPF_KEY_PAGE_UP = 26,        /* ROLLDOWN / PAGEUP */
    HLX_QVDEDSPF_KEY_PRINT = 27,
    HLX_QVDEDSPF_KEY_CLEAR = 28,
    HLX_QVDEDSPF_KEY_HOME = 29,
    HLX_QVDEDSPF_KEY_HELP = 30
};

/* ---- Type 4: one record format with its fields ----------------------------
 * User area: BIN2 at 0 the number of field entries, BIN2 at 6 the record
 * index; level at HLX_LIST_LEVEL by the level word. First section: the edit
 * section; second: the field information block K; list: the field entries,
 * HLX_QVDEDSPF_FIELD_ENTRY_SIZE bytes each, in the order of the record. */
enum {
    HLX_QVDEDSPF_FIELDS_COUNT = 0,        /* BIN2 in the user area */
    HLX_QVDEDSPF_FIELDS_INDEX = 6         /* BIN2 in the user area */
};

/* Field entry. */
enum {
    HLX_QVDEDSPF_FIELD_NUMBER = 0,        /* BIN2 from 1 */
    HLX_QVDEDSPF_FIELD_INFO_ITEM = 8,     /* BIN2 index of the field's information item in K */
    HLX_QVDEDSPF_FIELD_HAS_TEXT = 12,     /* BIN2 1: a constant whose text is a K item */
    HLX_QVDEDSPF_FIELD_TEXT_ITEM = 14,    /* BIN2 index of that item */
    HLX_QVDEDSPF_FIELD_CHOICE_COUNT = 20, /* BIN2 choices (check boxes, radio and push buttons, menu bar) */
    HLX_QVDEDSPF_FIELD_FIRST_CHOICE = 22, /* BIN2 index of the first choice item in K (0: no choices;
                                             the field's information item always comes before) */
    HLX_QVDEDSPF_FIELD_LINE_WIDTH = 24,   /* BIN2 characters per line of a multi-line field; 0 */
    HLX_QVDEDSPF_FIELD_LENGTH = 26,       /* BIN2 */
    HLX_QVDEDSPF_FIELD_DECIMALS = 28,     /* BIN2 decimal positions, 255 for characters and constants */
    HLX_QVDEDSPF_FIELD_NAME = 32,         /* CHAR(10); a constant is "*" followed by blanks */
    HLX_QVDEDSPF_FIELD_LINE = 42,         /* byte line of the field's attribute position */
    HLX_QVDEDSPF_FIELD_COLUMN = 43,       /* byte its column: the column before the first character, and for
                                             a field in column 1 the last column (80 or 132) of the line before */
    HLX_QVDEDSPF_FIELD_COLOUR = 44,       /* byte colour attribute (HLX_QVDEDSPF_COLOUR_...) */
    HLX_QVDEDSPF_FIELD_DISPLAY = 45,      /* byte display attribute (HLX_QVDEDSPF_DSPATR_...) */
    HLX_QVDEDSPF_FIELD_CONDITIONED = 46,  /* byte 1: shown only when its option indicators are on */
    HLX_QVDEDSPF_FIELD_PROTECT = 47,      /* byte HLX_QVDEDSPF_PROTECTED or 0x00 */
    HLX_QVDEDSPF_FIELD_BAR_COLOUR = 49,   /* byte colour attribute in a menu-bar record (0 elsewhere) */
    HLX_QVDEDSPF_FIELD_BAR_DISPLAY = 50,  /* byte display attribute in a menu-bar record (0 elsewhere) */
    HLX_QVDEDSPF_FIELD_TEXT_KIND = 56,    /* byte kind of the constant's text: HLX_QVDEDSPF_TEXT_... */
    HLX_QVDEDSPF_FIELD_XFDP4 = 59,        /* byte: HLX_QVDEDSPF_XFDP4_NO_LIST */
    HLX_QVDEDSPF_FIELD_CHECK = 60,        /* byte: validity checking, HLX_QVDEDSPF_CHECK_... (WDFKVAL) */
    HLX_QVDEDSPF_FIELD_VALUES_KIND = 62,  /* byte kind of the validity values: HLX_QVDEDSPF_TEXT_... */
    HLX_QVDEDSPF_FIELD_ENTRY_SIZE = 78
};
#define HLX_QVDEDSPF_PROTECTED 0x60
#define HLX_QVDEDSPF_XFDP4_NO_LIST 0x08

/* Colour attribute bytes (the host terminal's). */
#define HLX_QVDEDSPF_COLOUR_GREEN 0x20
#define HLX_QVDEDSPF_COLOUR_WHITE 0x22
#define HLX_QVDEDSPF_COLOUR_RED 0x28
#define HLX_QVDEDSPF_COLOUR_TURQUOISE 0x30
#define HLX_QVDEDSPF_COLOUR_YELLOW 0x32
#define HLX_QVDEDSPF_COLOUR_PINK 0x38
#define HLX_QVDEDSPF_COLOUR_BLUE 0x3A
/* Display attribute byte: 0x20 plus the bits of the attributes; not
 * displayed is 0x27 whatever else is set. */
#define HLX_QVDEDSPF_DSPATR_NORMAL 0x20
#define HLX_QVDEDSPF_DSPATR_RI 0x01
#define HLX_QVDEDSPF_DSPATR_HI 0x02
#define HLX_QVDEDSPF_DSPATR_UL 0x04
#define HLX_QVDEDSPF_DSPATR_BL 0x08
#define HLX_QVDEDSPF_DSPATR_CS 0x10
#define HLX_QVDEDSPF_DSPATR_ND 0x27

/* Text kinds. */
#define HLX_QVDEDSPF_TEXT_SINGLE 0   /* single-byte characters */
#define HLX_QVDEDSPF_TEXT_PURE_DBCS 3 /* double-byte characters without shift characters */
#define HLX_QVDEDSPF_TEXT_DBCS_OPEN 8 /* single- and double-byte, with shift-out and shift-in: a value
                                         holds two characters less than the field's length */

/* Validity checking (field entry byte WDFKVAL). */
#define HLX_QVDEDSPF_CHECK_PROGRAM 0x80 /* checked by the program (CHKMSGID and the like) */
#define HLX_QVDEDSPF_CHECK_COMP 0x40    /* COMP: alone EQ; with CHECK_GREATER GT (GE), with CHECK_LESS LT (LE),
                                           with both NE */
#define HLX_QVDEDSPF_CHECK_VALUES 0x20  /* VALUES (alone: shown as a combination box) */
#define HLX_QVDEDSPF_CHECK_RANGE 0x10   /* RANGE */
#define HLX_QVDEDSPF_CHECK_LESS 0x20    /* with CHECK_COMP */
#define HLX_QVDEDSPF_CHECK_GREATER 0x10 /* with CHECK_COMP */

/* ---- Type 4: block K -----------------------------------------------------
 * A sequence of items, each BIN2 L followed by L bytes, addressed by index
 * (from 0) by skipping items. For each field in entry order: its
 * information item, then (a constant) its text item, then its choice items.
 * Offsets inside an item count from its length word. */

/* Field information item. A constant's attribute part P follows its 16-byte
 * fixed part, another field's its 20-byte fixed part. */
enum {
    HLX_QVDEDSPF_INFO_FIELD_NUMBER = 2,   /* BIN2 */
    HLX_QVDEDSPF_INFO_USAGE = 4,          /* byte HLX_QVDEDSPF_USAGE_... */
    HLX_QVDEDSPF_INFO_SYSTEM_1 = 5,       /* byte HLX_QVDEDSPF_SYS_DATE, _SYS_DATE_SYSTEM, _SYS_TIME */
    HLX_QVDEDSPF_INFO_SYSTEM_2 = 6,       /* byte HLX_QVDEDSPF_SYS_USER, _SYS_NAME */
    HLX_QVDEDSPF_INFO_LENGTH = 8,         /* BIN2 the field's length */
    HLX_QVDEDSPF_INFO_CONSTANT_P = 10,    /* BIN2 offset of P (constants) */
    HLX_QVDEDSPF_INFO_DECIMALS = 14,      /* byte decimal positions, 255 for characters and constants */
    HLX_QVDEDSPF_INFO_KEYBOARD = 15,      /* byte keyboard shift code, HLX_QVDEDSPF_KBD_... */
    HLX_QVDEDSPF_INFO_FIELD_P = 18,       /* BIN2 offset of P (other fields) */
    HLX_QVDEDSPF_INFO_CONSTANT_FIXED = 16,
    HLX_QVDEDSPF_INFO_FIELD_FIXED = 20
};
#define HLX_QVDEDSPF_USAGE_CONSTANT 1
#define HLX_QVDEDSPF_USAGE_OUTPUT 2
#define HLX_QVDEDSPF_USAGE_INPUT 4
#define HLX_QVDEDSPF_USAGE_BOTH 5
#define HLX_QVDEDSPF_USAGE_HIDDEN 6
#define HLX_QVDEDSPF_SYS_DATE 0x80        /* DATE: the job's date */
#define HLX_QVDEDSPF_SYS_DATE_SYSTEM 0x40 /* DATE(*SYS) */
#define HLX_QVDEDSPF_SYS_TIME 0x20
#define HLX_QVDEDSPF_SYS_USER 0x08
#define HLX_QVDEDSPF_SYS_NAME 0x04

/* Keyboard shift codes (the DDS letter in the comment). A client's data type
 * follows from them: 11 and 15 double-byte open or either, 13 double-byte
 * only, 12 graphic; 6 is a field the keyboard may not enter (shown read-only). */
#define HLX_QVDEDSPF_KBD_ALPHA_SHIFT 0   /* A */
#define HLX_QVDEDSPF_KBD_ALPHA_ONLY 1    /* X */
#define HLX_QVDEDSPF_KBD_NUMERIC_SHIFT 2 /* N */
#define HLX_QVDEDSPF_KBD_SIGNED 3        /* S (the numeric default) */
#define HLX_QVDEDSPF_KBD_NUMERIC_ONLY 4  /* Y */
#define HLX_QVDEDSPF_KBD_DIGITS 5        /* D */
#define HLX_QVDEDSPF_KBD_INHIBIT 6       /* I */
#define HLX_QVDEDSPF_KBD_NUMERIC_CHAR 7  /* M */
#define HLX_QVDEDSPF_KBD_KATAKANA 8      /* W */
#define HLX_QVDEDSPF_KBD_HEX 9           /* H */
#define HLX_QVDEDSPF_KBD_DATE 10         /* L */
#define HLX_QVDEDSPF_KBD_DBCS_OPEN 11    /* O */
#define HLX_QVDEDSPF_KBD_GRAPHIC 12      /* G */
#define HLX_QVDEDSPF_KBD_DBCS_ONLY 13    /* J */
#define HLX_QVDEDSPF_KBD_TIME 14         /* T */
#define HLX_QVDEDSPF_KBD_DBCS_EITHER 15  /* E */
#define HLX_QVDEDSPF_KBD_TIMESTAMP 16    /* Z */

/* Attribute part P, extension part Q and keyword directory D (offsets from
 * the start of each part; the parts' own offsets from the item). */
enum {
    HLX_QVDEDSPF_P_FLGS = 2,              /* byte: HLX_QVDEDSPF_FLGS_NOT_DISPLAYED */
    HLX_QVDEDSPF_P_FFSA = 3,              /* byte: HLX_QVDEDSPF_FFSA_HIGH */
    HLX_QVDEDSPF_P_Q = 4,                 /* BIN2 offset of Q */
    HLX_QVDEDSPF_P_D = 6,                 /* BIN2 offset of D; 0 when the field has no keywords there */
    HLX_QVDEDSPF_P_WFW = 8,               /* byte (input fields): HLX_QVDEDSPF_WFW_BYPASS */
    HLX_QVDEDSPF_P_LENGTH = 10,
    HLX_QVDEDSPF_Q_XFDP1 = 2,             /* byte: HLX_QVDEDSPF_XFDP1_... */
    HLX_QVDEDSPF_Q_XFDP2 = 3,             /* byte: HLX_QVDEDSPF_XFDP2_PUSH_BUTTONS */
    HLX_QVDEDSPF_Q_LENGTH = 8,
    HLX_QVDEDSPF_D_COUNT = 2,             /* BIN2 entries */
    HLX_QVDEDSPF_D_FIRST = 4,             /* entries of 3 bytes: code, BIN2 offset of its data from the item */
    HLX_QVDEDSPF_D_ENTRY_SIZE = 3
};
/* Every part starts with BIN2 its own length. */
#define HLX_QVDEDSPF_FLGS_NOT_DISPLAYED 0x40 /* DSPATR(ND) */
#define HLX_QVDEDSPF_FFSA_HIGH 0x02          /* DSPATR(HI) */
#define HLX_QVDEDSPF_WFW_BYPASS 0x20         /* DSPATR(PR) on an input field */
#define HLX_QVDEDSPF_XFDP1_CHECK_BOXES 0x04  /* multiple-choice field */
#define HLX_QVDEDSPF_XFDP1_RADIO_BUTTONS 0x02 /* single-choice field */
#define HLX_QVDEDSPF_XFDP1_CONTINUED 0x01    /* multi-line (continued) field */
#define HLX_QVDEDSPF_XFDP2_PUSH_BUTTONS 0x04

/* Keyword codes in D. They are codes, not text: these bytes (the characters
 * "%", "#" and "$" of CCSID 37) in every display file, whatever its CCSID,
 * although "#" and "$" are variant characters. */
#define HLX_QVDEDSPF_CODE_VALIDITY 0x6C /* "%" validity values */
#define HLX_QVDEDSPF_CODE_DEFAULT 0x7B /* "#" default value (DFTVAL) */
#define HLX_QVDEDSPF_CODE_EDIT 0x5B /* "$" edit code or edit word */

/* "%" data (offsets from its start). */
enum {
    HLX_QVDEDSPF_VAL_LENGTH = 0,          /* BIN2 bytes of this data */
    HLX_QVDEDSPF_VAL_CHECK = 2,           /* byte 1 VALUES, 2 RANGE, 3 COMP */
    HLX_QVDEDSPF_VAL_RELATION = 3,        /* byte COMP: 1 EQ 2 NE 3 LT 4 NL 5 GT 6 NG 7 LE 8 GE; 0 */
    HLX_QVDEDSPF_VAL_COUNT = 4,           /* BIN2 values */
    HLX_QVDEDSPF_VAL_TEXT_KIND = 7,       /* byte HLX_QVDEDSPF_TEXT_... */
    HLX_QVDEDSPF_VAL_VALUE_LENGTH = 8,    /* BIN2 characters of each value: the field's length */
    HLX_QVDEDSPF_VAL_TEXT_LENGTH = 10,    /* BIN2 */
    HLX_QVDEDSPF_VAL_TEXT = 12            /* the values, each blank-padded to VAL_VALUE_LENGTH */
};
/* "#" and "$" data: BIN2 bytes of the data, BIN2 number of parts, then the
 * parts from offset 4, each a 6-byte head and (as the head says) a text. */
enum {
    HLX_QVDEDSPF_PARTS_LENGTH = 0,
    HLX_QVDEDSPF_PARTS_COUNT = 2,
    HLX_QVDEDSPF_PARTS_FIRST = 4,
    HLX_QVDEDSPF_PART_KIND = 0,           /* byte */
    HLX_QVDEDSPF_PART_TEXT_KIND = 1,      /* byte HLX_QVDEDSPF_TEXT_... */
    HLX_QVDEDSPF_PART_EDIT_CODE = 2,      /* byte ("$" parts) the edit code character; blank */
    HLX_QVDEDSPF_PART_EDIT_FILL = 3,      /* byte ("$" parts) HLX_QVDEDSPF_FILL_...; blank */
    HLX_QVDEDSPF_PART_TEXT_LENGTH = 4,    /* BIN2 */
    HLX_QVDEDSPF_PART_HEAD = 6
};
/* "#" parts: kind 1 a literal and kind 3 a message text, each followed by
 * its text; kind 2 a program field, followed by nothing. "$" parts: kind 1
 * an edit word (its text follows), kind 2 an edit code (PART_TEXT_LENGTH 0,
 * nothing follows); the edit mask of both is in the edit section. */
#define HLX_QVDEDSPF_DFT_LITERAL 1
#define HLX_QVDEDSPF_DFT_FIELD 2
#define HLX_QVDEDSPF_DFT_MESSAGE 3
#define HLX_QVDEDSPF_EDIT_WORD_PART 1
#define HLX_QVDEDSPF_EDIT_CODE_PART 2
/* Fill characters of an edit code: bytes like the keyword codes. */
#define HLX_QVDEDSPF_FILL_ASTERISK 0x5C /* "*": fill code 1 */
#define HLX_QVDEDSPF_FILL_DOLLAR 0x5B   /* "$": floating currency, fill code 2 */
#define HLX_QVDEDSPF_FILL_NONE 0x40

/* Choice item. */
enum {
    HLX_QVDEDSPF_CHOICE_MNEMONIC = 2,     /* BIN2 position of the mnemonic in the text, from 1; 0 none */
    HLX_QVDEDSPF_CHOICE_NUMBER = 4,       /* BIN2 the choice's number */
    HLX_QVDEDSPF_CHOICE_PULLDOWN = 8,     /* CHAR(10) pull-down record of a menu-bar choice; blank */
    HLX_QVDEDSPF_CHOICE_TEXT = 18,        /* L - 16 characters */
    HLX_QVDEDSPF_CHOICE_FIXED = 16        /* L = 16 + the text's length */
};

/* ---- Type 4: the edit section ----------------------------------------------
 * Present at level V4R0 (level word 0); at V3R6 the section holds a table
 * count of 0. Offsets count from the section's start. */
enum {
    HLX_QVDEDSPF_EDIT_TABLE_COUNT = 0,    /* BIN2 record tables */
    HLX_QVDEDSPF_EDIT_TABLES = 4,         /* the table directory: 8-byte entries */
    HLX_QVDEDSPF_EDIT_TABLE_RECORD = 0,   /* BIN2 record index (as REC_INDEX) */
    HLX_QVDEDSPF_EDIT_TABLE_FIELDS = 2,   /* BIN2 field entries of the record */
    HLX_QVDEDSPF_EDIT_TABLE_OFFSET = 4,   /* BIN4 offset of its field entries */
    HLX_QVDEDSPF_EDIT_TABLE_SIZE = 8,
    HLX_QVDEDSPF_EDIT_NAME = 0,           /* CHAR(10) field name (the name table) */
    HLX_QVDEDSPF_EDIT_KIND = 10,          /* byte HLX_QVDEDSPF_EDIT_KIND_... */
    HLX_QVDEDSPF_EDIT_TEXT_COUNT = 12,    /* BIN2 texts */
    HLX_QVDEDSPF_EDIT_TEXT_OFFSET = 14,   /* BIN4 offset of the texts: each BIN2 length and characters */
    HLX_QVDEDSPF_EDIT_TEXTS_LENGTH = 18,  /* BIN2 bytes of all its texts */
    HLX_QVDEDSPF_EDIT_ENTRY_SIZE = 20
};
#define HLX_QVDEDSPF_EDIT_KIND_WORD 126 /* one text: the edit word */
#define HLX_QVDEDSPF_EDIT_KIND_CODE 127 /* the edit code's mask as an edit word, then (when the code
                                             shows one) the text that marks a negative value */

#endif /* HLX_TOOL_DISPLAY_REPLIES_H */
