#include "table_directory.h"

#include "engine_log.h"
#include "platform/file_system.h"

namespace hlx::xlate {

std::string tableDirectoryFor(const std::string& libraryDirectory) {
    std::string directory = libraryDirectory;
    const std::size_t system = upperCase(directory).rfind("SYSTEM");
    if (system != std::string::npos) directory.erase(system);
    const std::string tableFolder =
        platform::resolveCaseInsensitive(platform::joinPath(directory, kTableFolderName));
    if (platform::directoryExists(tableFolder)) return tableFolder;
    return directory.empty() ? std::string(".") : directory;
}

}  // namespace hlx::xlate
