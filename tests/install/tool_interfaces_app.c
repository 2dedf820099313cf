/* A client of the installed libraries written against the tool libraries'
   interface: the list and field services of libHLX4RECL with their third
   name and work pointer, the text lists made from blocks, a field reply
   asked for by the program itself and made workstation form, the state a
   run leaves, and the window definition writer's state of libHLX4IMPO
   after an import. Prints one line per call; the server is argv[1]. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hlx4hapi.h"
#include "hlx4impo.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"

static union {
    HapiListBlock block;
    char bytes[sizeof(HapiListBlock) + 4000];
} formats, records, imported;

/* The 10-character names of a text, trimmed, separated by one blank. */
static void printNames(const char* what, const char* text, size_t entry, size_t name) {
    size_t at, length = text ? strlen(text) : 0;
    printf("%s:", what);
    for (at = 0; at + entry <= length; at += entry) {
        size_t n = name;
        while (n > 0 && text[at + n - 1] == ' ') --n;
        printf(" %.*s", (int)n, text + at);
    }
    printf("\n");
}

int main(int argc, char** argv) {
    const char* server = argc > 1 ? argv[1] : "HALIX";
    char* text = NULL;
    char* lines = NULL;
    HapiListBlock* fields = NULL;
    int work = 0, ddsCcsid = 0, rc;
    unsigned char* area;
    U2 descriptor[8];
    RirHandle handle;
    RirField field;
    const char* entries = "SFL1      SWIN1      W*CONST    RREC       R";

    WVCC_Set_Network_Type(server, "*TCP");
    WVCC_Set_UserID_and_Password(server, "HLXDEMO", "DEMOPASS");
    if (SetServer(server) != 0) return 2;

    formats.block.size = sizeof formats;
    rc = DBRecordListI("CUSTF", "HLXDATA", "ANYNAME", NULL, NULL, NULL, &work, &formats.block, 0);
    printf("DBRecordListI %d entries %d\n", rc, (int)formats.block.entryCount);
    printf("lclParm %d %u %u %u %u size %d\n", rc, lclParm[1], lclParm[3], lclParm[4], lclParm[5], lclParm_size);
    printf("ServerMsg %u %u\n", ((U2*)ServerMsg)[0], ((U2*)ServerMsg)[2]);
    rc = GetRecordList(&text, &formats.block);
    printNames("GetRecordList", text, 10, 10);

    rc = DBFieldListI("CUSTF", "HLXDATA", "CUSTR", &work, &fields, NULL, NULL, NULL, 0, &ddsCcsid);
    printf("DBFieldListI %d fields %d ccsid %d\n", rc, fields ? (int)fields->entryCount : -1, ddsCcsid);
    rc = GetFieldList(&text, fields);
    printNames("GetFieldList", text, 60, 30);
    DBFreeFieldList(&fields);

    memcpy(HAPI_LIST_TEXT(&records.block), entries, strlen(entries));
    records.block.size = sizeof records;
    records.block.bytesCopied = (int32_t)strlen(entries);
    records.block.entryLength = 11;
    rc = FilterListType(&text, &records.block);
    printf("FilterListType %d %s\n", rc, text);

    /* A field reply (type 4) and a key field reply (type 25) of QVDEFILE. */
    area = malloc(356 + 28316);
    if (!area) return 3;
    for (int keys = 0; keys < 2; ++keys) {
        U2 picture[8] = {356 + 28316, 2, 0, 356, 3, 356, 28316, 2};
        memcpy(descriptor, picture, sizeof picture);
        memset(area, 0, 356 + 28316);
        SetRmtParms(area, keys ? 25 : 4, 28316, 0, "CUSTR", "HLXDATA", "CUSTF", NULL, NULL, 0, NULL, 37);
        rc = WVCC_Run_Server_Pgm("*LIBL/QVDEFILE", server, descriptor, area, NULL);
        rc = keys ? XLATEFieldKeyList(&lines, area + 356, 1, 37) : XLATEFieldList(&lines, area + 356, 5, 37);
        printf("%s %d\n", keys ? "XLATEFieldKeyList" : "XLATEFieldList", rc);
    }
    printNames("lines", lines, 60, 30);
    free(area);

    rc = RirOpen(server, "CUSTF", "HLXDATA", "CUSTR", 0, &handle);
    rc = RirRead(&handle, &field);
    printf("tempOutput %d %s %d\n", rc, tempOutput.name, tempOutput.length);
    RirClose(&handle);
    printf("tempOutput after close '%s'\n", tempOutput.name);

    /* The writer's state after the customer window: its key buttons (CF12,
       CA03, CF05) stand on y 220 from x 10, the next at 190. */
    memcpy(HAPI_LIST_TEXT(&imported.block), "CUSTWIN   W", 11);
    imported.block.size = sizeof imported;
    imported.block.bytesCopied = 11;
    imported.block.entryCount = 1;
    imported.block.entryLength = 11;
    rc = DSPFImport(&imported.block, "TOOLDSPF", "HLXDEMO", argc > 2 ? argv[2] : NULL, 0);
    printf("DSPFImport %d\n", rc);
    printf("buttons x %d row %d margin %d bottom %d keys %d%d%d%d\n", IMButtonXcoordPOS, IMButtonYcoordPOS,
           IMButtonXcoordINT, IMButtonBottomInt, IMCFCAarray[3], IMCFCAarray[5], IMCFCAarray[12], IMCFCAarray[1]);
    printf("last field usage %d xfdp1 %d wdfkval %d dft %d subfile %d\n", IMFieldType, IMFieldXFDP1, IMFieldWDFKVAL,
           IMDFTLength, IMSFLWIDTH);
    HapiFreeNameList(&text);
    HapiFreeNameList(&lines);
    return 0;
}
