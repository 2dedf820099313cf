#pragma once
// The host job's library list as the tools need it: their product libraries
// DAZAR and ZIZI put on it once per server, the list and the current library
// read back.
#include <string>

#include "hlx4hapi.h"

namespace hlx::hapi {

// Adds the product library (position 0: ADDLIBLE, 1 or 2: QLICHGLL as first
// or second product library) unless it is known to be on the list.
int addProductLibrary(const char* library, int position);
// Clears the library's flag when `code` says the host job is gone.
void resetLibraryFlag(const char* library, int code);
// After a failed list request: DAZAR must be added again when the job ended
// (servers before release 5.1).
void resetAfterFailure(int code);

// The names of the job's library list ("*LIBL") or its user part
// ("*USRLIBL"), 10 characters each, appended to `names`.
int jobLibraryList(const std::string& which, std::string& names, error_code* errorCode);
// The user profile's current library ("" when none).
int currentLibrary(std::string& library);

}  // namespace hlx::hapi
