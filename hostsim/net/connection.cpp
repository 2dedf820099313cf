/*
 * Moves bytes between one client socket and its callers, in clear or over TLS. receiveNow and
 * sendNow make one attempt without waiting and turn both transports into the same result codes.
 * readExact, readSome and writeAll repeat such attempts with short polls between them, so that the
 * stop flag and the time limits are noticed. Reads go through receiveSome, which may take more
 * from the socket than was asked and keeps the rest for the next call. startTls therefore has to
 * come before the first read, or handshake bytes could end up in that buffer.
 */
#include "connection.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <climits>

#include "tls_server_context.h"

namespace halixsim {

namespace {
constexpr int kPollSliceMs = 200;        // how often a waiting read looks at the stop flag
constexpr int kMessageTimeoutMs = 30000; // the rest of a started message must come within this
constexpr int kWriteTimeoutMs = 30000;
// Also the request size from which a read bypasses the buffer.
constexpr std::size_t kBufferSize = 65536;
}  // namespace

// The object owns fd and closes it in the destructor. The stop flag is held by reference, so it
// must outlive the connection.
Connection::Connection(int fd, std::string peer, const std::atomic<bool>& stopping, int idleTimeoutSeconds)
    : fd_(fd), peer_(std::move(peer)), stopping_(stopping), idleTimeoutMs_(idleTimeoutSeconds * 1000) {}

Connection::~Connection() {
    if (ssl_) {
        SSL_shutdown(ssl_);  // close_notify, without waiting for the peer's
        // SSL_set_fd does not hand over the socket, so SSL_free leaves it open and the close below
        // is needed with TLS too.
        SSL_free(ssl_);
    }
    ::close(fd_);
}

std::string Connection::peerAddress() const {
    // Drops the text up to the first space. Without a space, find gives npos, npos + 1 wraps to 0
    // and the whole text stays.
    return peer_.substr(peer_.find(' ') + 1) + (overTls() ? " (TLS)" : "");
}

bool Connection::startTls(const TlsServerContext& context, std::string& error) {
    // TLS writes a message of more than 16 KiB as several records, each a
    // write of its own: without this the second would wait for the peer's
    // delayed acknowledgement of the first.
    int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ssl_ = SSL_new(context.get());
    const int flags = ::fcntl(fd_, F_GETFL);
    // The OpenSSL calls have no per-call flag like MSG_DONTWAIT, so the descriptor itself must be
    // non-blocking for them to return instead of waiting.
    if (!ssl_ || flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0 || SSL_set_fd(ssl_, fd_) != 1) {
        error = takeTlsError("cannot set up the connection");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    while (true) {
        // SSL_get_error also looks at this thread's error queue; an entry left by an earlier call
        // would make a mere wait look like a failure.
        ERR_clear_error();
        const int result = SSL_accept(ssl_);
        if (result == 1) return true;
        const int cause = SSL_get_error(ssl_, result);
        if (cause != SSL_ERROR_WANT_READ && cause != SSL_ERROR_WANT_WRITE) {
            error = takeTlsError(cause == SSL_ERROR_SYSCALL || cause == SSL_ERROR_ZERO_RETURN
                                     ? "the peer closed the connection" : "handshake failed");
            SSL_free(ssl_);  // no close_notify after a failed handshake
            ssl_ = nullptr;
            return false;
        }
        // Counted from the start of the handshake and not renewed by progress, so a peer sending
        // byte by byte cannot stretch it.
        const auto waited = std::chrono::steady_clock::now() - start;
        if (stopping_.load() || waited >= std::chrono::milliseconds(kMessageTimeoutMs)) {
            error = stopping_.load() ? "stopping" : "no handshake in time";
            SSL_free(ssl_);
            ssl_ = nullptr;
            return false;
        }
        pollfd p{fd_, static_cast<short>(cause == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
        ::poll(&p, 1, kPollSliceMs);
    }
}

long Connection::receiveNow(std::uint8_t* into, std::size_t count, short& waitFor) {
    waitFor = POLLIN;
    if (!ssl_) {
        const ssize_t n = ::recv(fd_, into, count, MSG_DONTWAIT);
        if (n >= 0) return n;
        return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? -1 : -2;
    }
    ERR_clear_error();
    // SSL_read takes an int length; a larger request is cut here and the caller's loop fetches the
    // rest.
    const int n = SSL_read(ssl_, into, static_cast<int>(std::min<std::size_t>(count, INT_MAX)));
    if (n > 0) return n;
    switch (SSL_get_error(ssl_, n)) {
        case SSL_ERROR_WANT_READ: return -1;
        // TLS may have to send protocol data before it can go on reading, so the caller must then
        // poll for writing.
        case SSL_ERROR_WANT_WRITE: waitFor = POLLOUT; return -1;
        case SSL_ERROR_ZERO_RETURN: return 0;
        default: return -2;
    }
}

long Connection::sendNow(const std::uint8_t* from, std::size_t count, short& waitFor) {
    waitFor = POLLOUT;
    if (!ssl_) {
        const ssize_t n = ::send(fd_, from, count, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return n == 0 ? -1 : n;
        return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? -1 : -2;
    }
    ERR_clear_error();
    // OpenSSL wants an unfinished write repeated with the same data and length; writeAll does so
    // because its position moves only on success. This path has no MSG_NOSIGNAL and relies on main
    // ignoring SIGPIPE.
    const int n = SSL_write(ssl_, from, static_cast<int>(std::min<std::size_t>(count, INT_MAX)));
    if (n > 0) return n;
    switch (SSL_get_error(ssl_, n)) {
        case SSL_ERROR_WANT_WRITE: return -1;
        case SSL_ERROR_WANT_READ: waitFor = POLLIN; return -1;
        default: return -2;
    }
}

// bufferedAt_ never passes bufferedEnd_; when they are equal the buffer is empty and the result is
// 0.
std::size_t Connection::takeBuffered(std::uint8_t* into, std::size_t count) {
    const std::size_t n = std::min(count, bufferedEnd_ - bufferedAt_);
    std::copy_n(buffer_.data() + bufferedAt_, n, into);
    bufferedAt_ += n;
    return n;
}

long Connection::receiveSome(std::uint8_t* into, std::size_t count, short& waitFor) {
    // Buffered bytes go first, or a large direct read would overtake them. If 120 bytes arrive for
    // a 20-byte read, 100 stay, and a following read of 100 needs no system call.
    if (const std::size_t n = takeBuffered(into, count); n > 0) return static_cast<long>(n);
    if (count >= kBufferSize) return receiveNow(into, count, waitFor);
    if (buffer_.empty()) buffer_.resize(kBufferSize);
    const long n = receiveNow(buffer_.data(), buffer_.size(), waitFor);
    if (n <= 0) return n;
    bufferedAt_ = 0;
    bufferedEnd_ = static_cast<std::size_t>(n);
    return static_cast<long>(takeBuffered(into, count));
}

// On any status but kOk, bytes already copied are gone from the stream, so the read cannot simply
// be repeated.
ReadStatus Connection::readExact(std::uint8_t* into, std::size_t count, bool startOfMessage) {
    std::size_t got = 0;
    auto waitedSince = std::chrono::steady_clock::now();
    while (got < count) {
        if (stopping_.load()) return ReadStatus::kStopping;
        int limit = (startOfMessage && got == 0) ? idleTimeoutMs_ : kMessageTimeoutMs;
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - waitedSince);
        if (waited.count() >= limit) return ReadStatus::kTimedOut;
        short waitFor = POLLIN;
        const long n = receiveSome(into + got, count - got, waitFor);
        if (n == 0 || n == -2) return ReadStatus::kClosed;
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            // Each arrival restarts the clock: the limit applies to a gap between bytes, not to
            // the whole message.
            waitedSince = std::chrono::steady_clock::now();
            continue;
        }
        // Polling only after an attempt found nothing matters: bytes held in the buffer or inside
        // OpenSSL do not make the socket readable.
        pollfd p{fd_, waitFor, 0};
        if (::poll(&p, 1, kPollSliceMs) < 0 && errno != EINTR) return ReadStatus::kClosed;
    }
    return ReadStatus::kOk;
}

ReadStatus Connection::readSome(std::uint8_t* into, std::size_t count, int waitMs, std::size_t& got) {
    got = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (true) {
        if (stopping_.load()) return ReadStatus::kStopping;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // With waitMs at 0 or below this returns before any receive is tried.
        if (left <= 0) return ReadStatus::kOk;
        short waitFor = POLLIN;
        const long n = receiveSome(into, count, waitFor);
        if (n == 0 || n == -2) return ReadStatus::kClosed;
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            return ReadStatus::kOk;
        }
        pollfd p{fd_, waitFor, 0};
        // The last slice is shortened to the time left: a wait of 350 ms polls for at most 200,
        // then about 150.
        if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, kPollSliceMs))) < 0 && errno != EINTR)
            return ReadStatus::kClosed;
    }
}

// After false, part of the bytes may already be sent, so another message on this connection would
// be out of step.
bool Connection::writeAll(const Bytes& bytes) {
    std::size_t sent = 0;
    auto start = std::chrono::steady_clock::now();
    while (sent < bytes.size()) {
        if (stopping_.load()) return false;
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // Unlike in readExact, progress does not renew this limit; it covers the whole call.
        if (waited.count() >= kWriteTimeoutMs) return false;
        short waitFor = POLLOUT;
        const long n = sendNow(bytes.data() + sent, bytes.size() - sent, waitFor);
        if (n == -2) return false;
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        pollfd p{fd_, waitFor, 0};
        if (::poll(&p, 1, kPollSliceMs) < 0 && errno != EINTR) return false;
    }
    return true;
}

}  // namespace halixsim
