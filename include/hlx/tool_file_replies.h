/*
 * hlx/tool_file_replies.h - what DAZAR/QVDEFILE, the tools' database file
 * description program, sends back: the record formats of a file (request
 * type 1), the fields of a record format (type 4) and its key fields (type
 * 25). The request block, statuses and the reply frame are those of
 * hlx/tool_programs.h. Constants only; compiles as C and as C++.
 *
 * The program reads the request's type, data block size, file, library
 * (*LIBL and *CURLIB allowed) and, for types 4 and 25, the record format
 * name (blank: the file's only format). It returns the CCSID of the file's
 * texts at request offset 102.
 */
#ifndef HLX_TOOL_FILE_REPLIES_H
#define HLX_TOOL_FILE_REPLIES_H

#include "hlx/tool_programs.h"

enum {
    HLX_QVDEFILE_RECORD_FORMATS = 1,
    HLX_QVDEFILE_FIELDS = 4,
    HLX_QVDEFILE_KEY_FIELDS = 25
};
/* Reply formats at HLX_LIST_FORMAT. */
#define HLX_QVDEFILE_FORMAT_RECORDS "FILE0100"
#define HLX_QVDEFILE_FORMAT_FIELDS "FILE0400"
#define HLX_QVDEFILE_FORMAT_KEYS "FILE2500"

/* ---- The reply of every type --------------------------------------------
 * User area: BIN2 at 0 the number of entries (record formats, fields or key
 * fields) that came; the rest is 0x00.
 * First section (HLX_LIST_INPUT_OFFSET): the description of the file and
 * record format (below), in every reply.
 * Second section (HLX_LIST_HEADER_OFFSET): type 1 none (size 0); types 4 and
 * 25 the text area (below).
 * List (HLX_LIST_DATA_OFFSET, HLX_LIST_ENTRY_COUNT, HLX_LIST_ENTRY_SIZE): the
 * record format entries, or the field entries. */
enum {
    HLX_QVDEFILE_COUNT = 0  /* BIN2 in the user area */
};

/* Description section. Names in the job's CCSID (HLX_LIST_CCSID), texts in
 * the CCSID of the file's texts (DESC_TEXT_CCSID, also at request offset 102). */
enum {
    HLX_QVDEFILE_DESC_FILE = 0,          /* CHAR(10) */
    HLX_QVDEFILE_DESC_LIBRARY = 10,      /* CHAR(10) where the file was found (a copy: QTEMP) */
    HLX_QVDEFILE_DESC_FORMAT = 20,       /* CHAR(10) the record format described (type 1: the first) */
    HLX_QVDEFILE_DESC_ATTRIBUTE = 30,    /* CHAR(10) "PF" or "LF" */
    HLX_QVDEFILE_DESC_FILE_TYPE = 40,    /* CHAR(10) "PF-DTA", "PF-SRC", "LF-DTA" */
    HLX_QVDEFILE_DESC_FILE_TEXT = 50,    /* CHAR(50) */
    HLX_QVDEFILE_DESC_FORMAT_TEXT = 100, /* CHAR(50) */
    HLX_QVDEFILE_DESC_RECORD_LENGTH = 150, /* BIN4 bytes of a record */
    HLX_QVDEFILE_DESC_FIELD_COUNT = 154, /* BIN4 fields of the record format */
    HLX_QVDEFILE_DESC_KEY_COUNT = 158,   /* BIN4 key fields of the record format */
    HLX_QVDEFILE_DESC_TEXT_CCSID = 162,  /* BIN4 CCSID of the file's texts */
    HLX_QVDEFILE_DESC_UNIQUE = 166,      /* CHAR(1) 'Y' unique keys, 'N' not */
    HLX_QVDEFILE_DESC_MEMBER_COUNT = 168, /* BIN4 */
    HLX_QVDEFILE_DESC_LENGTH = 172
};

/* ---- Type 1: record format entries ---------------------------------------
 * Characters only (numbers as zoned digits with leading zeros), in the job's
 * CCSID, so that a client converts a whole entry as text; the format name
 * comes first, so the first 10 characters name the entry. */
enum {
    HLX_QVDEFILE_RECORD_NAME = 0,          /* CHAR(10) */
    HLX_QVDEFILE_RECORD_FIELD_COUNT = 10,  /* CHAR(5) digits */
    HLX_QVDEFILE_RECORD_LENGTH = 15,       /* CHAR(5) digits: bytes of a record */
    HLX_QVDEFILE_RECORD_TEXT = 20,         /* CHAR(50) */
    HLX_QVDEFILE_RECORD_ENTRY_SIZE = 70
};

/* ---- Types 4 and 25: field entries (256 bytes each) ----------------------
 * Type 4 lists every field in record order; type 25 only the key fields, in
 * key order (the most significant first). In both, a key field carries its
 * position in the key at FIELD_KEY_POSITION, FLAG_KEY at FIELD_KEY_FLAGS and
 * its direction at FIELD_KEY_DIRECTION. 2-byte values are BIN2. */
