#pragma once
// What the run-time asks of a socket the TCP conversation library handed it
// (a connected or a listening socket): where its peer is and whether a
// connection waits. Nothing here reads, writes or closes the socket.
#include <optional>
#include <string>

namespace hlx::platform {

// The numeric address of the connected peer ("127.0.0.1", "2001:db8::1"; an
// IPv4 address mapped into IPv6 is given as IPv4); nothing when the socket
// has no peer or is no socket.
std::optional<std::string> peerAddress(int socket);

enum class ConnectionWait { kReady, kTimedOut, kFailed };

// Waits at most `waitMs` milliseconds for a connection to arrive on the
// listening `socket` (signals do not shorten the wait).
ConnectionWait waitForConnection(int socket, int waitMs);

}  // namespace hlx::platform
