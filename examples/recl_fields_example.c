/* Prints the record formats of a host database file, every attribute of one
   of its fields and its key fields in key order, through libHLX4RECL.so.
   Usage: recl_fields_example SERVER [LIBRARY FILE FIELD]
   (default HLXDATA TOOLREF REFNAME). The user ID and password for SERVER
   come from $HLX_USER and $HLX_PASSWORD when both are set, else from the
   logon file or a prompt. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"

/* The number written in n digits at `at`. */
static int digits(const char* at, int n) {
    /* Characters other than digits are skipped, so "00101" gives 101, "   12" gives 12 and an
       all-blank field gives 0. */
    int value = 0;
    for (int i = 0; i < n; ++i)
        if (at[i] >= '0' && at[i] <= '9') value = value * 10 + (at[i] - '0');
    return value;
}

/* Lists the formats and hands the name of the first one back for the later steps. `firstFormat`
   needs at least 11 bytes and stays untouched when nothing is listed. */
static int printRecordFormats(const char* library, const char* file, char* firstFormat) {
    const int blockSize = 4096;
    HapiListBlock* block = calloc(1, (size_t)blockSize);
    if (!block) return RECL_RC_NO_MEMORY;
    /* Tells the list call how much room the block has, its header included. */
    block->size = blockSize;
    int rc = DBRecList(NULL, file, library, block, 0);
    if (rc == RECL_OK) {
        printf("== Record formats of %s/%s (%d)\n", library, file, (int)block->entryCount);
        for (int i = 0; i < block->entryCount; ++i) {
            /* Entries lie entryLength bytes apart and are not NUL-terminated, hence the precision
               in the print formats. */
            const char* entry = HAPI_LIST_TEXT(block) + i * block->entryLength;
            /* name 10, fields 5, record length 5, text 50 */
            printf("  %.10s %d fields, %d bytes: %.50s\n", entry, digits(entry + 10, 5), digits(entry + 15, 5),
                   entry + 20);
            /* Names are padded with blanks to 10 characters: "CUSTR" followed by five blanks is
               cut to "CUSTR", the form the later calls are given. */
            if (i == 0) {
                memcpy(firstFormat, entry, 10);
                firstFormat[10] = '\0';
                char* blank = strchr(firstFormat, ' ');
                if (blank) *blank = '\0';
            }
        }
    }
    free(block);
    return rc;
}

/* Fetches the field list of the format, then picks the attributes of one field out of it. The list
   comes from the library and goes back through DBFreeFieldList(), while the block for the valid
   values is this function's own and is released with free(). */