enum {
    HLX_QVDEFILE_FIELD_NUMBER = 0,          /* BIN2 position in the record format, from 1 */
    HLX_QVDEFILE_FIELD_TYPE = 2,            /* BIN2 data type code (below) */
    HLX_QVDEFILE_FIELD_BYTE_LENGTH = 4,     /* BIN2 bytes in the record (StandardFieldLength) */
    HLX_QVDEFILE_FIELD_BYTE_OFFSET = 6,     /* BIN2 offset in the record, from 0 */
    HLX_QVDEFILE_FIELD_LENGTH = 8,          /* BIN2 characters, or digits of a number */
    HLX_QVDEFILE_FIELD_DECIMALS = 10,       /* BIN2 decimal positions (0 when not numeric) */
    HLX_QVDEFILE_FIELD_HAS_DEFAULT = 12,    /* BIN2 1 when the field has a default value (also a null one) */
    HLX_QVDEFILE_FIELD_DEFAULT_ITEM = 14,   /* BIN2 text-area index of the default-value item */
    HLX_QVDEFILE_FIELD_HAS_VALUES = 16,     /* BIN2 1 when the field has a list of valid values */
    HLX_QVDEFILE_FIELD_VALUES_ITEM = 18,    /* BIN2 text-area index of the valid-values item */
    HLX_QVDEFILE_FIELD_EDIT_WORD_ITEM = 20, /* BIN2 text-area index of the edit word item */
    HLX_QVDEFILE_FIELD_EDIT_WORD_LENGTH = 22, /* BIN2 its length; 0 when the field has no edit word */
    HLX_QVDEFILE_FIELD_ALIAS_LENGTH = 24,   /* BIN2 length of the alias at FIELD_ALIAS; 0 none */
    HLX_QVDEFILE_FIELD_KEY_POSITION = 26,   /* BIN2 position in the key, from 1; 0 not a key field */
    HLX_QVDEFILE_FIELD_TEXT_CCSID = 28,     /* BIN2 CCSID of FIELD_DESCRIPTION, FIELD_ALIAS and the
                                               valid values (the file's texts) */
    HLX_QVDEFILE_FIELD_HEADING_CCSID = 30,  /* BIN2 CCSID of the column headings */
    HLX_QVDEFILE_FIELD_EDIT_CCSID = 32,     /* BIN2 CCSID of FIELD_EDIT_CODE, FIELD_EDIT_FILL and the
                                               edit word (the job's CCSID) */
    HLX_QVDEFILE_FIELD_DATA_CCSID = 34,     /* BIN2 CCSID of the field's data; 0 for numbers */
    HLX_QVDEFILE_FIELD_DISPLAY_LENGTH = 36, /* BIN2 positions the field takes when shown: characters;
                                               numbers: digits + 1 for the sign + 1 for a decimal point */
    HLX_QVDEFILE_FIELD_NAME = 38,           /* CHAR(30) field name (job's CCSID); first half of the list line */
    HLX_QVDEFILE_FIELD_LIST_INFO = 68,      /* CHAR(30) second half of the list line (below) */
    HLX_QVDEFILE_FIELD_ALIAS = 98,          /* CHAR(30) alternative (long) name, FIELD_ALIAS_LENGTH of it */
    HLX_QVDEFILE_FIELD_HEADING_1 = 128,     /* CHAR(20) column headings 1 to 3 */
    HLX_QVDEFILE_FIELD_HEADING_2 = 148,
    HLX_QVDEFILE_FIELD_HEADING_3 = 168,
    HLX_QVDEFILE_FIELD_DESCRIPTION = 188,   /* CHAR(50) the field's text */
    HLX_QVDEFILE_FIELD_TYPE_LETTER = 238,   /* CHAR(1) data type as the DDS writes it (job's CCSID) */
    HLX_QVDEFILE_FIELD_EDIT_CODE = 240,     /* CHAR(1) edit code, blank for none */
    HLX_QVDEFILE_FIELD_EDIT_FILL = 241,     /* CHAR(1) edit code modifier: '*' or '$', blank for none */
    HLX_QVDEFILE_FIELD_NULL_FLAGS = 242,    /* byte: HLX_QVDEFILE_FLAG_ALLOWS_NULL */
    HLX_QVDEFILE_FIELD_KEY_FLAGS = 243,     /* byte: HLX_QVDEFILE_FLAG_KEY */
    HLX_QVDEFILE_FIELD_KEY_DIRECTION = 246, /* byte: HLX_QVDEFILE_FLAG_DESCENDING */
    HLX_QVDEFILE_FIELD_SEPARATOR = 247,     /* CHAR(1) separator of a date, time or timestamp ('-', '.'),
                                               0x00 for other fields (job's CCSID) */
    HLX_QVDEFILE_FIELD_DEFAULT_FLAGS = 254, /* byte: HLX_QVDEFILE_FLAG_NULL_DEFAULT */
    HLX_QVDEFILE_FIELD_ENTRY_SIZE = 256
};
#define HLX_QVDEFILE_FLAG_ALLOWS_NULL 0x01
#define HLX_QVDEFILE_FLAG_KEY 0x01
#define HLX_QVDEFILE_FLAG_DESCENDING 0x01
#define HLX_QVDEFILE_FLAG_NULL_DEFAULT 0x01 /* the default is the null value: show "*NULL" */

