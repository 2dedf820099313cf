#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string_view>

#include "platform/directory_listing.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "platform/win_errors.h"

namespace hlx::platform {

namespace {

constexpr std::size_t kSuffixLength = 6;  // the X's of ".NAME.XXXXXX"
constexpr int kNameAttempts = 100;

// An errno and where it arose: creating the new file, or later.
struct Failure {
    int err = 0;
    bool atCreate = false;
};

bool isFolderRefusal(int err) { return err == EACCES || err == EPERM; }

bool writeAllAt(int fd, std::string_view data, off_t offset) {
    while (!data.empty()) {
        const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

char suffixCharacter(unsigned value) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return kChars[value % (sizeof kChars - 1)];
}

// A new, locked file "<folder>/<prefix>XXXXXX" with `mode` (less the umask).
// -1 and errno when it cannot be made.
int createLockedFile(const std::string& folder, const std::string& prefix, mode_t mode, std::string& name) {
    static std::atomic<unsigned> counter{0};  // the threads of the process try names of their own
    unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u ^
                    static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        unsigned value = seed + ++counter * 40503u;
        std::string suffix;
        for (std::size_t i = 0; i < kSuffixLength; ++i, value = value * 1103515245u + 12345u)
            suffix.push_back(suffixCharacter(value >> 16));
        name = joinPath(folder.empty() ? "." : folder, prefix + suffix);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

std::string tempPrefix(const std::string& target) { return "." + baseName(target) + "."; }

bool isAlphanumeric(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Removes the new files of earlier saves of `target` that no process holds.
void removeStaleTempFiles(const std::string& target) {
    const std::string folder = directoryOf(target);
    const std::string prefix = tempPrefix(target);
    for (const std::string& name : listDirectory(folder)) {
        if (name.size() != prefix.size() + kSuffixLength || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool candidate = true;
        for (std::size_t i = prefix.size(); i < name.size(); ++i) candidate = candidate && isAlphanumeric(name[i]);
        if (!candidate) continue;
        const std::string path = joinPath(folder.empty() ? "." : folder, name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The mode and owner the saved file gets: those of the file it replaces (0600
// for owner-only files); nothing for a new file that is not owner-only.
std::optional<struct stat> keptAttributes(const std::string& target, bool ownerOnly) {
    struct stat st{};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && !ownerOnly) return std::nullopt;
    if (!exists) {
        st.st_uid = ::geteuid();
        st.st_gid = ::getegid();
    }
    if (ownerOnly) st.st_mode = (st.st_mode & ~07777u) | 0600;
    return st;
}

// Writes `content` to a new file in the target's folder and renames it over
// the target. `attributes`: the mode and owner to give it (nothing: 0666 less
// the umask, this process's owner).
Failure replaceThroughNewFile(const std::string& target, const std::string& content,
                              const std::optional<struct stat>& attributes) {
    std::string temp;
    const int fd = createLockedFile(directoryOf(target), tempPrefix(target), attributes ? 0600 : 0666, temp);
    if (fd < 0) return {errno, true};
    if (attributes) {
        if (attributes->st_uid != ::geteuid() || attributes->st_gid != ::getegid())
            (void)!::fchown(fd, attributes->st_uid, attributes->st_gid);  // best effort
        ::fchmod(fd, attributes->st_mode & 07777);
    }
    bool ok = writeAllAt(fd, content, 0) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) ::unlink(temp.c_str());
    ::close(fd);  // after the rename: the lock keeps the cleanup of other saves away
    if (!ok) return {err, false};
    syncFolder(directoryOf(target));
    removeStaleTempFiles(target);
    return {};
}

// The old content's copy in the temporary folder, kept until the rewrite is
// complete; "" when it cannot be made (the copy in memory still serves).
std::string keepCopy(const std::string& target, const std::string& old) {
    std::string name;
    const int fd = createLockedFile(getEnvOr("TMPDIR", "/tmp"), "hlx-save-" + baseName(target) + ".", 0600, name);
    if (fd < 0) return {};
    const bool ok = writeAllAt(fd, old, 0) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

bool rewrite(int fd, const std::string& content) {
    return writeAllAt(fd, content, 0) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 &&
           ::fsync(fd) == 0;
}

Failure rewriteInPlace(const std::string& target, const std::string& content, bool ownerOnly) {
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return {errno, false};
    std::string old;
    char chunk[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return {err, false};
        }
        if (n == 0) break;
        old.append(chunk, static_cast<std::size_t>(n));
        at += n;
    }
    const std::string copy = keepCopy(target, old);
    Failure result;
    if (!rewrite(fd, content)) {
        result.err = errno;
        // Put the old content back; the copy stays when even that fails.
        if (rewrite(fd, old) && !copy.empty()) ::unlink(copy.c_str());
    } else {
        if (ownerOnly) ::fchmod(fd, 0600);
        if (!copy.empty()) ::unlink(copy.c_str());
    }
    old.assign(old.size(), '\0');
    ::close(fd);
    return result;
}

}  // namespace

int writeFileAtomically(const std::string& path, const std::string& content, bool ownerOnly) {
    int err = 0;
    const std::string target = followLinks(path, err);
    if (err != 0) return winErrorFromErrno(err);
    return winErrorFromErrno(replaceThroughNewFile(target, content, keptAttributes(target, ownerOnly)).err);
}

int createReplacementFile(const std::string& target, mode_t mode, std::string& name) {
    return createLockedFile(directoryOf(target), tempPrefix(target), mode, name);
}

int replaceFile(const std::string& path, const std::string& content) {
    return winErrorFromErrno(replaceThroughNewFile(path, content, std::nullopt).err);
}

int saveFile(const std::string& path, const std::string& content, bool ownerOnly) {
    int err = 0;
    const std::string target = followLinks(path, err);
    if (err != 0) return winErrorFromErrno(err);
    Failure failure = replaceThroughNewFile(target, content, keptAttributes(target, ownerOnly));
    if (failure.err != 0 && failure.atCreate && isFolderRefusal(failure.err) && fileExists(target))
        failure = rewriteInPlace(target, content, ownerOnly);
    return winErrorFromErrno(failure.err);
}

int copyFile(const std::string& from, const std::string& to, bool ownerOnly) {
    FileRead source = readFile(from);
    if (source.status != FileRead::kComplete) return source.error;
    struct stat attributes{};
    if (::stat(from.c_str(), &attributes) != 0) return winErrorFromErrno(errno);
    attributes.st_uid = ::geteuid();
    attributes.st_gid = ::getegid();
    if (ownerOnly) attributes.st_mode = 0600;
    int err = 0;
    const std::string target = followLinks(to, err);
    if (err == 0) err = replaceThroughNewFile(target, source.content, attributes).err;
    source.content.assign(source.content.size(), '\0');
    return winErrorFromErrno(err);
}

}  // namespace hlx::platform
