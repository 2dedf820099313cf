/*
 * Publishes a text under a name as a POSIX shared memory object and reads it back, possibly from
 * another process of the same user. Both sides derive the object's name with
 * sharedMemoryObjectName. The object lasts until its SharedMemory is destroyed, removed or created
 * anew, and create must have returned before a reader can count on the whole text.
 */
#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace hlx::platform {

namespace {

// Closes a descriptor when it goes.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string sharedMemoryObjectName(const std::string& name) {
    std::string object = "/hlx." + name;
    // Starts at 1 to keep the leading slash that shm_open expects; "a/b" becomes "/hlx.a_b".
    for (std::size_t i = 1; i < object.size(); ++i)
        if (object[i] == '/') object[i] = '_';
    return object;
}

std::optional<std::string> readSharedMemory(const std::string& name, std::size_t maxBytes) {
    if (name.empty()) return std::nullopt;
    Descriptor object{::shm_open(sharedMemoryObjectName(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0)};
    if (object.fd < 0) return std::nullopt;
    struct stat st{};
    // The object must belong to this effective user and grant nothing to group or others: mode
    // 0600, as create sets it, passes and 0640 is refused.
    if (::fstat(object.fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0 || st.st_size < 0)
        return std::nullopt;
    std::vector<char> bytes(std::min(static_cast<std::size_t>(st.st_size), maxBytes));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(object.fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // On an error or an early end, the bytes read so far are returned.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    std::string text(bytes.data(), done);
    std::fill(bytes.begin(), bytes.end(), '\0');
    return text;
}

SharedMemory::~SharedMemory() { remove(); }

bool SharedMemory::create(const std::string& name, const std::string& text) {
    remove();
    const std::string object = sharedMemoryObjectName(name);
    // O_EXCL makes an existing object of this name a failure instead of reusing it.
    Descriptor fd{::shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (fd.fd < 0) return false;
    // Stored only after this instance made the object, so remove() cannot unlink someone else's,
    // and before the write, so a failure there is cleaned up.
    objectName_ = object;
    if (::fchmod(fd.fd, 0600) != 0 || !writeAll(fd.fd, text)) {
        remove();
        return false;
    }
    return true;
}

void SharedMemory::remove() {
    if (objectName_.empty()) return;
    ::shm_unlink(objectName_.c_str());
    objectName_.clear();
}

}  // namespace hlx::platform
