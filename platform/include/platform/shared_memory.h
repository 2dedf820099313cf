#pragma once
// Named shared memory, the way one process of the system hands a small text
// to another (Windows file mappings by name): POSIX shared memory objects
// named "/hlx.<name>" ("/" in the name becomes "_"), mode 0600, created
// exclusively. A reader takes only an object that belongs to this user and
// that no one else may read or write.
#include <optional>
#include <string>

namespace hlx::platform {

// The text of the object `name`, or nothing when there is none (or it is
// someone else's, or open to others). At most maxBytes bytes are read.
std::optional<std::string> readSharedMemory(const std::string& name, std::size_t maxBytes);

// An object created for the lifetime of this value and removed with it.
class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Creates the object `name` holding `text`; false when it exists already
    // or cannot be created.
    bool create(const std::string& name, const std::string& text);
    void remove();

private:
    std::string objectName_;
};

// The POSIX object name of `name`.
std::string sharedMemoryObjectName(const std::string& name);

}  // namespace hlx::platform
