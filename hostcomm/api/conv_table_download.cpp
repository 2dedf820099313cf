// WVCC_Get_ConvTable: places a conversion table file from the host in the
// table directory of libHLX4CPXL.so. The download from the central server is
// not built yet, so no host is known to download from.
#include "api/api_guard.h"
#include "hlx4wvc9.h"

using namespace hlx;

extern "C" {

HLX4WVC9_API int WVCC_Get_ConvTable(int sourceCcsid, int targetCcsid) {
    static const api::GuardPolicy policy{{}, WVCC_CONVTABLE_FAILED, WVCC_CONVTABLE_FAILED};
    return api::guardedCall("WVCC_Get_ConvTable(U4,U4)", policy, [&] {
        (void)sourceCcsid;
        (void)targetCcsid;
        diag::errorLog().writeLine(
            "CPXL: No host name configured for TCP/IP was found. Conversion table cannot be downloaded.");
        return WVCC_CONVTABLE_NO_HOST;
    });
}

}  // extern "C"
