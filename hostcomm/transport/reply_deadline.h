#pragma once
// The receive wait of a conversation as a deadline for a whole reply: it runs
// from the first receive after a request was sent until the next send, over
// every read the reply takes, so that a peer dripping its reply byte by byte
// ends in a time-out as surely as one that stays silent.
//
// The wait is 600 s (the maximum wait the run-time gives the APPC library);
// $HLX_CONV_TIMEOUT_MS, a positive number of milliseconds, lowers it as it
// lowers the waits of the conversation libraries. $HLX_RECEIVE_TIMEOUT_MS, a
// positive number of milliseconds up to a day, sets it (and theirs) instead.
#include <chrono>
#include <cstdint>
#include <optional>

namespace hlx {

class ReplyDeadline {
public:
    static constexpr std::int32_t kDefaultWaitMs = 600000;

    ReplyDeadline();

    // A request went out: the next receive starts a new reply.
    void requestSent() { deadline_.reset(); }
    // Starts the reply's clock unless it runs already.
    void replyUnderWay();
    // Milliseconds left of the reply's wait; 0 when the deadline has passed.
    std::int32_t remainingMs() const;

    std::int32_t waitMs() const { return waitMs_; }

private:
    std::int32_t waitMs_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
};

}  // namespace hlx
