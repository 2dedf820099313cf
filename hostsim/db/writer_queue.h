#pragma once
// The turns of the jobs that change the file database. SQLite lets one
// connection write at a time, and a job under commitment control holds that
// writer lock until its unit of work ends; the jobs waiting for it are
// served in the order they asked, each for at most its wait. SQLite's own
// busy handler lets whichever waiter looks first take the lock, so among
// several busy jobs one could lose every turn until its wait ran out.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

namespace halixsim::db {

class WriterQueue {
public:
    // Waits for the job's turn, at most `wait`; false when the wait passed.
    bool enter(std::chrono::milliseconds wait);
    // Ends the turn taken by enter(), for the next in line.
    void leave();
    // How many jobs wait for their turn.
    std::size_t waiting();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<std::uint64_t> waiting_;  // tickets in the order they were taken
    std::uint64_t lastTicket_ = 0;
    bool taken_ = false;
};

}  // namespace halixsim::db
