/*
 * hlx4flds.h - C interface of libHLX4FLDS.so, the record codec: the record
 * format of a host database file as the host describes it, and one field
 * of a record between its host bytes and the text a user reads and writes
 * (UTF-8). hlx reads and writes records through it; any other program that
 * must decode and encode records by the same rules can too.
 *
 * The rules:
 *   character   converted between the field's CCSID (the job's when the
 *               host gave none) and UTF-8; trailing blanks dropped on the
 *               way out, blank-padded on the way in; every character kept,
 *               control characters (TAB, LF, CR, ...) too. CCSID 65535:
 *               the bytes as hex digits.
 *   zoned       "-42.10": a sign, digits, a point; host zone 0xF, the last
 *   packed      byte's (zoned) or nibble's (packed) sign 0xA, 0xC, 0xE, 0xF
 *               positive and 0xB, 0xD negative when read, 0xF and 0xD when
 *               written. Leading zeros dropped, every decimal position shown.
 *   binary      big-endian two's complement integers of 2, 4 or 8 bytes, the
 *               field's decimal positions placed.
 *   date, time, in the field's format and separator (dateFormat,
 *   timestamp   separator); a value written is checked: the form, the month,
 *               the day of that month (leap years), hours 0-24 (24 with
 *               zero minutes and seconds), minutes and seconds 0-59.
 *   other       the bytes as hex digits, X'..' when read.
 * Bytes that are not a valid value of the field's type are read as X'..'
 * hex (HLXF_SHOWN_AS_HEX). Text that does not fit is refused with a code
 * and a message (HLXF_Last_Error_Text), and nothing is promised about the
 * field's bytes then.
 *
 * Every function returns an int code and never throws. Threads: every
 * function may be called from several threads at once; the last error text
 * is the calling thread's. HLXF_Describe_File uses libHLX4RECL.so, which is
 * called from one thread at a time (see hlx4recl.h).
 *
 * Plain C (C99).
 */
#ifndef HLX4FLDS_H
#define HLX4FLDS_H

#if defined(__GNUC__)
#define HLX4FLDS_API __attribute__((visibility("default")))
#else
#define HLX4FLDS_API
#endif

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Return codes ------------------------------------------------------- */
#define HLXF_OK 0
#define HLXF_SHOWN_AS_HEX 1       /* read: not a valid value of its type; the text is X'..' */
#define HLXF_NOT_A_NUMBER 2       /* write: a numeric field's text is not a number */
#define HLXF_TOO_MANY_DECIMALS 3  /* more decimal positions than the field has */
#define HLXF_TOO_MANY_DIGITS 4    /* the number does not fit the field's digits or bytes */
#define HLXF_TOO_LONG 5           /* the text is longer than the field */
#define HLXF_MISSING_CHARACTER 6  /* the field's CCSID lacks a character of the text */
#define HLXF_NOT_HEX 7            /* a field of CCSID 65535 or another type: not hex digits */
#define HLXF_NOT_A_DATE_TIME 8    /* not a date, time or timestamp of the field's format */
#define HLXF_UNSUPPORTED 9        /* a field this library cannot write (a binary field of 3 bytes) */
#define HLXF_CONVERSION_FAILED 10 /* no conversion table between UTF-8 and the CCSID */
#define HLXF_BUFFER_TOO_SMALL 11  /* read: *textLength says the room needed */
#define HLXF_BAD_ARGUMENT 12      /* a NULL pointer, a field past its record's bytes */
#define HLXF_NOT_DESCRIBED 13     /* HLXF_Describe_File: the host did not describe the file */

/* ---- Field types -------------------------------------------------------- */
#define HLXF_TYPE_CHARACTER 1
#define HLXF_TYPE_ZONED 2
#define HLXF_TYPE_PACKED 3
#define HLXF_TYPE_BINARY 4
#define HLXF_TYPE_DATE 5
#define HLXF_TYPE_TIME 6
#define HLXF_TYPE_TIMESTAMP 7
#define HLXF_TYPE_OTHER 8

