/*
 * Builds a job and ends it. startJob() fills a HostJob from the run's settings, the user profile
 * and the stored host, and searchOrder() derives the library path from its lists. JobEnd later has
 * the model drop the job's objects, then runs the actions RegisterJobEnd collected.
 */
#include "host_job.h"

#include <atomic>
#include <cstdio>

#include "host_model.h"
#include "sim_log.h"
#include "sim_settings.h"

namespace halixsim {

std::vector<std::string> HostJob::productPart() const {
    std::vector<std::string> part;
    for (const auto& library : productLibraries)
        if (!library.empty()) part.push_back(library);
    return part;
}

std::vector<std::string> HostJob::searchOrder() const {
    std::vector<std::string> order = systemLibraries;
    for (const auto& library : productPart()) order.push_back(library);
    if (!currentLibrary.empty()) order.push_back(currentLibrary);
    order.insert(order.end(), userLibraries.begin(), userLibraries.end());
    return order;
}

std::string nextJobNumber() {
    static std::atomic<unsigned> counter{100000};
    char digits[8];
    // The remainder keeps six digits: after 999999 comes 000000, so numbers repeat after a million
    // jobs.
    std::snprintf(digits, sizeof digits, "%06u", counter.fetch_add(1) % 1000000);
    return digits;
}

HostJob startJob(const SimSettings& settings, HostModel& model, const UserProfile& user, const std::string& jobName) {
    HostJob job;
    job.name = jobName;
    job.user = user.userId;
    job.number = nextJobNumber();
    job.started = hostNow();
    job.ccsid = settings.jobCcsid.value_or(user.jobCcsid);
    job.serverCcsid = settings.serverCcsid;
    job.currentLibrary = user.currentLibrary;
    job.userLibraries = model.initialLibraryList();
    if (productLibraryListedAtStart(settings) && model.libraryExists(kToolProductLibrary))
        job.productLibraries[0] = kToolProductLibrary;
    return job;
}

namespace {

using JobEndActions = std::multimap<std::string, std::function<void(const std::string&)>>;

JobEndActions& jobEndActions() {
    // Built on first use, so static RegisterJobEnd objects in other files can add to it whatever
    // the initialization order.
    static JobEndActions all;
    return all;
}

}  // namespace

RegisterJobEnd::RegisterJobEnd(std::string name, std::function<void(const std::string& jobNumber)> action) {
    jobEndActions().emplace(std::move(name), std::move(action));
}

JobEnd::~JobEnd() {
    // The job is held by reference and its number read only now, so a JobEnd may be declared
    // before the job is started.
    if (job_.number.empty()) return;
    // An exception leaving a destructor would terminate the program.
    try {
        model_.endJob(job_.number);
    } catch (const std::exception& e) {
        logLine("job " + job_.qualifiedName() + ": its QTEMP could not be cleared: " + e.what());
    }
    for (const auto& [name, action] : jobEndActions()) {
        try {
            action(job_.number);
        } catch (const std::exception& e) {
            logLine("job " + job_.qualifiedName() + ": " + name + " not ended: " + e.what());
        }
    }
}

}  // namespace halixsim
