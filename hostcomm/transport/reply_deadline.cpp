/*
 * Turns one configured wait into a deadline that all reads of a reply share: the first
 * replyUnderWay after requestSent fixes it, later calls leave it alone, and remainingMs counts
 * down to 0.
 */
#include "transport/reply_deadline.h"

#include <cstdlib>

#include "platform/environment.h"

namespace hlx {

namespace {

std::int32_t configuredWaitMs() {
    const auto text = platform::getEnv("HLX_CONV_TIMEOUT_MS");
    if (!text || text->empty()) return ReplyDeadline::kDefaultWaitMs;
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    // The whole text must be a number: "5000" gives 5000, while "5000ms" stops at the "m" and
    // gives the default.
    if (*end != '\0' || value <= 0 || value >= ReplyDeadline::kDefaultWaitMs) return ReplyDeadline::kDefaultWaitMs;
    return static_cast<std::int32_t>(value);
}

}  // namespace

ReplyDeadline::ReplyDeadline() : waitMs_(configuredWaitMs()) {}

void ReplyDeadline::replyUnderWay() {
    if (!deadline_) deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs_);
}

std::int32_t ReplyDeadline::remainingMs() const {
    if (!deadline_) return waitMs_;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now()).count();
    if (left <= 0) return 0;
    return left > waitMs_ ? waitMs_ : static_cast<std::int32_t>(left);
}

}  // namespace hlx
