/*
 * libhlx_fault_shim.so: an LD_PRELOAD library that makes the file calls of
 * the program it is loaded into fail the way a faulty disk or a locked-down
 * folder makes them fail. The tests run as root, which ignores file modes, so
 * the failures are injected here rather than made with chmod. Set by the
 * environment:
 *
 *   HLX_FAULT_READ_EIO=PATTERN:N      reads from a file whose path contains
 *                                     PATTERN fail with EIO once N bytes were
 *                                     read from it
 *   HLX_FAULT_DISK_FULL=PATTERN:N     writes to a file whose path contains
 *                                     PATTERN fail with ENOSPC where they would
 *                                     end beyond N bytes or beyond the file's
 *                                     size when it was opened, the larger
 *   HLX_FAULT_READONLY_FOLDER=FOLDER  no new entry in FOLDER: creating a file,
 *                                     renaming, unlinking or making a folder
 *                                     there fails with EACCES; files already
 *                                     there may be written
 *   HLX_FAULT_READONLY_FS=FOLDER      as above with EROFS, and files there
 *                                     cannot be opened for writing either
 *   HLX_FAULT_DENY_OPEN=PATTERN:0     opening a file whose path contains
 *                                     PATTERN fails with EACCES
 *   HLX_FAULT_COUNT_SYNCS=FILE        every fsync and fdatasync appends the
 *                                     path of its file and a newline to FILE
 *                                     (before the call), so that a test can
 *                                     count what reached the disk even of a
 *                                     process it kills
 *   HLX_FAULT_DENY_CHMOD=PATTERN:0    changing the mode of a file opened
 *                                     under a path that contains PATTERN
 *                                     (fchmod) fails with EPERM
 *
 * Everything else passes to the C library unchanged.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#define MAX_FDS 4096

struct Tracked {
    int eio;           /* reads fail once `readLimit` bytes were read */
    long long readLimit;
    long long readSoFar;
    int full;          /* writes fail beyond `writeLimit` */
    long long writeLimit;
    int noChmod;       /* fchmod fails */
};

static struct Tracked tracked[MAX_FDS];

static void* real(const char* name) { return dlsym(RTLD_NEXT, name); }

/* PATTERN and N of a "PATTERN:N" setting that matches `path`. */
static int settingMatches(const char* variable, const char* path, long long* limit) {
    const char* value = getenv(variable);
    if (!value || !path) return 0;
    const char* colon = strrchr(value, ':');
    if (!colon) return 0;
    size_t length = (size_t)(colon - value);
    if (length == 0) return 0;
    for (const char* p = path; *p; ++p) {
        if (strncmp(p, value, length) == 0) {
            *limit = atoll(colon + 1);
            return 1;
        }
    }
    return 0;
}

/* True when `path` names an entry directly in the folder of `variable`. */
static int inFolder(const char* variable, const char* path) {
    const char* folder = getenv(variable);
    if (!folder || !*folder || !path) return 0;
    const char* slash = strrchr(path, '/');
    if (!slash) return 0;
    size_t length = (size_t)(slash - path);
    return strlen(folder) == length && strncmp(folder, path, length) == 0;
}

/* The errno of a change to the entries of a read-only folder, or 0. */
static int folderRefusal(const char* path) {
    if (inFolder("HLX_FAULT_READONLY_FS", path)) return EROFS;
    if (inFolder("HLX_FAULT_READONLY_FOLDER", path)) return EACCES;
    return 0;
}

static int refuseOpen(const char* path, int flags) {
    long long unused = 0;
    if (settingMatches("HLX_FAULT_DENY_OPEN", path, &unused)) return EACCES;
    const int writing = (flags & O_ACCMODE) != O_RDONLY;
    if (inFolder("HLX_FAULT_READONLY_FS", path) && (writing || (flags & O_CREAT))) return EROFS;
    if (inFolder("HLX_FAULT_READONLY_FOLDER", path) && (flags & O_CREAT)) {
        struct stat st;
        if ((flags & O_EXCL) || stat(path, &st) != 0) return EACCES;
    }
    return 0;
}

