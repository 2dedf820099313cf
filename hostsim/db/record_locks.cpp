/*
 * Keeps the record locks of all jobs in one map under one mutex. acquire adds an entry or waits on
 * the condition variable, and the release functions erase entries and wake the waiters, which then
 * look again. The forUnitOfWork flag makes an open's lock outlive that open: release and
 * releaseOpen pass over it, and releaseUnitOfWork or releaseJob ends it.
 */
#include "record_locks.h"

namespace halixsim::db {

RecordLocks::Result RecordLocks::acquire(std::int64_t member, std::uint32_t record, const LockOwner& owner,
                                         std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    Key key{member, record};
    // Fixed once before the loop, so wake-ups caused by other records do not lengthen the total
    // wait.
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        auto it = held_.find(key);
        if (it == held_.end()) {
            held_.emplace(key, Held{owner, false});
            return {};
        }
        Held& held = it->second;
        if (held.owner.job == owner.job) {
            if (held.owner.open == owner.open) return {};
            if (held.forUnitOfWork) {
                // Only the open changes; the flag stays set, so the new open's release does not
                // free the record.
                held.owner = owner;
                return {};
            }
            // Refused without waiting, as the job would be waiting for itself.
            return {LockOutcome::kHeldBySameJob, held.owner.jobName};
        }
        if (released_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // The wait gave up the mutex, so the old iterator may be stale and the lock may have
            // been freed just at the deadline; in that case the loop goes round once more and
            // takes it.
            it = held_.find(key);
            if (it == held_.end()) continue;
            if (it->second.owner.job != owner.job) return {LockOutcome::kHeldByOtherJob, it->second.owner.jobName};
        }
    }
}

void RecordLocks::release(std::int64_t member, std::uint32_t record, const LockOwner& owner) {
    std::lock_guard lock(mutex_);
    auto it = held_.find({member, record});
    if (it == held_.end() || it->second.forUnitOfWork) return;
    if (it->second.owner.job != owner.job || it->second.owner.open != owner.open) return;
    held_.erase(it);
    // Wakes everyone, since waiters for different records share the one condition variable.
    released_.notify_all();
}

void RecordLocks::holdForUnitOfWork(std::int64_t member, std::uint32_t record, const LockOwner& owner) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = held_.emplace(Key{member, record}, Held{owner, true});
    if (!inserted && it->second.owner.job == owner.job) it->second.forUnitOfWork = true;
}

void RecordLocks::releaseUnitOfWork(std::uint64_t job) {
    std::lock_guard lock(mutex_);
    for (auto it = held_.begin(); it != held_.end();)
        it = (it->second.owner.job == job && it->second.forUnitOfWork) ? held_.erase(it) : std::next(it);
    released_.notify_all();
}

void RecordLocks::releaseOpen(std::uint64_t job, std::uint64_t open) {
    std::lock_guard lock(mutex_);
    for (auto it = held_.begin(); it != held_.end();) {
        const Held& h = it->second;
        it = (h.owner.job == job && h.owner.open == open && !h.forUnitOfWork) ? held_.erase(it) : std::next(it);
    }
    released_.notify_all();
}

void RecordLocks::releaseJob(std::uint64_t job) {
    std::lock_guard lock(mutex_);
    for (auto it = held_.begin(); it != held_.end();) it = it->second.owner.job == job ? held_.erase(it) : std::next(it);
    released_.notify_all();
}

}  // namespace halixsim::db
