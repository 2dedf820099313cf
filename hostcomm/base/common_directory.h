#pragma once
// The common directory of the shared files (the TCP server table, the logon
// file, the error log): <program files>/Norvex/Shared Files/. Computed on the
// first call of the process and kept; each of its folders is matched ignoring
// letter case and created (with its parents) when missing. The first call also
// copies the asked file from the legacy folder <Windows folder>/NORVEXCOM/
// when only that copy exists: through a new file put in place when complete
// (owner-only for the logon file, and only from a legacy one that no one but
// the user can change, else message 710); a failed copy leaves nothing and is
// logged (message 706).
#include <string>
#include <vector>

namespace hlx {

// The full path of the shared file `name`. "FVDCTCP.TBL" is stored as
// "FVDCTCP.TXT". A file that exists under the name in another letter case is
// returned under its name on disk.
std::string locateCommonFile(const std::string& name);

// True while the Windows 2000 layout is in use (always, on this platform).
bool commonDirectoryUsesWin2000Layout();

// The log lines the common directory left for the error log (it takes them).
std::vector<std::string> takeCommonDirectoryNotes();

}  // namespace hlx
