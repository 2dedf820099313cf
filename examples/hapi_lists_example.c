/* Lists the libraries of the host job, the programs of one library and the
   system date format through libHLX4HAPI.so.
   Usage: hapi_lists_example SERVER [LIBRARY]
   The user ID and password for SERVER come from $HLX_USER and $HLX_PASSWORD
   when both are set, else from the logon file or a prompt. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hlx4hapi.h"
#include "hlx4wvc9.h"

/* Prints a list of 10-character names, one per line. */
static void printNames(const char* names, int length) {
    for (int at = 0; at + 10 <= length; at += 10) printf("  %.10s\n", names + at);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s SERVER [LIBRARY]\n", argv[0]);
        return 2;
    }
    const char* server = argv[1];
    const char* library = argc > 2 ? argv[2] : "HLXDEMO";
    const char* user = getenv("HLX_USER");
    const char* password = getenv("HLX_PASSWORD");
    if (user && password) WVCC_Set_UserID_and_Password(server, user, password);
    SetServerType(server, "*TCP");
    SetServer(server);

    error_code errorCode;
    memset(&errorCode, 0, sizeof errorCode);
    errorCode.bytesProvided = sizeof errorCode;
    char* libraries = NULL;
    int rc = GetJobLIBL("*LIBL", &libraries, &errorCode);
    if (rc != HAPI_OK) {
        printf("library list: return code %d\n", rc);
        HapiFreeNameList(&libraries);
        return 1;
    }
    printf("== Library list of the job on %s\n", server);
    printNames(libraries ? libraries : "", libraries ? (int)strlen(libraries) : 0);
    HapiFreeNameList(&libraries);

    const int blockSize = 4096;
    HapiListBlock* block = calloc(1, (size_t)blockSize);
    if (!block) return 1;
    block->size = blockSize;
    memcpy(block->networkType, "    ", 4);
    rc = RmtList("*ALL", library, "*PGM", "", NULL, block, NULL, 0, NULL, 0, NULL, 0, NULL, 0);
    if (rc != HAPI_OK) {
        printf("programs of %s: return code %d\n", library, rc);
        free(block);
        return 1;
    }
    printf("== Programs of %s (%d)\n", library, (int)block->entryCount);
    printNames(HAPI_LIST_TEXT(block), (int)block->bytesCopied);
    free(block);

    char dateFormat[4], dateSeparator[2], timeSeparator[2], date[8];
    rc = RirSystemValues1(NULL, NULL, NULL, date, dateFormat, dateSeparator, timeSeparator, 0);
    if (rc != HAPI_OK) {
        printf("system values: return code %d\n", rc);
        return 1;
    }
    printf("== System date format %s, date separator '%s', time separator '%s', date %s\n", dateFormat,
           dateSeparator, timeSeparator, date);
    return 0;
}
