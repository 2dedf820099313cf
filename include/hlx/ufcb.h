/*
 * hlx/ufcb.h - building the host's part of a file control block (UFCB) for
 * WVCR_Open, the option bytes and control lists of the record operations,
 * and reading the record slots, null maps and feedback the host returns;
 * laid out as the Halix host reads and fills them, so that a program built
 * with it works against a real host and not only against halixsim.
 * Plain C (C99), header only; names are converted through libHLX4WVC9.so.
 */
#ifndef HLX_UFCB_H
#define HLX_UFCB_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "hlx4wvc9.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Host part of the UFCB (offsets from its start) --------------------- */
#define HLX_UFCB_FILE 0          /* 10, blank-padded, CCSID 37 */
#define HLX_UFCB_FILE_MARK 10    /* 2, 0x0048 */
#define HLX_UFCB_LIBRARY 12      /* 10; "*LIBL" and "*CURLIB" allowed */
#define HLX_UFCB_LIBRARY_MARK 22 /* 2, 0x0049 */
#define HLX_UFCB_MEMBER 24       /* 10; "*FIRST" and "*LAST" allowed */
#define HLX_UFCB_OPEN_OPTIONS 46 /* 2; the top three bits of byte 46: the close type */
#define HLX_UFCB_VERSION 48      /* 4, "0100" in EBCDIC digits */
#define HLX_UFCB_BLOCKING 56     /* 1, 0x20 record blocking on */
#define HLX_UFCB_NULLS 60        /* 1, 0x02 the client handles null-capable fields */
#define HLX_UFCB_PARAMETERS 80   /* the parameter list, ended by 0x7FFF */
/* The longest host part hlxBuildUfcb writes. */
#define HLX_UFCB_HOST_MAX 128
/* Room for a whole UFCB built by hlxBuildUfcb. */
#define HLX_UFCB_SIZE (WVCR_UFCB_HOST_OFFSET + HLX_UFCB_HOST_MAX)

/* Open options. */
#define HLX_OPEN_INPUT 0x0020
#define HLX_OPEN_OUTPUT 0x0010
#define HLX_OPEN_UPDATE 0x0008
#define HLX_OPEN_DELETE 0x0004
#define HLX_OPEN_READ_ONLY 0x1022
#define HLX_OPEN_WRITE_ONLY 0x1012
#define HLX_OPEN_ALL 0x103E

/* The close type WVCR_Close sends (0xD121), kept in the top three bits of
   byte 46 of the host part. hlxBuildUfcb sets the permanent close the host's
   clients send; hlxSetCloseType chooses another. */
#define HLX_CLOSE_PERMANENT 0x02

/* Commitment control of an open (parameter 59). */
#define HLX_COMMIT_NONE 0x00
#define HLX_COMMIT_DEFINITION 0x80 /* the lock level of the active definition */
#define HLX_COMMIT_CHANGE 0x82
#define HLX_COMMIT_CURSOR_STABILITY 0x86
#define HLX_COMMIT_ALL 0x87

typedef struct HlxOpenRequest {
    const char* file;              /* host names, at most 10 characters */
    const char* library;           /* NULL: "*LIBL" */
    const char* member;            /* NULL: "*FIRST" */
    const char* format;            /* record format name */
    unsigned short openOptions;    /* HLX_OPEN_... */
    unsigned short blockingFactor; /* records per transfer; 0 or 1 unblocked */
    int keyed;                     /* non-zero: access by key, else arrival sequence */
    unsigned char commitment;      /* HLX_COMMIT_...; HLX_COMMIT_NONE: not under commitment control */
} HlxOpenRequest;

static inline void hlxPut16(unsigned char* p, unsigned value) {
    p[0] = (unsigned char)(value >> 8);
    p[1] = (unsigned char)value;
}
static inline unsigned hlxGet16(const unsigned char* p) { return (unsigned)((p[0] << 8) | p[1]); }
static inline uint32_t hlxGet32(const unsigned char* p) {
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}
static inline void hlxPut32(unsigned char* p, uint32_t value) {
    hlxPut16(p, value >> 16);
    hlxPut16(p + 2, value & 0xFFFF);
}

/* A host name field: `name` blank-padded to 10 characters in CCSID 37.
   0 when the name is missing, too long or cannot be converted. */
static inline int hlxHostName(unsigned char* field, const char* name) {
    size_t length = name ? strlen(name) : 0;
    if (length == 0 || length > 10) return 0;
    memset(field, ' ', 10);
    memcpy(field, name, length);
    return WVCR_Convert_BPString_To_Ccsid((char*)field, 10, 37) == HLX4WVC9_OK;
}

