/*
 * Hands out one turn at a time: enter() queues a ticket and sleeps until it is at the front and
 * the turn is free, and leave() frees the turn.
 */
#include "writer_queue.h"

namespace halixsim::db {

bool WriterQueue::enter(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = ++lastTicket_;
    waiting_.push_back(ticket);
    const bool served = changed_.wait_for(lock, wait, [&] { return !taken_ && waiting_.front() == ticket; });
    if (served) {
        waiting_.pop_front();
        taken_ = true;
    } else {
        waiting_.remove(ticket);
        // The one behind this ticket may be first now.
        changed_.notify_all();
    }
    return served;
}

void WriterQueue::leave() {
    {
        std::lock_guard lock(mutex_);
        taken_ = false;
    }
    // Wakes every waiter, since a single wake-up could reach one that is not at the front.
    changed_.notify_all();
}

std::size_t WriterQueue::waiting() {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

}  // namespace halixsim::db
