/* The demo client: what an application does with the run-time. It
   resolves aliases of an RST file, signs on to the host of the customer
   file, writes customer records with blocking, reads them back sequentially,
   by key and by record number, updates and deletes one, commits one change
   and rolls back another under commitment control, calls a host program,
   runs host commands, converts fields between the workstation and the host
   and prints what it did. Usage:
     demo_client RSTFILE          the whole demo
     demo_client RSTFILE --check  only lists the customer file
   The user ID and password come from HLX_DEMO_USER and HLX_DEMO_PASSWORD
   (the demo fixture's HLXDEMO / DEMOPASS when unset). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hlx/ufcb.h"
#include "hlx4wvc9.h"
#include "demo_records.h"

static void printHex(const char* label, const unsigned char* bytes, int length) {
    printf("%-28s", label);
    for (int i = 0; i < length; ++i) printf("%02X%s", bytes[i], i + 1 < length ? " " : "");
    printf("\n");
}

static int resolve(const char* rst, const char* alias, WvcrAliasType type, const char* what) {
    char name[64], location[64];
    int rc = WVCR_Get_Alias_Info(rst, alias, type, name, sizeof name, location, sizeof location);
    if (rc != 0) {
        printf("alias %-8s -> return code %d\n", alias, rc);
        return rc;
    }
    printf("alias %-8s -> %s %s on %s (%s)\n", alias, what, type == WvcrAliasServer ? "-" : name,
           location, WVCC_Get_Network_Type(location) ? "TCP/IP" : "SNA");
    return 0;
}

int main(int argc, char** argv) {
    const char* rst = argc > 1 ? argv[1] : "demo";
    int failures = 0;
    if (argc > 2 && strcmp(argv[2], "--check") == 0) return demoCheck(rst);

    printf("== Aliases of %s\n", rst);
    if (WVCR_Load_RST_File(rst) != 0) {
        printf("cannot load %s\n", rst);
        return 1;
    }
    failures += resolve(rst, "MAIN", WvcrAliasServer, "server") != 0;
    failures += resolve(rst, "CUST", WvcrAliasFile, "file") != 0;
    failures += resolve(rst, "PAY", WvcrAliasProgram, "program") != 0;

    char servers[256];
    WVCC_Get_TCP_Server_List_Text(servers, sizeof servers);
    printf("TCP server table lists:     %s\n", servers);

    printf("== Text between workstation code page 1252 and host CCSID 37\n");
    char text[64] = "Hello, Halix! 42 $";
    int length = (int)strlen(text);
    failures += WVCR_Convert_String_To_Ccsid(text, sizeof text, 37) != 0;
    printHex("\"Hello, Halix! 42 $\" in 37:", (const unsigned char*)text, length);
    failures += WVCR_Convert_String_From_Ccsid(text, sizeof text, 37) != 0;
    printf("%-28s%s\n", "and back:", text);

    char field[10];
    memcpy(field, "CUSTF", 6);
    failures += WVCR_Convert_BPString_To_Ccsid(field, sizeof field, 37) != 0;
    printHex("CUSTF as a 10-byte field:", (const unsigned char*)field, sizeof field);

    printf("== Decimal fields\n");
    unsigned char packed[3] = {0x12, 0x34, 0x5D}; /* -12345 as the host packs it */
    printHex("host packed -12345:", packed, 3);
    failures += WVCR_To_Packed_Ascii((char*)packed, 3) != 0;
    printHex("workstation packed:", packed, 3);
    unsigned char zoned[3] = {0xF1, 0xF2, 0xD3}; /* -123 as the host zones it */
    printHex("host zoned -123:", zoned, 3);
    failures += WVCR_To_Zoned_Ascii((char*)zoned, 3) != 0;
    printHex("workstation zoned:", zoned, 3);
    printf("%-28s%08X\n", "swap 0x11223344:", (unsigned)WVCR_Swap_U4_Bytes(0x11223344u));

    failures += demoMainJob(rst);

    WVCR_Log_Error_Message("demo_client: done");
    printf("== %s\n", failures ? "some steps failed" : "all steps succeeded");
    return failures ? 1 : 0;
}
