#pragma once
// Where the engine finds its table files: the "HALTBL" folder next to the
// engine library when there is one, else the one in the libraries' private
// folder beside it (platform::kPrivateFolderName: an installed engine in a
// public library folder). Else, for a library kept in a folder named
// "SYSTEM" (any letter case; as on Windows), the folder that holds that one,
// or its "HALTBL" folder when present; else the library's own folder. The
// table download writes into the same "HALTBL" folder.
#include <string>

namespace hlx::xlate {

inline constexpr const char* kTableFolderName = "HALTBL";

// The table directory for an engine library kept in `libraryDirectory`.
std::string tableDirectoryFor(const std::string& libraryDirectory);

}  // namespace hlx::xlate
