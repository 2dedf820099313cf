#pragma once
// The record file operations on a caller's UFCB. Each returns the code of
// the C API (hlx4wvc9.h, WVCR_FILE_...): 0; a transport code mapped as
// transportCode() maps it; 2 when a reply message has severity 8 or more;
// WVCR_FILE_NOT_OPEN for a UFCB without an open file; WVCR_FILE_OTHER_THREAD
// for a UFCB whose file another thread opened (untouched). Other failures raise
// (the exported functions map them); a bad argument raises the
// invalid-parameter WvccException (3).
#include <cstdint>
#include <string>

#include "hlx4wvc9.h"

namespace hlx::records {

enum class GetType { kSequential = 0, kByKey = 1, kByRecordNumber = 2 };

int openFile(_UFCB_T* ufcb, U2 length, const std::string& remoteLocation);
int closeFile(_UFCB_T* ufcb);
// The three reads.
int getCommon(GetType type, _UFCB_T* ufcb, const unsigned char* options, const unsigned char* data, U2 length);
int putRecords(_UFCB_T* ufcb, const unsigned char* data, U2 length);
int putDirect(_UFCB_T* ufcb, const unsigned char* options, const unsigned char* data, U2 length);
int updateRecord(_UFCB_T* ufcb, const unsigned char* options);
int deleteRecord(_UFCB_T* ufcb);
// Null options: 02 00 00 0A.
int forceEndOfData(_UFCB_T* ufcb, const unsigned char* options);
int releaseRecord(_UFCB_T* ufcb, const unsigned char* options);

}  // namespace hlx::records