#define HLXF_NAME_SIZE 11     /* a field name of 10 characters and its NUL */
#define HLXF_DEFAULT_SIZE 256 /* a default value's text and its NUL */

/* One field of a record format. A caller may fill one itself (a format it
   knows): type, length, decimals, offset, byteLength and ccsid are what the
   conversions read; dateFormat and separator for dates and times. */
typedef struct HlxfField {
    char name[HLXF_NAME_SIZE]; /* upper case */
    int type;                  /* HLXF_TYPE_ */
    int length;                /* characters or digits */
    int decimals;
    int offset;                /* in the record, from 0 */
    int byteLength;            /* in the record */
    int ccsid;                 /* of character data; 0: the host did not say (the job's applies) */
    int allowsNull;            /* 1 when the field may hold the null value */
    int hasDefault;            /* 1 when defaultValue holds the field's default */
    char defaultValue[HLXF_DEFAULT_SIZE]; /* text; numbers in digits; "*NULL" the null value */
    /* Dates: "*ISO" yyyy-mm-dd, "*USA" mm/dd/yyyy, "*EUR" dd.mm.yyyy, "*JIS"
       yyyy-mm-dd, "*MDY" mm/dd/yy, "*DMY" dd/mm/yy, "*YMD" yy/mm/dd, "*JUL"
       yy/ddd; times: "*ISO" and "*EUR" hh.mm.ss, "*HMS" and "*JIS" hh:mm:ss;
       timestamps "*ISO" yyyy-mm-dd-hh.mm.ss.nnnnnn. "" for other types. The
       slash stands for the separator. */
    char dateFormat[5];
    char separator;            /* of a date or time: '-', '/', '.', ',', ' ', ':'; 0 for others */
} HlxfField;

/* A record format: its fields in record order, its key fields in key
   order (indexes into fields) and the record length (the end of the last
   field). Filled by HLXF_Describe_File, released by HLXF_Free_Format. */
typedef struct HlxfFormat {
    int fieldCount;
    HlxfField* fields;
    int keyCount;
    int* keyFields;
    int recordLength;
} HlxfFormat;

/* Describes the record format of library/file (library "*LIBL" allowed) on
   remote location `server`, from the host's field list (libHLX4RECL.so;
   signs on as the run-time does). Date formats: a date of 10 bytes is
   *ISO with '-', *USA with '/', *EUR with '.'; of 8 bytes *MDY, of 6 *JUL;
   a time is *ISO with '.', *HMS with ':'. Returns HLXF_OK with *format
   filled; HLXF_NOT_DESCRIBED with *format empty and *hostCode (may be
   NULL) the RECL_/HAPI_ code of the request that failed (0 when the list
   had no fields); HLXF_BAD_ARGUMENT. */
HLX4FLDS_API int HLXF_Describe_File(const char* server, const char* library, const char* file, HlxfFormat* format,
                                    int* hostCode);

/* Releases what HLXF_Describe_File allocated; *format is empty afterwards.
   A NULL or empty format is left alone. */
HLX4FLDS_API void HLXF_Free_Format(HlxfFormat* format);

/* The room HLXF_Field_To_Text needs for any value of the field, its NUL
   included. */
HLX4FLDS_API int HLXF_Text_Size(const HlxfField* field);

/* The field's text, from its bytes at record + field->offset, as UTF-8 with
   a NUL into `text` (textSize bytes); *textLength (may be NULL) its length
   without the NUL. `jobCcsid` applies to a character field of ccsid 0.
   Returns HLXF_OK, HLXF_SHOWN_AS_HEX (the text is the bytes as X'..'),
   HLXF_BUFFER_TOO_SMALL (*textLength the length needed), HLXF_BAD_ARGUMENT.
   Allocates nothing once the conversion tables are loaded. */
HLX4FLDS_API int HLXF_Field_To_Text(const HlxfField* field, const unsigned char* record, int jobCcsid, char* text,
                                    int textSize, int* textLength);

/* Writes the field's bytes for the UTF-8 text (`length` bytes, no NUL
   needed) at record + field->offset. Hex digits (blanks between them
   ignored) for CCSID 65535 and type OTHER, there also as X'..'. Returns
   HLXF_OK or a code of the list above with the reason in
   HLXF_Last_Error_Text ("'1.234' has more than 2 decimal positions"). */
