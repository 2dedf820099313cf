#pragma once
// The run-time's password key: the setting of the profile read through the
// password library (passwords/password_key.h).
#include "passwords/password_key.h"

namespace hlx::logon {

using passwords::defaultPasswordKey;
using passwords::kPasswordKeySection;
using passwords::loadPasswordKey;
using passwords::MalformedSettingNote;
using passwords::PasswordKey;
using passwords::SettingReader;

// The process's key: read from the profile on first use (a malformed setting
// logged as message 701 by its name), then kept.
const PasswordKey& passwordKey();

}  // namespace hlx::logon
