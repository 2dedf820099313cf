// The converter state exported by libHLX4IMPO.so (hlx4impo.h).
#include "hlx4impo.h"

extern "C" {
// Variables without an initialiser start as zeros, so the names are empty strings until they are
// set.
HLX4IMPO_API char IMServerName[257];
HLX4IMPO_API char RmtLocation[257];
HLX4IMPO_API char IMLibName[11];
HLX4IMPO_API char IMFileName[11];
HLX4IMPO_API char IMRecName[11];
HLX4IMPO_API char IMRecType[2];
// Room for a subfile's entry, its control record's entry and the terminating NUL.
HLX4IMPO_API char IMRecordList[2 * IMPO_LIST_ENTRY_LENGTH + 1];
HLX4IMPO_API char IMODFFileName[IMPO_PATH_SIZE];
HLX4IMPO_API char IMServerPgmName[15] = "*LIBL/QVDEDSPF";
HLX4IMPO_API int IMVDEOPT;
HLX4IMPO_API int IMCCSID;
HLX4IMPO_API int IMDspfCCSID;
HLX4IMPO_API int32_t IMObjectSize;
HLX4IMPO_API int32_t IMDataBlockSize;
HLX4IMPO_API int32_t IMRmtParmSize;
HLX4IMPO_API unsigned short IMParmPicture[8];
HLX4IMPO_API unsigned char IMReturnMsg[512];
HLX4IMPO_API unsigned char IMfilehead[64];
HLX4IMPO_API unsigned char IMfilekwds[200];
// In columns; buildRecordHead sets it to 132 for a wide record and back to 80 otherwise.
HLX4IMPO_API int IMDisplaySize = 80;
HLX4IMPO_API int IMWindowBottomLine = 24;
HLX4IMPO_API int IMRecordIndex;
}
