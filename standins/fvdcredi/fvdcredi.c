/* FVDCREDI - starts the host's redirector program for a DDM session with an
   older host: calls the run-time's WVCR_Run_Redirector_Pgm with its
   arguments. Usage: FVDCREDI REMOTE-LOCATION FIRST-PARAMETER SECOND-PARAMETER
   Exit status: 0 started, 1 not started (the return code on standard error
   and in FVDCERRS.LOG), 2 wrong usage. */
#include <stdio.h>

#include "hlx4wvc9.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: FVDCREDI REMOTE-LOCATION FIRST-PARAMETER SECOND-PARAMETER\n");
        return 2;
    }
    int rc = WVCR_Run_Redirector_Pgm(argv[1], argv[2], argv[3]);
    if (rc != HLX4WVC9_OK) {
        fprintf(stderr, "FVDCREDI: the redirector of %s was not started, return code %d\n", argv[1], rc);
        return 1;
    }
    return 0;
}
