/*
 * Keeps one list, shared by the whole process, of the locks that jobs hold on files and members.
 * allocate waits until nothing it wants conflicts and then adds all of it; deallocate and
 * releaseJob remove entries and wake the waiters. One mutex guards the list throughout.
 */
#include "object_allocations.h"

#include <algorithm>

#include "host_job.h"

namespace halixsim::db {

namespace {

// Whether a lock one job holds lets another job take `wanted` (the host's
// table is symmetric).
bool compatible(ObjectLock held, ObjectLock wanted) {
    using L = ObjectLock;
    switch (held) {
        case L::kSharedRead: return wanted != L::kExclusive;
        case L::kSharedUpdate: return wanted == L::kSharedRead || wanted == L::kSharedUpdate;
        case L::kSharedNoUpdate: return wanted == L::kSharedRead || wanted == L::kSharedNoUpdate;
        case L::kExclusiveAllowRead: return wanted == L::kSharedRead;
        case L::kExclusive: return false;
    }
    return false;
}

// The lock an allocation holds on its file.
ObjectLock fileLock(const AllocatedObject& object) { return object.member.empty() ? object.lock : ObjectLock::kSharedRead; }

// The callback goes through instance(), which builds the list on first use, so it does not depend
// on the order in which static objects are set up.
const RegisterJobEnd kJobAllocations{"object allocations",
                                     [](const std::string& job) { ObjectAllocations::instance().releaseJob(job); }};

}  // namespace

std::optional<ObjectLock> objectLockNamed(const std::string& word) {
    if (word == "*SHRRD") return ObjectLock::kSharedRead;
    if (word == "*SHRUPD") return ObjectLock::kSharedUpdate;
    if (word == "*SHRNUP") return ObjectLock::kSharedNoUpdate;
    if (word == "*EXCLRD") return ObjectLock::kExclusiveAllowRead;
    if (word == "*EXCL") return ObjectLock::kExclusive;
    return std::nullopt;
}

ObjectAllocations& ObjectAllocations::instance() {
    static ObjectAllocations allocations;
    return allocations;
}

// The caller must hold mutex_. Files are compared first, then the member if both name the same
// one. If another job holds member M1 *EXCL, a request for M2 passes, one for M1 fails on the
// member, and one for the whole file *EXCL fails on the *SHRRD that M1 puts on the file.
bool ObjectAllocations::conflicts(const std::string& job, const AllocatedObject& wanted) const {
    return std::any_of(held_.begin(), held_.end(), [&](const Held& h) {
        const AllocatedObject& o = h.object;
        if (h.job == job || o.library != wanted.library || o.file != wanted.file) return false;
        if (!compatible(fileLock(o), fileLock(wanted))) return true;
        return !o.member.empty() && o.member == wanted.member && !compatible(o.lock, wanted.lock);
    });
}

bool ObjectAllocations::allocate(const std::string& job, const std::vector<AllocatedObject>& wanted,
                                 std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    auto free = [&] {
        return std::none_of(wanted.begin(), wanted.end(), [&](const AllocatedObject& w) { return conflicts(job, w); });
    };
    // A wait of zero tests once and returns. On success the mutex is still held, so no other job
    // can get in between the test and the entries added below.
    if (!released_.wait_for(lock, wait, free)) return false;
    for (const auto& w : wanted) held_.push_back({job, w});
    return true;
}

bool ObjectAllocations::deallocate(const std::string& job, const AllocatedObject& held) {
    std::lock_guard lock(mutex_);
    // The lock type is part of the comparison, so a job must name the same lock it was given. One
    // match is removed even if there are more.
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.job == job && h.object == held; });
    if (it == held_.end()) return false;
    held_.erase(it);
    // Waiters want different objects, so all are woken and each tests again; waking just one might
    // pick one that is still blocked.
    released_.notify_all();
    return true;
}

// The answer holds for the moment of the call; it reserves nothing.
bool ObjectAllocations::heldByOther(const std::string& job, const AllocatedObject& wanted) {
    std::lock_guard lock(mutex_);
    return conflicts(job, wanted);
}

void ObjectAllocations::releaseJob(const std::string& job) {
    std::lock_guard lock(mutex_);
    std::erase_if(held_, [&](const Held& h) { return h.job == job; });
    released_.notify_all();
}

}  // namespace halixsim::db
