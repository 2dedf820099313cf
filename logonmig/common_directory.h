#pragma once
// quilexit's copy of the common-directory rule of the run-time: shared files
// live in <program files>/Norvex/Shared Files/ (each folder matched ignoring
// letter case, created with its parents when missing); a file found only in
// the legacy folder <Windows folder>/NORVEXCOM/ is copied there on first use,
// owner-only, through a new file put in place when complete.
#include <string>

namespace hlx::quilexit {

// The full path of the shared file `name` (found in another letter case when
// the exact name is missing).
std::string locateCommonFile(const std::string& name);

}  // namespace hlx::quilexit
