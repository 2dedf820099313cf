/*
 * Tries the candidate places in a fixed order and returns the first that exists; the last two
 * fallbacks are returned without checking that they exist.
 */
#include "table_directory.h"

#include "platform/dynamic_library.h"
#include "platform/file_system.h"

namespace hlx::xlate {
namespace {

// The "HALTBL" folder inside `directory`, or "" when there is none.
std::string tableFolderIn(const std::string& directory) {
    const std::string folder = platform::resolveCaseInsensitive(platform::joinPath(directory, kTableFolderName));
    return platform::directoryExists(folder) ? folder : std::string();
}

}  // namespace

std::string tableDirectoryFor(const std::string& libraryDirectory) {
    if (std::string folder = tableFolderIn(libraryDirectory); !folder.empty()) return folder;
    const std::string privateFolder = platform::joinPath(libraryDirectory, platform::kPrivateFolderName);
    if (std::string folder = tableFolderIn(privateFolder); !folder.empty()) return folder;
    if (const auto outer = platform::beforeLastFolderNamed(libraryDirectory, "SYSTEM")) {
        if (std::string folder = tableFolderIn(*outer); !folder.empty()) return folder;
        // An empty outer path cannot serve as a directory, so it falls through to the library's
        // own folder.
        if (!outer->empty()) return *outer;
    }
    // The result is never empty: "." stands in for an empty library path.
    return libraryDirectory.empty() ? std::string(".") : libraryDirectory;
}

}  // namespace hlx::xlate
