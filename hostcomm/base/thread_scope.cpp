#include <vector>

#include "base/thread_object.h"

namespace hlx::thread_detail {

namespace {

// The teardowns of one thread, run by its destructor when the thread ends
// (for the main thread: at exit, before static objects are destroyed).
struct ThreadScope {
    std::vector<void (*)()> teardowns;
    ~ThreadScope();
};

// Trivially destructible, so that it can be asked after the scope is gone.
thread_local bool scopeEnded = false;

ThreadScope& scope() {
    thread_local ThreadScope threadScope;
    return threadScope;
}

ThreadScope::~ThreadScope() {
    while (!teardowns.empty()) {
        auto teardown = teardowns.back();
        teardowns.pop_back();
        try {
            teardown();
        } catch (...) {
        }
    }
    scopeEnded = true;
}

}  // namespace

bool atThreadEnd(void (*teardown)()) {
    if (scopeEnded) return false;
    scope().teardowns.push_back(teardown);
    return true;
}

}  // namespace hlx::thread_detail
