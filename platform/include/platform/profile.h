#pragma once
// The profile file that stands in for the registry (read only): an INI file,
// one section per key path, for example
//
//   [Norvex\Tessel Client Server for Halix\Environment]
//   QUILDIR=/home/ann/quil
//
// Section and value names compare ignoring case, as registry names do. Lines
// starting with ";" or "#" are comments. The file is $HLX_PROFILE, default
// ${XDG_CONFIG_HOME:-$HOME/.config}/hlx/profile.ini; it is read at each call so
// that a changed file is seen at once.
#include <optional>
#include <string>

namespace hlx::platform {

// The value of `name` in `section` of the profile file, or nothing.
std::optional<std::string> readProfileValue(const std::string& section, const std::string& name);

// The same from a given INI file.
std::optional<std::string> readIniValue(const std::string& path, const std::string& section,
                                        const std::string& name);

}  // namespace hlx::platform
