#pragma once
// quilexit's password key: the profile's setting read through the run-time's
// password library, with the run-time's defaults. A malformed value uses its
// default and is noted in the error log file by its name, never its value.
#include "passwords/password_key.h"

namespace hlx::quilexit {

// The key of this run: read from the profile on first use, then kept.
const passwords::PasswordKey& passwordKey();

}  // namespace hlx::quilexit
