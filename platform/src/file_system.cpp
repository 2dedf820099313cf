#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/win_errors.h"

namespace hlx::platform {

std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    // One slash ends up at the seam: "a/" with "/b" and "a" with "b" both give "a/b". A leading
    // slash in b does not make it replace a.
    if (a.back() == '/') return b.front() == '/' ? a + b.substr(1) : a + b;
    return b.front() == '/' ? a + b : a + "/" + b;
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    // The root keeps its slash, so "/etc" gives "/" and not the empty string, which stands for a
    // path without a folder part.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fileExists(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool directoryExists(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool createDirectory(const std::string& path) {
    if (directoryExists(path)) return true;
    // mkdir also fails when another process made the folder after the first check, so a second
    // look counts that as success. A plain file of that name still gives false.
    return ::mkdir(path.c_str(), 0777) == 0 || directoryExists(path);
}

bool createDirectories(const std::string& path) {
    if (path.empty() || directoryExists(path)) return !path.empty();
    std::string parent = directoryOf(path);
    // The recursion stops at an existing folder, at the empty parent of a relative name, or at
    // "/", which is its own parent. The parent's result can be ignored because mkdir below fails
    // when the parent is missing.
    if (!parent.empty() && parent != path) createDirectories(parent);
    return createDirectory(path);
}

namespace {

// The entry of `path`'s folder whose name equals its last component ignoring
// case, the first in name order (only folders when `foldersOnly`); the path
// itself when it exists as such; "" when nothing matches.
std::string matchIgnoringCase(const std::string& path, bool foldersOnly) {
    if (foldersOnly ? directoryExists(path) : pathExists(path)) return path;
    const std::string folder = directoryOf(path);
    const std::string name = baseName(path);
    if (name.empty()) return {};
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) != 0) continue;
        std::string candidate = entry->d_name;
        // Files are passed over before names are compared, so a file cannot win over a folder
        // whose name sorts later.
        if (foldersOnly && !directoryExists(folder.empty() ? candidate : joinPath(folder, candidate))) continue;
        // readdir promises no order, so the smallest name in byte order is kept: with "DATA" and
        // "Data" present, a search for "data" gives "DATA".
        if (best.empty() || candidate < best) best = std::move(candidate);
    }
    ::closedir(dir);
    if (best.empty()) return {};
    return folder.empty() ? best : joinPath(folder, best);
}

}  // namespace

std::string ensureFolderPath(const std::string& base, const std::vector<std::string>& names) {
    createDirectories(base);
    std::string folder = base;
    for (const std::string& name : names) {
        const std::string wanted = joinPath(folder, name);
        const std::string found = matchIgnoringCase(wanted, true);
        // Later names are joined to the spelling already on disk, which avoids a second folder
        // differing only in case.
        folder = found.empty() ? wanted : found;
        createDirectory(folder);
    }
    return folder;
}

std::string resolveCaseInsensitive(const std::string& path) {
    if (path.empty()) return path;
    const std::string found = matchIgnoringCase(path, false);
    return found.empty() ? path : found;
}

std::optional<std::string> beforeLastFolderNamed(const std::string& path, const std::string& name) {
    const auto sameIgnoringCase = [&name](const std::string& component) {
        return component.size() == name.size() &&
               std::equal(component.begin(), component.end(), name.begin(), [](char a, char b) {
                   // toupper is defined only for unsigned char values and EOF, so a negative char
                   // has to be converted first.
                   return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
               });
    };
    std::size_t end = path.size();
    // Goes through the components from right to left. For "/a/Bin/b" and "bin", "b" fails, then
    // "Bin" begins at index 3 and "/a/" is returned, slash included. A match on the first
    // component of a relative path gives an empty string, which is not the same as nullopt.
    while (end > 0) {
        const std::size_t slash = path.rfind('/', end - 1);
        const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
        if (sameIgnoringCase(path.substr(begin, end - begin))) return path.substr(0, begin);
        if (slash == std::string::npos) break;
        end = slash;
    }
    return std::nullopt;
}

std::string followLinks(const std::string& path, int& err, std::vector<LinkOnTheWay>* links) {
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st{};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return current;
        target.resize(static_cast<std::size_t>(n));
        if (target.empty()) return current;
        if (links) links->push_back({current, st.st_uid});
        const std::string folder = directoryOf(current);
        current = target.front() == '/' || folder.empty() ? target : joinPath(folder, target);
    }
    err = ELOOP;
    return current;
}

int makeOwnerOnly(const std::string& path) {
    return ::chmod(path.c_str(), 0600) == 0 ? 0 : winErrorFromErrno(errno);
}

std::optional<std::int64_t> modificationTime(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Nanoseconds since the epoch, so two changes within one second can still be told apart.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

std::optional<std::string> currentDirectory() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        // ERANGE means the buffer is too small. It doubles from 4096 bytes, and the last try is
        // made with 2 MiB.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

bool removeFile(const std::string& path) {
    // A path that is already gone counts as removed, so calling this twice gives true both times.
    return ::unlink(path.c_str()) == 0 || !pathExists(path);
}

}  // namespace hlx::platform
