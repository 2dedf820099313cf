#pragma once
// The Windows folders and process facts the system asks for, and where they
// live on Linux:
//   program files folder  $ProgramFiles, else ${XDG_DATA_HOME:-$HOME/.local/share}
//   Windows folder        $windir, else <user data>/hlx/windows
//   system drive ("C:")   $SystemDrive, else <user data>/hlx/c
//   profile (registry)    $HLX_PROFILE, else ${XDG_CONFIG_HOME:-$HOME/.config}/hlx/profile.ini
//   ANSI code page        $HLX_ANSI_CODEPAGE, else 1252
// A folder from the environment of 260 characters or more is not used (the
// default applies), as Windows path buffers would not hold it.
#include <string>

namespace hlx::platform {

// Full path of the executable of this process ("" when unknown).
std::string executablePath();
// Its file name and extension, or "" when unknown.
std::string executableName();

// ${XDG_DATA_HOME:-$HOME/.local/share}; "/tmp" when HOME is unset too.
std::string userDataDirectory();
// ${XDG_CONFIG_HOME:-$HOME/.config}.
std::string userConfigDirectory();

std::string programFilesDirectory();
std::string windowsDirectory();
std::string systemDrive();
std::string profilePath();

int ansiCodePage();

// Operating system version as the system asks for it. Always the Windows 2000
// layout: major version 5 on the NT platform.
struct OsVersion {
    int major;
    int minor;
    bool ntPlatform;
};
OsVersion osVersion();

}  // namespace hlx::platform
