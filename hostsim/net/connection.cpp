#include "connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>

namespace halixsim {

namespace {
constexpr int kPollSliceMs = 200;        // how often a waiting read looks at the stop flag
constexpr int kMessageTimeoutMs = 30000; // the rest of a started message must come within this
constexpr int kWriteTimeoutMs = 30000;
}  // namespace

Connection::Connection(int fd, std::string peer, const std::atomic<bool>& stopping, int idleTimeoutSeconds)
    : fd_(fd), peer_(std::move(peer)), stopping_(stopping), idleTimeoutMs_(idleTimeoutSeconds * 1000) {}

Connection::~Connection() { ::close(fd_); }

ReadStatus Connection::readExact(std::uint8_t* into, std::size_t count, bool startOfMessage) {
    std::size_t got = 0;
    auto waitedSince = std::chrono::steady_clock::now();
    while (got < count) {
        if (stopping_.load()) return ReadStatus::kStopping;
        int limit = (startOfMessage && got == 0) ? idleTimeoutMs_ : kMessageTimeoutMs;
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - waitedSince);
        if (waited.count() >= limit) return ReadStatus::kTimedOut;
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, kPollSliceMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return ReadStatus::kClosed;
        }
        if (ready == 0) continue;
        ssize_t n = ::recv(fd_, into + got, count - got, 0);
        if (n == 0) return ReadStatus::kClosed;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return ReadStatus::kClosed;
        }
        got += static_cast<std::size_t>(n);
        waitedSince = std::chrono::steady_clock::now();
    }
    return ReadStatus::kOk;
}

ReadStatus Connection::readSome(std::uint8_t* into, std::size_t count, int waitMs, std::size_t& got) {
    got = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (true) {
        if (stopping_.load()) return ReadStatus::kStopping;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return ReadStatus::kOk;
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kPollSliceMs)));
        if (ready < 0 && errno != EINTR) return ReadStatus::kClosed;
        if (ready <= 0) continue;
        ssize_t n = ::recv(fd_, into, count, 0);
        if (n == 0) return ReadStatus::kClosed;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return ReadStatus::kClosed;
        }
        got = static_cast<std::size_t>(n);
        return ReadStatus::kOk;
    }
}

bool Connection::writeAll(const Bytes& bytes) {
    std::size_t sent = 0;
    auto start = std::chrono::steady_clock::now();
    while (sent < bytes.size()) {
        if (stopping_.load()) return false;
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (waited.count() >= kWriteTimeoutMs) return false;
        pollfd p{fd_, POLLOUT, 0};
        int ready = ::poll(&p, 1, kPollSliceMs);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace halixsim
