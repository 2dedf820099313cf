#pragma once
// Text files: written with "\n"; readers accept "\r\n" too. Lines are never
// split or cut, whatever their length.
#include <optional>
#include <string>
#include <vector>

namespace hlx::platform {

// All lines of the file, without line ends; nothing when it cannot be opened.
std::optional<std::vector<std::string>> readTextLines(const std::string& path);

// The whole file as bytes; nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

// Appends one line ("\n" added) in a single write to a file opened and closed
// around it, so that lines of several processes never interleave. The file is
// created when missing (mode 0644, less the umask). Returns 0 or a Windows
// error code.
int appendLine(const std::string& path, const std::string& line);

}  // namespace hlx::platform