/* The list line is the 60 characters from FIELD_NAME: the name blank-padded
 * to 30, then FIELD_LIST_INFO: the type letter, a blank, the length right-
 * aligned in 5, a blank, the decimal positions right-aligned in 2 (blanks
 * when not numeric), a blank, and the first 19 characters of the text. */
enum {
    HLX_QVDEFILE_LIST_LINE_LENGTH = 60,
    HLX_QVDEFILE_LIST_INFO_TYPE = 0,
    HLX_QVDEFILE_LIST_INFO_LENGTH = 2,    /* 5 */
    HLX_QVDEFILE_LIST_INFO_DECIMALS = 8,  /* 2 */
    HLX_QVDEFILE_LIST_INFO_TEXT = 11      /* 19 */
};

/* Data type codes at FIELD_TYPE. HLX_QVDEFILE_TYPE_NULL_CAPABLE is added for
 * a field that allows the null value, so 5, 6, 32773 and 32774 are the
 * binary and packed fields: the numeric types whose default value is the
 * field's own bytes (not text). Binary fields of this host are integers: their
 * decimal positions are 0. A zoned default is its digits as text. */
enum {
    HLX_QVDEFILE_TYPE_CHARACTER = 0,   /* 'A' */
    HLX_QVDEFILE_TYPE_ZONED = 2,       /* 'S' */
    HLX_QVDEFILE_TYPE_BINARY = 5,      /* 'B' */
    HLX_QVDEFILE_TYPE_PACKED = 6,      /* 'P' */
    HLX_QVDEFILE_TYPE_DATE = 11,       /* 'L', *ISO, 10 characters */
    HLX_QVDEFILE_TYPE_TIME = 12,       /* 'T', *ISO, 8 characters */
    HLX_QVDEFILE_TYPE_TIMESTAMP = 13,  /* 'Z', 26 characters */
    HLX_QVDEFILE_TYPE_NULL_CAPABLE = 0x8000
};
/* StandardFieldLength(type, length, decimals): the bytes a field takes in a
 * record, FIELD_BYTE_LENGTH; the null-capable bit does not change it and the
 * decimal positions never do.
 *   character, zoned       length
 *   packed                 length / 2 + 1
 *   binary                 2 for 1 to 4 digits, 4 for 5 to 9, 8 for 10 to 18
 *   date, time, timestamp  10, 8, 26
 *   any other code         length */

/* ---- Types 4 and 25: the text area ----------------------------------------
 * A sequence of items, each BIN2 L followed by L bytes, addressed by index
 * (from 0) by skipping items. For each field in entry order come its
 * default-value item, its valid-values item and its edit word item, each
 * only when the field has one. */

/* Default-value item: L is the length of the item's data, that is the
 * 16-byte head plus the value; the head's first BIN2 repeats L. */
enum {
    HLX_QVDEFILE_DEFAULT_LENGTH = 0,  /* BIN2 head + value (= the item's L) */
    HLX_QVDEFILE_DEFAULT_KIND = 2,    /* BIN2 HLX_QVDEFILE_DEFAULT_... below */
    HLX_QVDEFILE_DEFAULT_CCSID = 4,   /* BIN2 CCSID of a text value; 0 otherwise */
    HLX_QVDEFILE_DEFAULT_VALUE_LENGTH = 6, /* BIN2 bytes of the value */
    HLX_QVDEFILE_DEFAULT_HEAD_LENGTH = 16  /* the value follows the head */
};
enum {
    HLX_QVDEFILE_DEFAULT_TEXT = 0,     /* the value as text (character, zoned, date, time, timestamp) */
    HLX_QVDEFILE_DEFAULT_NUMERIC = 1,  /* the field's own bytes (binary, packed) */
    HLX_QVDEFILE_DEFAULT_NULL = 2      /* the null value; no value bytes */
};
/* Valid-values item: its data starts with BIN2 the number of values; the
 * values follow, each BIN2 length and that many characters (a literal, also
 * for numbers, in the CCSID at FIELD_TEXT_CCSID). */
enum {
    HLX_QVDEFILE_VALUES_COUNT = 0,  /* BIN2, from the start of the item's data */
    HLX_QVDEFILE_VALUES_FIRST = 2
};
/* Edit word item: the edit word's characters (CCSID at FIELD_EDIT_CCSID). */

#endif /* HLX_TOOL_FILE_REPLIES_H */
