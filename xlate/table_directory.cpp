#include "table_directory.h"

#include <optional>

#include "engine_log.h"
#include "platform/file_system.h"

namespace hlx::xlate {
namespace {

// The "HALTBL" folder inside `directory`, or "" when there is none.
std::string tableFolderIn(const std::string& directory) {
    const std::string folder = platform::resolveCaseInsensitive(platform::joinPath(directory, kTableFolderName));
    return platform::directoryExists(folder) ? folder : std::string();
}

// The path before the last component named "SYSTEM" (any letter case), or
// nothing when no component is named so.
std::optional<std::string> beforeSystemFolder(const std::string& directory) {
    std::size_t end = directory.size();
    while (end > 0) {
        const std::size_t slash = directory.rfind('/', end - 1);
        const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
        if (upperCase(directory.substr(begin, end - begin)) == "SYSTEM") return directory.substr(0, begin);
        if (slash == std::string::npos) break;
        end = slash;
    }
    return std::nullopt;
}

}  // namespace

std::string tableDirectoryFor(const std::string& libraryDirectory) {
    if (std::string folder = tableFolderIn(libraryDirectory); !folder.empty()) return folder;
    if (const auto outer = beforeSystemFolder(libraryDirectory)) {
        if (std::string folder = tableFolderIn(*outer); !folder.empty()) return folder;
        if (!outer->empty()) return *outer;
    }
    return libraryDirectory.empty() ? std::string(".") : libraryDirectory;
}

}  // namespace hlx::xlate
