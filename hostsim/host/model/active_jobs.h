#pragma once
// The jobs the host runs now, by job number, for programs that look at a job
// other than their own (QUSRJOBI given a qualified job name). A server
// session lists its job while it lives. Safe to use from several threads.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "host_job.h"

namespace halixsim {

class ActiveJobs {
public:
    static ActiveJobs& instance();
    // Adds the job, or replaces the one with its number.
    void put(const HostJob& job);
    void remove(const std::string& number);
    std::optional<HostJob> find(const std::string& number) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, HostJob> jobs_;
};

}  // namespace halixsim