static void track(int fd, const char* path) {
    if (fd < 0 || fd >= MAX_FDS) return;
    struct Tracked t = {0, 0, 0, 0, 0, 0};
    long long limit = 0;
    if (settingMatches("HLX_FAULT_READ_EIO", path, &limit)) {
        t.eio = 1;
        t.readLimit = limit;
    }
    if (settingMatches("HLX_FAULT_DISK_FULL", path, &limit)) {
        struct stat st;
        t.full = 1;
        t.writeLimit = limit;
        if (fstat(fd, &st) == 0 && st.st_size > limit) t.writeLimit = st.st_size;
    }
    if (settingMatches("HLX_FAULT_DENY_CHMOD", path, &limit)) t.noChmod = 1;
    tracked[fd] = t;
}

typedef int (*OpenFn)(const char*, int, ...);
typedef int (*OpenAtFn)(int, const char*, int, ...);

static int openThrough(const char* name, const char* path, int flags, mode_t mode) {
    int err = refuseOpen(path, flags);
    if (err) {
        errno = err;
        return -1;
    }
    OpenFn next = (OpenFn)real(name);
    int fd = next(path, flags, mode);
    if (fd >= 0) track(fd, path);
    return fd;
}

static int openAtThrough(const char* name, int dir, const char* path, int flags, mode_t mode) {
    int err = path && path[0] == '/' ? refuseOpen(path, flags) : 0;
    if (err) {
        errno = err;
        return -1;
    }
    OpenAtFn next = (OpenAtFn)real(name);
    int fd = next(dir, path, flags, mode);
    if (fd >= 0 && path && path[0] == '/') track(fd, path);
    return fd;
}

static mode_t modeArgument(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openThrough("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openThrough("open64", path, flags, mode);
}

int __open_2(const char* path, int flags) { return openThrough("open", path, flags, 0); }
int __open64_2(const char* path, int flags) { return openThrough("open64", path, flags, 0); }

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openAtThrough("openat", dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openAtThrough("openat64", dir, path, flags, mode);
}

int close(int fd) {
    if (fd >= 0 && fd < MAX_FDS) memset(&tracked[fd], 0, sizeof tracked[fd]);
    int (*next)(int) = (int (*)(int))real("close");
    return next(fd);
}

/* The count a read of `count` bytes may take, or -1 (errno EIO). */
static ssize_t readAllowance(int fd, size_t count) {
    if (fd < 0 || fd >= MAX_FDS || !tracked[fd].eio) return (ssize_t)count;
    long long left = tracked[fd].readLimit - tracked[fd].readSoFar;
    if (left <= 0) {
        errno = EIO;
        return -1;
    }
    return (ssize_t)((long long)count < left ? (long long)count : left);
}

static void counted(int fd, ssize_t n) {
    if (n > 0 && fd >= 0 && fd < MAX_FDS) tracked[fd].readSoFar += n;
}

ssize_t read(int fd, void* buffer, size_t count) {
    ssize_t allowed = readAllowance(fd, count);
    if (allowed < 0) return -1;
    ssize_t (*next)(int, void*, size_t) = (ssize_t (*)(int, void*, size_t))real("read");
    ssize_t n = next(fd, buffer, (size_t)allowed);
    counted(fd, n);
    return n;
}

ssize_t __read_chk(int fd, void* buffer, size_t count, size_t size) {
    (void)size;
    return read(fd, buffer, count);
}

static ssize_t preadThrough(const char* name, int fd, void* buffer, size_t count, off_t offset) {
    ssize_t allowed = readAllowance(fd, count);
    if (allowed < 0) return -1;
    ssize_t (*next)(int, void*, size_t, off_t) = (ssize_t (*)(int, void*, size_t, off_t))real(name);
    ssize_t n = next(fd, buffer, (size_t)allowed, offset);
    counted(fd, n);
    return n;
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) { return preadThrough("pread", fd, buffer, count, offset); }
ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    return preadThrough("pread64", fd, buffer, count, offset);
}

