/*
 * Answers two questions about a socket: the numeric address of its peer, and whether a connection
 * is waiting to be accepted within a given time. Neither accepts, reads or closes anything, so the
 * descriptor stays the caller's.
 */
#include "platform/socket_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace hlx::platform {

std::optional<std::string> peerAddress(int socket) {
    if (socket < 0) return std::nullopt;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        if (!::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text)) return std::nullopt;
        return std::string(text);
    }
    if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        // A dual-stack socket shows an IPv4 peer as a mapped IPv6 address. Its last four bytes,
        // from offset 12, are the IPv4 address, so the same peer reads alike on both kinds of
        // socket.
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
            in_addr v4{};
            std::memcpy(&v4, v6->sin6_addr.s6_addr + 12, sizeof v4);
            if (!::inet_ntop(AF_INET, &v4, text, sizeof text)) return std::nullopt;
        } else if (!::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text)) {
            return std::nullopt;
        }
        return std::string(text);
    }
    return std::nullopt;
}

ConnectionWait waitForConnection(int socket, int waitMs) {
    if (socket < 0) return ConnectionWait::kFailed;
    // A fixed deadline keeps signals from stretching the wait, since each retry gets only the time
    // left. A negative wait counts as 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p{socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        // poll reports errors and hang-ups without being asked, so a positive result without
        // POLLIN is a failure.
        if (ready > 0) return (p.revents & POLLIN) ? ConnectionWait::kReady : ConnectionWait::kFailed;
        if (ready == 0) return ConnectionWait::kTimedOut;
        if (errno != EINTR) return ConnectionWait::kFailed;
    }
}

}  // namespace hlx::platform
