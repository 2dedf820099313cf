#include "transport/reply_deadline.h"

#include <cstdlib>

#include "platform/environment.h"

namespace hlx {

namespace {

// The positive number of milliseconds in $name, at most `most`; 0 for
// anything else.
std::int32_t positiveMs(const char* name, long most) {
    const auto text = platform::getEnv(name);
    if (!text || text->empty()) return 0;
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    return *end == '\0' && value > 0 && value <= most ? static_cast<std::int32_t>(value) : 0;
}

std::int32_t configuredWaitMs() {
    constexpr long kDayMs = 86400000;
    if (const std::int32_t set = positiveMs("HLX_RECEIVE_TIMEOUT_MS", kDayMs); set > 0) return set;
    const std::int32_t lowered = positiveMs("HLX_CONV_TIMEOUT_MS", ReplyDeadline::kDefaultWaitMs - 1);
    return lowered > 0 ? lowered : ReplyDeadline::kDefaultWaitMs;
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
