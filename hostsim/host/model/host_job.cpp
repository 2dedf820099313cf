#include "host_job.h"

#include <atomic>
#include <cstdio>

#include "host_model.h"
#include "sim_settings.h"

namespace halixsim {

std::vector<std::string> HostJob::searchOrder() const {
    std::vector<std::string> order = systemLibraries;
    if (!currentLibrary.empty()) order.push_back(currentLibrary);
    order.insert(order.end(), userLibraries.begin(), userLibraries.end());
    return order;
}

std::string nextJobNumber() {
    static std::atomic<unsigned> counter{100000};
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06u", counter.fetch_add(1) % 1000000);
    return digits;
}

HostJob startJob(const SimSettings& settings, HostModel& model, const UserProfile& user, const std::string& jobName) {
    HostJob job;
    job.name = jobName;
    job.user = user.userId;
    job.number = nextJobNumber();
    job.ccsid = settings.jobCcsid.value_or(user.jobCcsid);
    job.serverCcsid = settings.serverCcsid;
    job.currentLibrary = user.currentLibrary;
    job.userLibraries = model.initialLibraryList();
    return job;
}

}  // namespace halixsim
