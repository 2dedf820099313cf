/*
 * Holds the running jobs in one process-wide map behind a mutex; find returns a copy, so its
 * result stays valid when the job is later replaced or removed.
 */
#include "active_jobs.h"

namespace halixsim {

ActiveJobs& ActiveJobs::instance() {
    static ActiveJobs jobs;
    return jobs;
}

void ActiveJobs::put(const HostJob& job) {
    std::lock_guard lock(mutex_);
    jobs_[job.number] = job;
}

void ActiveJobs::remove(const std::string& number) {
    std::lock_guard lock(mutex_);
    jobs_.erase(number);
}

std::optional<HostJob> ActiveJobs::find(const std::string& number) const {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(number);
    if (it == jobs_.end()) return std::nullopt;
    return it->second;
}

}  // namespace halixsim
