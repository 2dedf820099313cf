#pragma once
// The common directory of the shared files (the TCP server table, the logon
// file, the error log): <program files>/Norvex/Shared Files/. Computed on the
// first call of the process and kept; the first call also copies the asked
// file from the legacy folder <Windows folder>/NORVEXCOM/ when only that copy
// exists.
#include <string>

namespace hlx {

// The full path of the shared file `name`. "FVDCTCP.TBL" is stored as
// "FVDCTCP.TXT". A file that exists under the name in another letter case is
// returned under its name on disk.
std::string locateCommonFile(const std::string& name);

// True while the Windows 2000 layout is in use (always, on this platform).
bool commonDirectoryUsesWin2000Layout();

}  // namespace hlx
