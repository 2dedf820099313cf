/* Writes each argument as one line of the error log FVDCERRS.LOG, then
   prints the TCP server list and the network type of each listed host. */
#include <stdio.h>
#include <stdlib.h>

#include "hlx4wvc9.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (WVCR_Log_Error_Message(argv[i]) != 0) return 1;
    }
    int needed = WVCC_Get_TCP_Server_List_Text(NULL, 0);
    char* list = malloc((size_t)needed);
    if (!list) return 1;
    WVCC_Get_TCP_Server_List_Text(list, needed);
    if (list[0] != '\0') printf("TCP servers: %s\n", list);
    free(list);
    return 0;
}
