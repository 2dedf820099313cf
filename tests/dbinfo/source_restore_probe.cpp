// source_restore_probe: restores a source member from a process of its own,
// so that the tests can run it under the fault shim (full disks, folders that
// refuse new files).
//
//   source_restore_probe LOCATION USER PASSWORD LIBRARY FILE MEMBER PATH
//       logs on to LOCATION (TCP/IP, through the hosts table of the
//       environment), restores the member as text into PATH and prints the
//       return code; exit 0 when it ran
#include <cstdio>

#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: source_restore_probe LOCATION USER PASSWORD LIBRARY FILE MEMBER PATH\n");
        return 2;
    }
    WVCC_Set_Network_Type(argv[1], "*TCP");
    WVCC_Set_UserID_and_Password(argv[1], argv[2], argv[3]);
    if (SetServer(argv[1]) != 0) return 2;
    const int code = QVDERestoreAsciiFile(argv[4], argv[5], argv[6], argv[7], nullptr, 0, 0, 0, nullptr, 0);
    std::printf("%d\n", code);
    return 0;
}
