#pragma once
// Where the engine finds its table files: the folder that holds the engine
// library, or the "HALTBL" folder next to it when there is one. A library
// kept in a "system" folder (as on Windows) looks beside that folder instead:
// the path up to the last "SYSTEM", then its "HALTBL" folder when present.
// The table download writes into the same "HALTBL" folder.
#include <string>

namespace hlx::xlate {

inline constexpr const char* kTableFolderName = "HALTBL";

// The table directory for an engine library kept in `libraryDirectory`.
std::string tableDirectoryFor(const std::string& libraryDirectory);

}  // namespace hlx::xlate
