#pragma once
// The workstation files of the source transfer: the Windows file calls the
// transfer is written against (CreateFileA, ReadFile, WriteFile, CopyFileA,
// GetDiskFreeSpaceA) done with POSIX calls, each failure reported as the
// return code of its Windows error (SetDosRC: ENOENT 1002, EACCES 1005,
// ENOSPC 1112, ...).
//
// A file the user owns is never changed in place: ReplacingFile writes a new
// file beside it (created exclusively, so no link is followed) and puts it in
// place with one rename once it is complete and on disk; until then, and
// after any failure, the old file is exactly as it was.
#include <cstdint>
#include <string>

namespace hlx::recl {

// The Windows values the callers pass (CreateFileA's).
inline constexpr std::uint32_t kGenericRead = 0x80000000u;
inline constexpr std::uint32_t kGenericWrite = 0x40000000u;
inline constexpr std::uint32_t kCreateNew = 1, kCreateAlways = 2, kOpenExisting = 3, kOpenAlways = 4,
                               kTruncateExisting = 5;
inline constexpr std::uint32_t kNormalAttributes = 0x80;

// A file of 4 GB or more is not transferred.
inline constexpr std::uint64_t kLargestFile = 0xFFFFFFFFull;

// CreateFileA with the disposition and access above (0 for either is not
// valid): *handle receives an open descriptor (close with anyClose). The
// attributes and share mode have no POSIX meaning and are not used.
int AnyOpen(int* handle, const std::string& path, std::uint32_t attributes, std::uint32_t creation,
            std::uint32_t access, int share, std::uint64_t unusedSize);
// Reads up to `length` bytes, fewer only at the end of the file.
int AnyRead(int handle, void* buffer, std::size_t length, std::size_t* transferred);
// Writes all `length` bytes.
int AnyWrite(int handle, const void* buffer, std::size_t length, std::size_t* transferred);
void anyClose(int handle);
// Copies `source` over `target` through a ReplacingFile begun with
// `creation`; a source that cannot be opened is a failure (its code).
int copyReplacing(const std::string& source, const std::string& target, std::uint32_t creation);
// Copies `existing` to `newPath` through a ReplacingFile. A source that
// cannot be opened is a failure (its code); with failIfExists an existing
// `newPath` is one too (1110) and is left alone.
int AnyCopy(const std::string& existing, const std::string& newPath, bool failIfExists);
// 0 when the file system of `path`'s folder has `bytes` free for this user,
// else 1112 (disk full).
int NotEnoughDiskSpace(const std::string& path, std::uint64_t bytes);

// The new contents of a file, put in place as a whole or not at all.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Prepares to replace `target`: refused (1005) when it is a symbolic
    // link or not a regular file; `creation` is the disposition asked for
    // (kCreateNew: the target must not exist, kOpenExisting and
    // kTruncateExisting: it must). The new file ".NAME.XXXXXX" is created
    // in the target's folder.
    int begin(const std::string& target, std::uint32_t creation);
    int write(const void* data, std::size_t length);
    std::uint64_t written() const { return written_; }
    // Flushes the new file, gives it the old file's mode (a new one 0666
    // less the umask) and renames it over the target. After a failure the
    // new file is removed.
    int commit();
    // Removes the new file; the target stays as it was.
    void abandon();
    const std::string& target() const { return target_; }

private:
    std::string target_, temporary_;
    int fd_ = -1;
    bool mustNotExist_ = false;
    bool hadTarget_ = false;
    unsigned mode_ = 0;
    std::uint64_t written_ = 0;
};

}  // namespace hlx::recl
