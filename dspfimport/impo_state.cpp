// The converter state exported by libHLX4IMPO.so (hlx4impo.h, hlx4impo_cpp.h).
#include "hlx4impo_cpp.h"

extern "C" {
HLX4IMPO_API char IMServerName[257];
HLX4IMPO_API char RmtLocation[257];
HLX4IMPO_API char IMLibName[11];
HLX4IMPO_API char IMFileName[11];
HLX4IMPO_API char IMRecName[11];
HLX4IMPO_API char IMRecType[2];
// Room for two list entries and one terminating null.
HLX4IMPO_API char IMRecordList[2 * IMPO_LIST_ENTRY_LENGTH + 1];
HLX4IMPO_API char IMODFFileName[IMPO_PATH_SIZE];
// The array fits this default exactly, 14 characters and the null; a longer program name needs a
// larger array here and in its declaration.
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
HLX4IMPO_API int IMDisplaySize = 80;
HLX4IMPO_API int IMWindowBottomLine = 24;
// editMask matches this against the record index of each edit table, so it has to be set before a
// record's fields are written.
HLX4IMPO_API int IMRecordIndex;
}

// The window definition writer's state (hlx4impo.h, hlx4impo_cpp.h).
extern "C" {
HLX4IMPO_API unsigned char IMCFCAarray[25];
HLX4IMPO_API int IMButtonXcoordINT = 10;
HLX4IMPO_API int IMButtonXcoordPOS = 10;
HLX4IMPO_API int IMButtonYcoordPOS = 475;
HLX4IMPO_API int IMButtonBottomInt = 475;
HLX4IMPO_API int IMSFLROW, IMSFLCOL, IMSFLWIDTH;
// publishField overwrites these together, so they describe the field published last.
HLX4IMPO_API int IMFieldType, IMMisc1Type, IMMisc2Type, IMFieldKBDT;
HLX4IMPO_API int IMFieldFLGS, IMFieldFFSA, IMFieldWFW;
HLX4IMPO_API int IMFieldXFDP1, IMFieldXFDP2, IMFieldXFDP4, IMFieldWDFKVAL;
HLX4IMPO_API int IMDFTLength;
}

// These are C++ objects, constructed when the library is loaded, unlike the plain data above.
HLX4IMPO_API std::string IMMenuBarLine, IMMenuBarColor, IMMenuBar3, IMMenuBarLineEnd;
HLX4IMPO_API std::string IMMenuBarItem, IMMenuBarItemEnd;
// WindowWriter::colourPiece tests IMSubMenu for emptiness to choose menu bar colours, so filling
// or clearing it changes later output.
HLX4IMPO_API std::string IMSubMenu, IMSubMenuColor, IMSubMenu3, IMSubMenuItem, IMSubMenuEnd;
HLX4IMPO_API std::string IMMenuEntryFieldLine;
HLX4IMPO_API std::string IMEntryField;
HLX4IMPO_API std::string IMFieldID, IMField, IMFieldEnd, IMFieldText, IMFieldEntry, IMMLE;
HLX4IMPO_API std::string IMChoiceLine, IMButtonsLine;
HLX4IMPO_API std::string IMSubFilePosi, IMSubFileLine, IMSubFileLineEnd;
HLX4IMPO_API std::string IMCFCAButtonsLine, IMPrintButtonLine, IMHelpButtonLine;
// The same starting values as the integer button coordinates above, held as text; change both
// together.
HLX4IMPO_API std::string IMButtonXcoord = "10", IMButtonYcoord = "475";
HLX4IMPO_API std::string IMDataType;