HLX4FLDS_API int HLXF_Text_To_Field(const HlxfField* field, const char* text, size_t length, int jobCcsid,
                                    unsigned char* record);

/* Writes the field's empty value: blanks (character), zero (numbers), the
   first valid value of a date, time or timestamp (0001-01-01, a two-digit
   year 1940-01-01, 00.00.00, 0001-01-01-00.00.00.000000, in the field's
   format), zero bytes (other). Returns HLXF_OK, HLXF_CONVERSION_FAILED,
   HLXF_BAD_ARGUMENT. */
HLX4FLDS_API int HLXF_Clear_Field(const HlxfField* field, int jobCcsid, unsigned char* record);

/* ---- Many records in one call ------------------------------------------
   The conversions above over `recordCount` records `recordStride` bytes
   apart, for callers to whom each call costs (a binding from another
   language). A record's null-field map, when nullMapOffset >= 0, is one
   byte per field at that offset in the record, 0xF1 null and 0xF0 not, as
   in the host's record slots (hlx/ufcb.h: R + 11 in a slot read, the
   increment less the number of fields in one sent). A cell is one field of
   one record: cell r * fieldCount + f. */
#define HLXF_CELL_VALUE 0        /* a value and its text */
#define HLXF_CELL_NULL 1         /* the null value: no text */
#define HLXF_CELL_SHOWN_AS_HEX 2 /* read: not a valid value of its type (HLXF_SHOWN_AS_HEX) */
#define HLXF_CELL_EMPTY 3        /* write: the field's empty value (HLXF_Clear_Field) */

/* The text of every cell, each followed by a NUL (a null cell's is empty),
   into `text` (textSize bytes); *textLength the bytes used, or on
   HLXF_BUFFER_TOO_SMALL the room needed (recordCount times the sum of
   HLXF_Text_Size of the fields always suffices). cells[cell] (recordCount *
   fieldCount bytes) gets HLXF_CELL_VALUE, _NULL or _SHOWN_AS_HEX; lengths
   (may be NULL) each text's length without its NUL (a text may hold a NUL
   of its own: a character field's 0x00). Returns HLXF_OK,
   HLXF_BUFFER_TOO_SMALL, HLXF_BAD_ARGUMENT (a NULL, a negative count, a
   field or the null map past the stride). */
HLX4FLDS_API int HLXF_Records_To_Text(const HlxfField* fields, int fieldCount, const unsigned char* records,
                                      int recordCount, int recordStride, int nullMapOffset, int jobCcsid, char* text,
                                      size_t textSize, size_t* textLength, int* lengths, unsigned char* cells);

/* Writes `recordCount` records from their cells: cells[cell] is
   HLXF_CELL_VALUE (its text, lengths[cell] bytes of `texts`, which holds
   the texts of all cells one after the other), HLXF_CELL_NULL or
   HLXF_CELL_EMPTY (the field's empty value; a cell's length counts for
   these too, usually 0). Each record's stride is zeroed first; the null map
   is written when nullMapOffset >= 0. Returns HLXF_OK, or the code of the
   first cell that does not fit with *failedCell (may be NULL; -1 on
   success) its number and the reason in HLXF_Last_Error_Text; the records
   before it are written. HLXF_BAD_ARGUMENT as HLXF_Records_To_Text. */
HLX4FLDS_API int HLXF_Texts_To_Records(const HlxfField* fields, int fieldCount, const char* texts, const int* lengths,
                                       const unsigned char* cells, int recordCount, int jobCcsid,
                                       unsigned char* records, int recordStride, int nullMapOffset, int* failedCell);

/* The calling thread's last error text with its NUL into `buffer` when it
   fits in `bufferSize` bytes; returns the size it needs (1 when there is
   none). A value quoted in it is cut to its first 60 bytes. */
HLX4FLDS_API int HLXF_Last_Error_Text(char* buffer, int bufferSize);

#ifdef __cplusplus
}
#endif

#endif /* HLX4FLDS_H */