/* Fills `ufcb` (ufcbSize bytes) for WVCR_Open: a zeroed workstation part and
   the host part the request describes. Returns the UFCB length to pass to
   WVCR_Open, or 0 when ufcbSize is too small or a name is not valid. */
static inline U2 hlxBuildUfcb(_UFCB_T* ufcb, size_t ufcbSize, const HlxOpenRequest* request) {
    if (!ufcb || !request || ufcbSize < HLX_UFCB_SIZE) return 0;
    unsigned char* host = WVCR_UFCB_HOST(ufcb);
    memset(ufcb, 0, HLX_UFCB_SIZE);
    if (!hlxHostName(host + HLX_UFCB_FILE, request->file) ||
        !hlxHostName(host + HLX_UFCB_LIBRARY, request->library ? request->library : "*LIBL") ||
        !hlxHostName(host + HLX_UFCB_MEMBER, request->member ? request->member : "*FIRST"))
        return 0;
    hlxPut16(host + HLX_UFCB_FILE_MARK, 0x0048);
    hlxPut16(host + HLX_UFCB_LIBRARY_MARK, 0x0049);
    hlxPut16(host + HLX_UFCB_OPEN_OPTIONS, request->openOptions & 0x1FFF);
    host[HLX_UFCB_OPEN_OPTIONS] |= (unsigned char)(HLX_CLOSE_PERMANENT << 5);
    host[HLX_UFCB_VERSION] = 0xF0;
    host[HLX_UFCB_VERSION + 1] = 0xF1;
    host[HLX_UFCB_VERSION + 2] = 0xF0;
    host[HLX_UFCB_VERSION + 3] = 0xF0;
    const int updates = (request->openOptions & (HLX_OPEN_UPDATE | HLX_OPEN_DELETE)) != 0;
    const unsigned factor = updates || request->blockingFactor < 1 ? 1 : request->blockingFactor;
    if (factor > 1) host[HLX_UFCB_BLOCKING] = 0x20;
    host[HLX_UFCB_NULLS] = 0x02;
    unsigned char* p = host + HLX_UFCB_PARAMETERS;
    hlxPut16(p, 6);  /* level check: none */
    p[2] = 0x00;
    p += 3;
    const int sequentialWrite = request->openOptions == HLX_OPEN_WRITE_ONLY && !request->keyed;
    if (!sequentialWrite) {
        hlxPut16(p, 60);  /* access path */
        p[2] = request->keyed ? 0x00 : 0x80;
        p += 3;
    }
    if (request->commitment != HLX_COMMIT_NONE) {
        hlxPut16(p, 59);
        p[2] = request->commitment;
        p += 3;
    }
    hlxPut16(p, 58);  /* sequential-only and blocking */
    p[2] = factor > 1 ? 0xC0 : 0x40;
    hlxPut16(p + 3, factor);
    p += 5;
    if (request->format) {
        hlxPut16(p, 9);  /* record format */
        hlxPut16(p + 2, 1);
        hlxPut16(p + 4, 1);
        if (!hlxHostName(p + 6, request->format)) return 0;
        p += 16;
    }
    hlxPut16(p, 0x7FFF);
    p += 2;
    return (U2)(WVCR_UFCB_HOST_OFFSET + (size_t)(p - host));
}

/* Sets the close type (0-7) of a UFCB built by hlxBuildUfcb, before it is
   opened. 0 when the type does not fit in three bits. */
static inline int hlxSetCloseType(_UFCB_T* ufcb, unsigned closeType) {
    if (!ufcb || closeType > 7) return 0;
    unsigned char* options = WVCR_UFCB_HOST(ufcb) + HLX_UFCB_OPEN_OPTIONS;
    options[0] = (unsigned char)((options[0] & 0x1F) | (closeType << 5));
    return 1;
}

