// WVCC_Get_ConvTable: places a conversion table file from the host's central
// server in the table directory of libHLX4CPXL.so.
#include "api/api_guard.h"
#include "hlx4wvc9.h"
#include "remotecall/conv_table_download.h"

using namespace hlx;

extern "C" {

HLX4WVC9_API int WVCC_Get_ConvTable(int sourceCcsid, int targetCcsid) {
    static const api::GuardPolicy policy{{}, WVCC_CONVTABLE_FAILED, WVCC_CONVTABLE_FAILED};
    return api::guardedCall("WVCC_Get_ConvTable(U4,U4)", policy,
                            [&] { return remotecall::downloadConversionTable(sourceCcsid, targetCcsid); });
}

}  // extern "C"