static int printField(const char* library, const char* file, const char* format, const char* name) {
    HapiListBlock* fields = NULL;
    int rc = DBFieldListI(file, library, format, NULL, &fields, NULL, NULL, NULL, 0, NULL);
    if (rc != RECL_OK) return rc;
    int aliasLength, type, decimals, length, keyPosition, editWordLength, editWordItem, valueCount, valuesItem;
    /* defaultLength goes in as the room in `value`, 64 bytes, and comes back describing the
       default. */
    int dataCcsid, displayLength, byteOffset, defaultLength = 64;
    char alias[RECL_FIELD_NAME_SIZE], text[RECL_TEXT_SIZE], h1[RECL_HEADING_SIZE], h2[RECL_HEADING_SIZE],
        h3[RECL_HEADING_SIZE], listInfo[RECL_FIELD_NAME_SIZE], editWord[RECL_EDIT_WORD_SIZE];
    char defaultFlags, letter, editCode, editFill, nullFlags, keyFlags, direction, separator;
    unsigned char head[RECL_DEFAULT_HEAD], value[64];
    HapiListBlock* letters = calloc(1, 256);
    if (!letters) {
        /* The field list already exists here, so this early return has to release it too. */
        DBFreeFieldList(&fields);
        return RECL_RC_NO_MEMORY;
    }
    letters->size = 256;
    rc = DBFieldAtt(name, &aliasLength, alias, text, h1, h2, h3, &type, &decimals, &length, &keyPosition,
                    &defaultFlags, &letter, &editCode, &editFill, &editWordLength, &editWordItem, editWord, &valueCount,
                    &valuesItem, letters, &defaultLength, head, value, fields, listInfo, &dataCcsid, &displayLength,
                    &nullFlags, &keyFlags, &direction, &separator, &byteOffset);
    /* The variables filled by the call have no starting values, so they are read only after it
       succeeded. */
    if (rc == RECL_OK) {
        printf("== Field %s of %s\n", name, format);
        printf("  type %d (%c), length %d, decimals %d, offset %d, bytes %d, shown in %d\n", type, letter, length,
               decimals, byteOffset, StandardFieldLength(type, length, decimals), displayLength);
        printf("  text '%s'\n  alias '%s'\n  headings '%s' '%s' '%s'\n", text, alias, h1, h2, h3);
        printf("  list info '%s'\n  data CCSID %d, null-capable %s\n", listInfo, dataCcsid, nullFlags ? "yes" : "no");
        printf("  key position %d%s\n", keyPosition, direction ? " descending" : "");
        printf("  edit code '%c' fill '%c', edit word '%s'\n", editCode, editFill, editWordLength ? editWord : "");
        /* bytesCopied bounds the text, so the print does not depend on a NUL at its end. */
        printf("  valid values %d: %.*s\n", valueCount, (int)letters->bytesCopied, HAPI_LIST_TEXT(letters));
        /* The length is tested first: a negative one means there is no default at all. Next comes
           the flag for a null default, and only then is `value` printed, limited to the 64 bytes
           it can hold. */
        if (defaultLength < 0) printf("  no default\n");
        else if (defaultFlags & 1) printf("  default *NULL\n");
        else printf("  default '%.*s'\n", defaultLength < 64 ? defaultLength : 64, (const char*)value);
    }
    free(letters);
    DBFreeFieldList(&fields);
    return rc;
}

/* Walks the key fields through a handle: open, read until the code is no longer RECL_OK, close. A
   failed open returns at once, without a close. */
static int printKeys(const char* library, const char* file, const char* format) {
    RirHandle handle;
    int rc = RirOpen(NULL, file, library, format, RECL_KEY_FIELDS, &handle);
    if (rc != RECL_OK) return rc;
    printf("== Key fields of %s (%d)\n", format, handle.fieldCount);
    RirField field;
    while ((rc = RirRead(&handle, &field)) == RECL_OK)
        printf("  %d %s %s\n", field.keyPosition, field.name, field.descending ? "descending" : "ascending");
    RirClose(&handle);
    /* RECL_RC_NOTHING_LISTED is how the reads end normally, so it becomes success; other codes are
       passed on. */
    return rc == RECL_RC_NOTHING_LISTED ? RECL_OK : rc;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s SERVER [LIBRARY FILE FIELD]\n", argv[0]);
        return 2;
    }
    const char* server = argv[1];
    const char* library = argc > 2 ? argv[2] : "HLXDATA";
    const char* file = argc > 3 ? argv[3] : "TOOLREF";
    const char* field = argc > 4 ? argv[4] : "REFNAME";
    const char* user = getenv("HLX_USER");
    const char* password = getenv("HLX_PASSWORD");
    /* A logon is set only when both variables exist; a user ID alone is ignored. */
    if (user && password) WVCC_Set_UserID_and_Password(server, user, password);
    SetServerType(server, "*TCP");
    /* The list calls below are given no server name, so the server is chosen before them. */
    SetServer(server);

    /* Starts empty and is filled by printRecordFormats(); the field and key steps then work on
       that first format. */
    char format[RECL_NAME_SIZE] = "";
    int rc = printRecordFormats(library, file, format);
    /* Each step runs only if the one before it succeeded, so `rc` ends up holding the first
       failure. */
    if (rc == RECL_OK) rc = printField(library, file, format, field);
    if (rc == RECL_OK) rc = printKeys(library, file, format);
    if (rc != RECL_OK) {
        printf("return code %d\n", rc);
        return 1;
    }
    return 0;
}
