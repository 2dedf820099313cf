#pragma once
// Socket primitives of the conversation stand-ins. Failures are reported as
// the Windows Sockets error number less 9000 (1054 connection reset, 1060
// timed out, 1061 refused, 2001 host not found, ...), the codes the run-time
// tells apart.
#include <cstddef>
#include <cstdint>
#include <string>

namespace hlx::standin {

inline constexpr int kWsaHostNotFound = 2001;
inline constexpr int kWsaTimedOut = 1060;
inline constexpr int kWsaConnReset = 1054;
inline constexpr int kWsaInvalidArgument = 1022;
inline constexpr int kWsaNotSocket = 1038;

// errno -> Windows Sockets number less 9000.
int socketErrorFromErrno(int err);
// getaddrinfo result -> 2001..2004.
int socketErrorFromResolver(int gaiError);

// Where a remote location is reached: the hosts table entry's address and
// the port plus its offset, else the name itself with offset 0.
struct RemoteTarget {
    std::string address;
    std::uint16_t port = 0;
};
// 0, or 1022 when the port plus the offset is not a port number.
int resolveRemote(const std::string& remoteLocation, std::uint32_t basePort, RemoteTarget& target);

// Connects with keepalive on and Nagle off, waiting at most connectWaitMs;
// the receive wait of the socket is set to receiveWaitMs. 0 and *fd set, or
// a code.
int connectTo(const RemoteTarget& target, int connectWaitMs, int receiveWaitMs, int* fd);

// Sets the receive (and send) wait of a connected socket.
int setSocketWait(int fd, int waitMs);

// Writes every byte (no SIGPIPE). 0 or a code.
int sendAll(int fd, const std::uint8_t* data, std::size_t size);

// One receive of at most `capacity` bytes; *received is 0 on an orderly close.
// A receive wait that expires is 1060. 0 or a code.
int receiveSome(int fd, std::uint8_t* buffer, std::size_t capacity, std::size_t* received);

// Receives exactly `size` bytes. 0, a code, or kWsaConnReset when the peer
// closes first. With `waitMs` >= 0 all of them must arrive within that many
// milliseconds (else kWsaTimedOut), however the peer drips them.
int receiveExactly(int fd, std::uint8_t* buffer, std::size_t size, int waitMs = -1);

void closeSocket(int fd);

}  // namespace hlx::standin
