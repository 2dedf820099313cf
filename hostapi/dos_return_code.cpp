// The return code of a Windows file error, for callers outside the library.
#include "hlx4hapi.h"
#include "return_codes.h"

extern "C" HLX4HAPI_API int SetDosRC(int windowsError) { return hlx::hapi::setDosRC(windowsError); }
