#pragma once
// Naming and finding RST alias files.
#include <string>

namespace hlx::alias {

// The key under which a file is held: the name with ".RST" appended when its
// last path component has no "."; the letter case is kept (file names are
// case-sensitive here, and names in another case are still found on disk).
std::string prepareRstFileName(const std::string& name);

// The key under which the alias manager holds the file of a prepared name:
// its last component in upper case, so that every letter case the file's name
// is given in ("APP", "app", "App.rst") names one held file. Folders are kept
// as given.
std::string heldFileKey(const std::string& preparedName);

// The file named `name` in the current directory, else in the first folder of
// PATH that holds it (ignoring letter case); "" when none does.
std::string searchCurrentDirectoryAndPath(const std::string& name);

}  // namespace hlx::alias
