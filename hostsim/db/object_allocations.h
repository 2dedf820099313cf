#pragma once
// Object allocations of database files (ALCOBJ, DLCOBJ), held by jobs and
// shared by every job of the run. The host's lock compatibility decides:
// *SHRRD goes with everything but *EXCL, *SHRUPD with *SHRRD and *SHRUPD,
// *SHRNUP with *SHRRD and *SHRNUP, *EXCLRD with *SHRRD only, *EXCL with
// nothing. An allocation of a member also holds its file *SHRRD. A job's own
// allocations never conflict with each other; the same one held twice must
// be ended twice. A job's allocations end with the job. Safe to use from
// several threads.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace halixsim::db {

enum class ObjectLock { kSharedRead, kSharedUpdate, kSharedNoUpdate, kExclusiveAllowRead, kExclusive };

// "*SHRRD", "*SHRUPD", "*SHRNUP", "*EXCLRD", "*EXCL"; nothing for another word.
std::optional<ObjectLock> objectLockNamed(const std::string& word);

struct AllocatedObject {
    std::string library;  // as the catalog keeps it (qtemp_files.h)
    std::string file;
    std::string member;   // empty: the file itself
    ObjectLock lock = ObjectLock::kSharedRead;

    bool operator==(const AllocatedObject&) const = default;
};

class ObjectAllocations {
public:
    static ObjectAllocations& instance();

    // Gives the job every one of `wanted`, or none of them: false when
    // another job's allocation conflicts with one still after `wait`.
    bool allocate(const std::string& job, const std::vector<AllocatedObject>& wanted, std::chrono::milliseconds wait);
    // Ends one of the job's allocations; false when it holds no such one.
    bool deallocate(const std::string& job, const AllocatedObject& held);
    // True when another job holds an allocation that conflicts with `wanted`.
    bool heldByOther(const std::string& job, const AllocatedObject& wanted);
    void releaseJob(const std::string& job);

private:
    struct Held {
        std::string job;
        AllocatedObject object;
    };
    bool conflicts(const std::string& job, const AllocatedObject& wanted) const;

    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<Held> held_;
};

}  // namespace halixsim::db