/* ---- Option bytes (4, sent as given) ------------------------------------- */
#define HLX_POS_FIRST 0x01
#define HLX_POS_LAST 0x02
#define HLX_POS_NEXT 0x03
#define HLX_POS_PREVIOUS 0x04
#define HLX_POS_SAME 0x21
#define HLX_POS_RECORD_NUMBER 0x08
#define HLX_POS_KEY_EQUAL 0x0B
#define HLX_POS_KEY_EQUAL_OR_AFTER 0x0C
#define HLX_POS_KEY_AFTER 0x0D
#define HLX_LOCK_NONE 0x00
#define HLX_LOCK_RELEASE 0x02
#define HLX_LOCK_UPDATE 0x03
#define HLX_OP_GET 0x01
#define HLX_OP_GET_DIRECT 0x02
#define HLX_OP_GET_BY_KEY 0x03
#define HLX_OP_PUT_DIRECT 0x04
#define HLX_OP_PUT 0x05
#define HLX_OP_UPDATE 0x07
#define HLX_OP_DELETE 0x08

static inline void hlxOptions(unsigned char options[4], unsigned char positioning, unsigned char lock,
                              unsigned char operation) {
    options[0] = positioning;
    options[1] = lock;
    options[2] = 0x00; /* return the record */
    options[3] = operation;
}

/* ---- Control lists of get direct and get by key ---------------------------
   Each writes to `out` (room for 21 + key length bytes) and returns the
   length to pass as the data length. `format` may be NULL. */
static inline size_t hlxControlStart(unsigned char* out, const char* format) {
    size_t n = 0;
    if (format) {
        out[n] = 0x01;
        hlxPut16(out + n + 1, 10);
        if (!hlxHostName(out + n + 3, format)) return 0;
        n += 13;
    }
    out[n] = 0x0F; /* member number 0 */
    hlxPut16(out + n + 1, 2);
    hlxPut16(out + n + 3, 0);
    return n + 5;
}
static inline size_t hlxControlRecordNumber(unsigned char* out, const char* format, uint32_t recordNumber) {
    size_t n = hlxControlStart(out, format);
    out[n] = 0x02;
    hlxPut16(out + n + 1, 4);
    hlxPut32(out + n + 3, recordNumber);
    out[n + 7] = 0xFF;
    return n + 8;
}
/* `key`: the key fields in key order at their full length, host format. */
static inline size_t hlxControlKey(unsigned char* out, const char* format, const unsigned char* key, size_t keyLength,
                                   uint32_t keyFields) {
    size_t n = hlxControlStart(out, format);
    out[n] = 0x08;
    hlxPut16(out + n + 1, 4);
    hlxPut32(out + n + 3, keyFields);
    n += 7;
    out[n] = 0x07;
    hlxPut16(out + n + 1, (unsigned)keyLength);
    memcpy(out + n + 3, key, keyLength);
    n += 3 + keyLength;
    out[n] = 0xFF;
    return n + 1;
}

/* ---- Record slots and feedback --------------------------------------------
   Record data holds slots of the record increment: the record (R bytes),
   the relative record number at R + 2 (4 bytes), the null-field map at
   R + 11 (0xF1 null, 0xF0 not). A slot sent to the host carries the null
   map right-justified in the increment. */
#define HLX_SLOT_NULL 0xF1
#define HLX_SLOT_NOT_NULL 0xF0

/* Of an open UFCB: the record length R, the record increment, the records
   the last operation transferred. */
static inline unsigned hlxRecordLength(const _UFCB_T* ufcb) { return hlxGet16(ufcb->openFeedback + 44); }
static inline unsigned hlxRecordIncrement(const _UFCB_T* ufcb) { return hlxGet16(ufcb->openFeedback + 109); }
static inline unsigned hlxRecordCount(const _UFCB_T* ufcb) { return hlxGet16(ufcb->ioFeedback + 126); }
/* The number of records in the member when it was opened, as the host told. */
static inline uint32_t hlxMemberRecordCount(const _UFCB_T* ufcb) { return hlxGet32(ufcb->openFeedback + 75); }

static inline uint32_t hlxSlotRecordNumber(const unsigned char* slot, unsigned recordLength) {
    return hlxGet32(slot + recordLength + 2);
}
static inline int hlxSlotIsNull(const unsigned char* slot, unsigned recordLength, unsigned field) {
    return slot[recordLength + 11 + field] == HLX_SLOT_NULL;
}
/* Writes the null map of `fields` fields (nulls[i] non-zero: null) at the
   end of a slot of `increment` bytes that goes to the host. */
static inline void hlxSlotSetNulls(unsigned char* slot, unsigned increment, unsigned fields, const unsigned char* nulls) {
    for (unsigned i = 0; i < fields; ++i)
        slot[increment - fields + i] = nulls && nulls[i] ? HLX_SLOT_NULL : HLX_SLOT_NOT_NULL;
}

#ifdef __cplusplus
}
#endif

#endif /* HLX_UFCB_H */