/* The count a write of `count` bytes at `offset` may take, or -1 (ENOSPC). */
static ssize_t writeAllowance(int fd, size_t count, long long offset) {
    if (fd < 0 || fd >= MAX_FDS || !tracked[fd].full || count == 0) return (ssize_t)count;
    long long room = tracked[fd].writeLimit - offset;
    if (room <= 0) {
        errno = ENOSPC;
        return -1;
    }
    return (ssize_t)((long long)count < room ? (long long)count : room);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    long long offset = fd >= 0 && fd < MAX_FDS && tracked[fd].full ? (long long)lseek(fd, 0, SEEK_CUR) : 0;
    ssize_t allowed = writeAllowance(fd, count, offset);
    if (allowed < 0) return -1;
    ssize_t (*next)(int, const void*, size_t) = (ssize_t (*)(int, const void*, size_t))real("write");
    return next(fd, buffer, (size_t)allowed);
}

static ssize_t pwriteThrough(const char* name, int fd, const void* buffer, size_t count, off_t offset) {
    ssize_t allowed = writeAllowance(fd, count, offset);
    if (allowed < 0) return -1;
    ssize_t (*next)(int, const void*, size_t, off_t) = (ssize_t (*)(int, const void*, size_t, off_t))real(name);
    return next(fd, buffer, (size_t)allowed, offset);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    return pwriteThrough("pwrite", fd, buffer, count, offset);
}
ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
    return pwriteThrough("pwrite64", fd, buffer, count, offset);
}

int rename(const char* from, const char* to) {
    int err = folderRefusal(from);
    if (!err) err = folderRefusal(to);
    if (err) {
        errno = err;
        return -1;
    }
    int (*next)(const char*, const char*) = (int (*)(const char*, const char*))real("rename");
    return next(from, to);
}

int unlink(const char* path) {
    int err = folderRefusal(path);
    if (err) {
        errno = err;
        return -1;
    }
    int (*next)(const char*) = (int (*)(const char*))real("unlink");
    return next(path);
}

int mkdir(const char* path, mode_t mode) {
    int err = folderRefusal(path);
    if (err) {
        errno = err;
        return -1;
    }
    int (*next)(const char*, mode_t) = (int (*)(const char*, mode_t))real("mkdir");
    return next(path, mode);
}

/* One line with the path of `fd` in the file of HLX_FAULT_COUNT_SYNCS. */
static void noteSync(int fd) {
    const char* log = getenv("HLX_FAULT_COUNT_SYNCS");
    if (!log || !*log) return;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0) length = 0;
    path[length++] = '\n';
    OpenFn openReal = (OpenFn)real("open");
    ssize_t (*writeReal)(int, const void*, size_t) = (ssize_t (*)(int, const void*, size_t))real("write");
    int (*closeReal)(int) = (int (*)(int))real("close");
    int out = openReal(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out < 0) return;
    ssize_t written = writeReal(out, path, (size_t)length);
    (void)written;
    closeReal(out);
}

int fsync(int fd) {
    noteSync(fd);
    int (*next)(int) = (int (*)(int))real("fsync");
    return next(fd);
}

int fdatasync(int fd) {
    noteSync(fd);
    int (*next)(int) = (int (*)(int))real("fdatasync");
    return next(fd);
}

int fchmod(int fd, mode_t mode) {
    if (fd >= 0 && fd < MAX_FDS && tracked[fd].noChmod) {
        errno = EPERM;
        return -1;
    }
    int (*next)(int, mode_t) = (int (*)(int, mode_t))real("fchmod");
    return next(fd, mode);
}
