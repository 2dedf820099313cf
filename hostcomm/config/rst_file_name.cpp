/*
 * Builds the names under which RST files are held and finds such files on disk. The functions keep
 * no state: a search depends on the current directory and PATH at the time of the call and stops
 * at the first hit.
 */
#include "config/rst_file_name.h"

#include <cctype>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace hlx::alias {

std::string prepareRstFileName(const std::string& name) {
    // Only the last component is tested: "lib.d/app" becomes "lib.d/app.RST", while "App.rst"
    // stays as it is.
    if (platform::baseName(name).find('.') == std::string::npos) return name + ".RST";
    return name;
}

std::string heldFileKey(const std::string& preparedName) {
    const std::string name = platform::baseName(preparedName);
    // For "dir/app.RST" this keeps 11 - 7 = 4 characters, "dir/", and the loop adds "APP.RST".
    std::string key = preparedName.substr(0, preparedName.size() - name.size());
    for (const char c : name) key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return key;
}

namespace {

// The file `name` in `folder`, also when its letter case differs; "" when
// missing.
std::string findIn(const std::string& folder, const std::string& name) {
    const std::string path = platform::resolveCaseInsensitive(platform::joinPath(folder, name));
    return platform::fileExists(path) ? path : std::string();
}

}  // namespace

std::string searchCurrentDirectoryAndPath(const std::string& name) {
    if (auto current = platform::currentDirectory()) {
        if (auto hit = findIn(*current, name); !hit.empty()) return hit;
    }
    const std::string path = platform::getEnvOr("PATH", "");
    std::size_t start = 0;
    // With "/a:/b" start takes the values 0 and 3, then 6, which is past the size of 5 and ends
    // the loop.
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // An empty PATH element means the current directory, searched above.
        if (end > start) {
            if (auto hit = findIn(path.substr(start, end - start), name); !hit.empty()) return hit;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace hlx::alias
