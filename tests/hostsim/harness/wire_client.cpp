/*
 * Wraps one blocking TCP socket and bounds its reads by polling before each receive. A failed
 * connect leaves the descriptor at -1, and sending and receiving then report failure instead of
 * touching a socket. Replies are read in two steps, the length word first and then the rest it
 * announces.
 */
#include "wire_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace hlx::test {

WireClient::WireClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) close();
}

std::unique_ptr<WireClient> WireClient::fromSocket(int fd) {
    // make_unique cannot reach the private default constructor, hence the plain new. The client
    // closes fd when it is destroyed.
    std::unique_ptr<WireClient> client(new WireClient());
    client->fd_ = fd;
    return client;
}

WireClient::~WireClient() { close(); }

void WireClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool WireClient::send(const Bytes& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // The kernel may take only part of the data, so the loop goes on from what was sent.
        // MSG_NOSIGNAL turns a connection closed by the server into a false result instead of a
        // SIGPIPE that would end the test program.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return fd_ >= 0;
}

bool WireClient::readExact(std::uint8_t* into, std::size_t count, int timeoutMs) {
    // One deadline covers all the pieces, so a server that trickles single bytes cannot extend the
    // wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t got = 0;
    while (got < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        ssize_t n = ::recv(fd_, into + got, count - got, 0);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<Bytes> WireClient::receiveReply(int timeoutMs) {
    if (fd_ < 0) return std::nullopt;
    Bytes reply(4);
    if (!readExact(reply.data(), 4, timeoutMs)) return std::nullopt;
    std::uint32_t length = (std::uint32_t{reply[0]} << 24) | (std::uint32_t{reply[1]} << 16) |
                           (std::uint32_t{reply[2]} << 8) | reply[3];
    // The length counts its own four bytes: 00 00 00 18 means 24, so 20 more follow. Checking it
    // before the resize keeps length - 4 from wrapping below zero and limits the allocation to 16
    // MiB.
    if (length < 20 || length > (16u << 20)) return std::nullopt;
    reply.resize(length);
    if (!readExact(reply.data() + 4, length - 4, timeoutMs)) return std::nullopt;
    return reply;
}

std::optional<Bytes> WireClient::receiveExact(std::size_t count, int timeoutMs) {
    Bytes bytes(count);
    if (fd_ < 0 || !readExact(bytes.data(), count, timeoutMs)) return std::nullopt;
    return bytes;
}

bool WireClient::closedByPeer(int timeoutMs) {
    if (fd_ < 0) return true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        std::uint8_t byte;
        // Bytes still waiting are read and dropped until end of file or an error such as a reset
        // shows the close.
        ssize_t n = ::recv(fd_, &byte, 1, 0);
        if (n <= 0) return true;
    }
    return false;
}

}  // namespace hlx::test
