/*
 * Builds a job's library search order and hands out six-digit job numbers from one atomic counter
 * shared by the process.
 */
#include "host_job.h"

#include <atomic>
#include <cstdio>

namespace halixsim {

std::vector<std::string> HostJob::searchOrder() const {
    std::vector<std::string> order = systemLibraries;
    if (!currentLibrary.empty()) order.push_back(currentLibrary);
    order.insert(order.end(), userLibraries.begin(), userLibraries.end());
    return order;
}

// After 999999 the next number is 000000.
std::string nextJobNumber() {
    static std::atomic<unsigned> counter{100000};
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06u", counter.fetch_add(1) % 1000000);
    return digits;
}

}  // namespace halixsim
