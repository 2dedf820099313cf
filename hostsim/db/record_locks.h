#pragma once
// Record locks of the host's database, shared by every job of the run: a
// record read for update is locked by the open that read it; a record changed
// under commitment control stays locked by the job until commit or rollback.
// A lock held by another job is waited for up to the file's record wait time.
// Safe to use from several threads.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace halixsim::db {

struct LockOwner {
    std::uint64_t job = 0;   // the session of one client connection
    std::uint64_t open = 0;  // the open file within it
    std::string jobName;     // for the in-use message
};

enum class LockOutcome { kGranted, kHeldByOtherJob, kHeldBySameJob };

class RecordLocks {
public:
    struct Result {
        LockOutcome outcome = LockOutcome::kGranted;
        std::string holder;  // the job holding it, when refused
    };
    // Locks (member, record) for `owner`, waiting up to `wait` while another
    // job holds it. A record the same job holds for its unit of work passes
    // to the asking open and stays held for the unit of work.
    Result acquire(std::int64_t member, std::uint32_t record, const LockOwner& owner, std::chrono::milliseconds wait);
    // Releases the lock `owner`'s open holds on the record, unless it is held
    // for the unit of work.
    void release(std::int64_t member, std::uint32_t record, const LockOwner& owner);
    // Keeps the lock on the record for the job's unit of work (taken when
    // the job does not hold it yet).
    void holdForUnitOfWork(std::int64_t member, std::uint32_t record, const LockOwner& owner);
    // Ends the unit of work: every lock held for it is released.
    void releaseUnitOfWork(std::uint64_t job);
    // Every lock of the open (not those held for the unit of work) / of the job.
    void releaseOpen(std::uint64_t job, std::uint64_t open);
    void releaseJob(std::uint64_t job);

private:
    struct Held {
        LockOwner owner;
        bool forUnitOfWork = false;
    };
    using Key = std::pair<std::int64_t, std::uint32_t>;
    std::mutex mutex_;
    std::condition_variable released_;
    std::map<Key, Held> held_;
};

}  // namespace halixsim::db
