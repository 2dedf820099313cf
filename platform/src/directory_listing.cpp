/*
 * Lists a folder with opendir and readdir, and tests whether a file can be read.
 */
#include "platform/directory_listing.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"

namespace hlx::platform {

std::vector<std::string> listDirectory(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // readdir promises no order; sorting compares bytes, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

bool isReadableFile(const std::string& path) {
    // access checks the real user id, not the effective one.
    return fileExists(path) && ::access(path.c_str(), R_OK) == 0;
}

}  // namespace hlx::platform
