#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/win_errors.h"

namespace hlx::platform {

std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (a.back() == '/') return b.front() == '/' ? a + b.substr(1) : a + b;
    return b.front() == '/' ? a + b : a + "/" + b;
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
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
    return ::mkdir(path.c_str(), 0777) == 0 || directoryExists(path);
}

bool createDirectories(const std::string& path) {
    if (path.empty() || directoryExists(path)) return !path.empty();
    std::string parent = directoryOf(path);
    if (!parent.empty() && parent != path) createDirectories(parent);
    return createDirectory(path);
}

std::string resolveCaseInsensitive(const std::string& path) {
    if (path.empty() || pathExists(path)) return path;
    const std::string folder = directoryOf(path);
    const std::string name = baseName(path);
    if (name.empty()) return path;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return path;
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            std::string candidate = entry->d_name;
            if (best.empty() || candidate < best) best = candidate;
        }
    }
    ::closedir(dir);
    if (best.empty()) return path;
    return folder.empty() ? best : joinPath(folder, best);
}

namespace {

// Writes all of `data` to fd; false on a write failure (errno set).
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

int copyFile(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return winErrorFromErrno(errno);
    struct stat st{};
    ::fstat(in, &st);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        int err = errno;
        ::close(in);
        return winErrorFromErrno(err);
    }
    std::vector<char> buffer(64 * 1024);
    int result = 0;
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { result = winErrorFromErrno(errno); break; }
        if (n == 0) break;
        if (!writeAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            result = winErrorFromErrno(errno);
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && result == 0) result = winErrorFromErrno(errno);
    return result;
}

int writeFileAtomically(const std::string& path, const std::string& content, bool ownerOnly) {
    std::string folder = directoryOf(path);
    std::string pattern = joinPath(folder.empty() ? "." : folder, "." + baseName(path) + ".XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());  // created with mode 0600
    if (fd < 0) return winErrorFromErrno(errno);
    if (!ownerOnly) {
        struct stat st{};
        mode_t mode = 0644;
        if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 0777;
        ::fchmod(fd, mode);
    }
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) { ok = false; err = errno; }
    if (ok && ::rename(name.data(), path.c_str()) != 0) { ok = false; err = errno; }
    if (!ok) {
        ::unlink(name.data());
        return winErrorFromErrno(err);
    }
    return 0;
}

int makeOwnerOnly(const std::string& path) {
    return ::chmod(path.c_str(), 0600) == 0 ? 0 : winErrorFromErrno(errno);
}

std::optional<std::int64_t> modificationTime(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

std::optional<std::string> currentDirectory() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

bool removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || !pathExists(path);
}

}  // namespace hlx::platform
