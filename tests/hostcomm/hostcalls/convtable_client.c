/* Test helper for the conversion table download: run with its libraries
   from a folder of the test's own (LD_LIBRARY_PATH), so that the table
   directory of libHLX4CPXL.so is that folder's HALTBL. It signs on to HOST
   (unless HOST is "-"), then converts the bytes given in hexadecimal from
   SOURCE to TARGET with libHLX4CPXL.so and prints the result in hexadecimal.
   Usage: convtable_client HOST SOURCE TARGET HEX. Exit status: 0 converted,
   1 sign-on failed, 2 the conversion failed, 3 wrong usage. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hlx4cpxl.h"
#include "hlx4wvc9.h"

int main(int argc, char** argv) {
    if (argc != 5 || strlen(argv[4]) % 2 != 0 || strlen(argv[4]) > 512) return 3;
    if (strcmp(argv[1], "-") != 0) {
        U2 ccsid = 0;
        WVCC_Set_Network_Type(argv[1], "*TCP");
        int rc = WVCC_Get_Server_CCSID(argv[1], &ccsid);
        if (rc != 0) {
            printf("sign-on failed: %d\n", rc);
            return 1;
        }
    }
    unsigned char source[256], target[512];
    size_t length = strlen(argv[4]) / 2;
    for (size_t i = 0; i < length; ++i) {
        unsigned value = 0;
        if (sscanf(argv[4] + 2 * i, "%2x", &value) != 1) return 3;
        source[i] = (unsigned char)value;
    }
    uint32_t written = 0;
    int rc = FVDCXL_Convert((uint32_t)atoi(argv[2]), (uint32_t)atoi(argv[3]), source, target, (uint32_t)length,
                            sizeof target, NULL, NULL, &written);
    if (rc != FVDCXL_OK) {
        printf("conversion failed: %d\n", rc);
        return 2;
    }
    for (uint32_t i = 0; i < written; ++i) printf("%02X", target[i]);
    printf("\n");
    return 0;
}
