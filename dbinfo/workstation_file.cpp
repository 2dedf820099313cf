/*
 * Opens, reads, writes, copies and replaces workstation files with POSIX calls, and passes
 * failures through SetDosRC as Windows error codes. A copy reads its source through AnyOpen and
 * AnyRead and writes through a ReplacingFile, which gathers the bytes in a temporary file. That
 * object must go through begin, then write, then commit. Its open descriptor and temporary name
 * mark what still has to be cleaned up, and abandon, which the destructor also runs, clears both.
 */
#include "workstation_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "hlx4hapi.h"
#include "platform/file_save.h"
#include "platform/file_system.h"
#include "platform/win_errors.h"

namespace hlx::recl {

namespace {

constexpr int kAccessDeniedError = platform::kWinAccessDenied;
constexpr int kFileTooLargeError = 223;  // ERROR_FILE_TOO_LARGE (1110)
constexpr std::size_t kCopyChunk = 64 * 1024;

int errnoCode(int err) { return SetDosRC(platform::winErrorFromErrno(err)); }
int lastErrnoCode() { return errnoCode(errno); }

// The folder that holds `path` ("." for a bare name).
std::string folderOf(const std::string& path) {
    // A bare name such as "data.txt" gives an empty folder, which statvfs could not look up, so
    // the current folder stands in.
    const std::string folder = platform::directoryOf(path);
    return folder.empty() ? "." : folder;
}

// The umask can only be read by setting it, so it is put back at once. A umask of 022 gives 0666 &
// ~022 = 0644.
unsigned defaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace

int AnyOpen(int* handle, const std::string& path, std::uint32_t /*attributes*/, std::uint32_t creation,
            std::uint32_t access, int /*share*/, std::uint64_t /*unusedSize*/) {
    if (!handle) return SetDosRC(platform::kWinInvalidParameter);
    *handle = -1;
    int flags = O_CLOEXEC;
    const bool read = (access & kGenericRead) != 0, write = (access & kGenericWrite) != 0;
    if (read && write) flags |= O_RDWR;
    else if (write) flags |= O_WRONLY;
    else if (read) flags |= O_RDONLY;
    else return SetDosRC(platform::kWinInvalidParameter);
    switch (creation) {
        case kCreateNew: flags |= O_CREAT | O_EXCL; break;
        case kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
        case kOpenExisting: break;
        case kOpenAlways: flags |= O_CREAT; break;
        case kTruncateExisting: flags |= O_TRUNC; break;
        default: return SetDosRC(platform::kWinInvalidParameter);
    }
    // Tested before the open, because open itself would empty the file: kCreateAlways with read
    // access alone ends here.
    if ((flags & O_TRUNC) && !write) return SetDosRC(kAccessDeniedError);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return lastErrnoCode();
    struct stat st {};
    // Checked on the open descriptor, so the answer is about the very file opened. Folders and
    // devices are closed again and *handle stays -1.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SetDosRC(kAccessDeniedError);
    }
    *handle = fd;
    return 0;
}

int AnyRead(int handle, void* buffer, std::size_t length, std::size_t* transferred) {
    std::size_t done = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (done < length) {
        const ssize_t n = ::read(handle, out + done, length - done);
        // A signal that interrupts the call before a byte moved is no failure; the same piece is
        // asked for again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (transferred) *transferred = done;
            return lastErrnoCode();
        }
        // End of file: the result is still 0, so the caller learns of a short read only from
        // *transferred.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (transferred) *transferred = done;
    return 0;
}

int AnyWrite(int handle, const void* buffer, std::size_t length, std::size_t* transferred) {
    std::size_t done = 0;
    const auto* in = static_cast<const unsigned char*>(buffer);
    while (done < length) {
        const ssize_t n = ::write(handle, in + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as a full disk; going round again could loop forever.
        if (n <= 0) {
            if (transferred) *transferred = done;
            return n < 0 ? lastErrnoCode() : SetDosRC(platform::kWinDiskFull);
        }
        done += static_cast<std::size_t>(n);
    }
    if (transferred) *transferred = done;
    return 0;
}

void anyClose(int handle) {
    if (handle >= 0) ::close(handle);
}

int AnyCopy(const std::string& existing, const std::string& newPath, bool failIfExists) {
    return copyReplacing(existing, newPath, failIfExists ? kCreateNew : kCreateAlways);
}

int copyReplacing(const std::string& source, const std::string& target, std::uint32_t creation) {
    int in = -1;
    int code = AnyOpen(&in, source, kNormalAttributes, kOpenExisting, kGenericRead, 3, 0);
    if (code != 0) return code;
    ReplacingFile out;
    code = out.begin(target, creation);
    std::vector<unsigned char> chunk(kCopyChunk);
    // If begin failed the loop is skipped, but the source is still closed below. An empty source
    // leaves on the first pass with code 0 and is committed as an empty target.
    while (code == 0) {
        std::size_t n = 0;
        code = AnyRead(in, chunk.data(), chunk.size(), &n);
        if (code != 0 || n == 0) break;
        code = out.write(chunk.data(), n);
    }
    anyClose(in);
    if (code == 0) code = out.commit();
    return code;
}

int NotEnoughDiskSpace(const std::string& path, std::uint64_t bytes) {
    struct statvfs fs {};
    if (::statvfs(folderOf(path).c_str(), &fs) != 0) return lastErrnoCode();
    // f_bavail leaves out blocks reserved for privileged users. 1000 blocks of 4096 bytes give
    // 4,096,000 bytes free.
    const std::uint64_t free = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
    return free >= bytes ? 0 : SetDosRC(platform::kWinDiskFull);
}

ReplacingFile::~ReplacingFile() { abandon(); }

int ReplacingFile::begin(const std::string& target, std::uint32_t creation) {
    // Drops a replacement still open from an earlier begin, so one object can serve several files
    // in turn.
    abandon();
    target_ = target;
    written_ = 0;
    struct stat st {};
    // lstat looks at a link itself, not at what it points to, so the S_ISREG test below refuses
    // links too.
    hadTarget_ = ::lstat(target.c_str(), &st) == 0;
    if (!hadTarget_ && errno != ENOENT) return lastErrnoCode();
    if (hadTarget_ && !S_ISREG(st.st_mode)) return SetDosRC(kAccessDeniedError);
    if (hadTarget_ && creation == kCreateNew) return SetDosRC(platform::kWinFileExists);
    if (!hadTarget_ && (creation == kOpenExisting || creation == kTruncateExisting))
        return SetDosRC(platform::kWinFileNotFound);
    mustNotExist_ = creation == kCreateNew;
    mode_ = hadTarget_ ? (st.st_mode & 07777) : defaultMode();
    // A name no one uses: created exclusively, never through a link.
    std::string name;
    const int fd = platform::createReplacementFile(target, 0600, name);
    if (fd < 0) return errno == EEXIST ? SetDosRC(platform::kWinAlreadyExists) : lastErrnoCode();
    fd_ = fd;
    temporary_ = name;
    return 0;
}

int ReplacingFile::write(const void* data, std::size_t length) {
    if (fd_ < 0) return SetDosRC(platform::kWinInvalidParameter);
    // Tested before writing, so a refused piece adds nothing. A total of exactly 4,294,967,295
    // bytes still passes.
    if (written_ + length > kLargestFile) return SetDosRC(kFileTooLargeError);
    std::size_t done = 0;
    const int code = AnyWrite(fd_, data, length, &done);
    written_ += done;
    return code;
}

int ReplacingFile::commit() {
    if (fd_ < 0) return SetDosRC(platform::kWinInvalidParameter);
    int code = 0;
    // The file was created with mode 0600 and gets its final mode only now. fsync comes before the
    // rename so that the target name never stands for data not yet on disk.
    if (::fchmod(fd_, static_cast<mode_t>(mode_)) != 0 || ::fsync(fd_) != 0) code = lastErrnoCode();
    if (::close(fd_) != 0 && code == 0) code = lastErrnoCode();
    // Cleared even when close failed, or abandon would close the same number a second time.
    fd_ = -1;
    if (code == 0) {
        // link fails when the target name exists, where rename would overwrite it. temporary_
        // stays set, so abandon removes that name and leaves the target's.
        if (mustNotExist_) {
            // A link never replaces a file that appeared meanwhile.
            if (::link(temporary_.c_str(), target_.c_str()) != 0) code = lastErrnoCode();
        } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            code = lastErrnoCode();
        } else {
            // The temporary name is gone after the rename; with it cleared, abandon has nothing to
            // unlink.
            temporary_.clear();
        }
    }
    abandon();
    return code;
}

void ReplacingFile::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace hlx::recl
