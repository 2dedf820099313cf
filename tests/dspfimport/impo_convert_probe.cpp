// impo_convert_probe: converts one record list entry of a display file into
// a window definition file from a process of its own, so that the tests can
// run it under the fault shim (full disks, folders that take no new file).
//
//   impo_convert_probe LOCATION USER PASSWORD LIBRARY FILE ENTRY ODGNAME FOLDER
//       logs on to LOCATION (TCP/IP, through the hosts table of the
//       environment), converts ENTRY (its 11 characters of the record list)
//       into ODGNAME in FOLDER and prints the return code; exit 0 when it ran
#include <cstdio>

#include "hlx4hapi.h"
#include "hlx4impo_cpp.h"
#include "hlx4wvc9.h"

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr, "usage: impo_convert_probe LOCATION USER PASSWORD LIBRARY FILE ENTRY ODGNAME FOLDER\n");
        return 2;
    }
    WVCC_Set_Network_Type(argv[1], "*TCP");
    WVCC_Set_UserID_and_Password(argv[1], argv[2], argv[3]);
    if (SetServer(argv[1]) != 0) return 2;
    ImportConvert convert;
    std::printf("%d\n", convert.convert(argv[1], argv[4], argv[5], argv[6], argv[7], argv[8], 0));
    return 0;
}
