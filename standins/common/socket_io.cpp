/*
 * Opens TCP connections to remote locations and moves bytes over them, with 0 for success and an
 * error number otherwise. A location name and base port first become a target, and connecting to
 * that target yields a blocking descriptor with send and receive timeouts set. The send and
 * receive functions work on that descriptor, which the caller owns and must close. No state is
 * kept between calls.
 */
#include "socket_io.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "hosts_table.h"

namespace hlx::standin {

int socketErrorFromErrno(int err) {
    switch (err) {
        case EINTR: return 1004;
        case EBADF: return 1009;
        case EACCES: case EPERM: return 1013;
        case EFAULT: return 1014;
        case EINVAL: return 1022;
        case EMFILE: case ENFILE: return 1024;
        case EAGAIN: return kWsaTimedOut;  // a receive wait that expired
        case EINPROGRESS: return 1036;
        case EALREADY: return 1037;
        case ENOTSOCK: return kWsaNotSocket;
        case EDESTADDRREQ: return 1039;
        case EMSGSIZE: return 1040;
        case EPROTOTYPE: return 1041;
        case ENOPROTOOPT: return 1042;
        case EPROTONOSUPPORT: return 1043;
        case ESOCKTNOSUPPORT: return 1044;
        case EOPNOTSUPP: return 1045;
        case EPFNOSUPPORT: return 1046;
        case EAFNOSUPPORT: return 1047;
        case EADDRINUSE: return 1048;
        case EADDRNOTAVAIL: return 1049;
        case ENETDOWN: return 1050;
        case ENETUNREACH: return 1051;
        case ENETRESET: return 1052;
        case ECONNABORTED: return 1053;
        case ECONNRESET: case EPIPE: return kWsaConnReset;
        case ENOBUFS: case ENOMEM: return 1055;
        case EISCONN: return 1056;
        case ENOTCONN: return 1057;
        case ESHUTDOWN: return 1058;
        case ETIMEDOUT: return kWsaTimedOut;
        case ECONNREFUSED: return 1061;
        case ELOOP: return 1062;
        case ENAMETOOLONG: return 1063;
        case EHOSTDOWN: return 1064;
        case EHOSTUNREACH: return 1065;
        // An errno without its own case still gives a non-zero number, because callers take 0 as
        // success.
        default: return 1022;
    }
}

int socketErrorFromResolver(int gaiError) {
    switch (gaiError) {
        case EAI_AGAIN: return 2002;
        case EAI_FAIL: return 2003;
#ifdef EAI_NODATA
        case EAI_NODATA: return 2004;
#endif
        // The resolver leaves the real cause in errno here, so this function must run before
        // another call can overwrite it.
        case EAI_SYSTEM: return socketErrorFromErrno(errno);
        default: return kWsaHostNotFound;
    }
}

int resolveRemote(const std::string& remoteLocation, std::uint32_t basePort, RemoteTarget& target) {
    // The table is loaded on each call, so edits to it apply to the next connection. A name that
    // is not listed serves as the address itself, with offset 0. With offset 20000, base port 8470
    // becomes 28470.
    auto entry = findHost(loadHostsTable(), remoteLocation);
    target.address = entry ? entry->address : remoteLocation;
    auto port = offsetPort(basePort, entry ? entry->portOffset : 0);
    if (!port) return kWsaInvalidArgument;
    target.port = *port;
    return 0;
}

int setSocketWait(int fd, int waitMs) {
    // 2500 ms becomes 2 s and 500000 microseconds. A wait of 0 means no timeout to the socket
    // layer, so calls would then block without limit.
    timeval tv{waitMs / 1000, (waitMs % 1000) * 1000};
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0)
        return socketErrorFromErrno(errno);
    return 0;
}

namespace {

// One connect attempt to one address with a bounded wait.
int connectOne(const addrinfo* ai, int waitMs, int* fdOut) {
    // The socket starts non-blocking so that connect returns at once with EINPROGRESS and poll can
    // bound the wait.
    int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) return socketErrorFromErrno(errno);
    int rc = 0;
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            rc = socketErrorFromErrno(errno);
        } else {
            pollfd p{fd, POLLOUT, 0};
            int ready;
            do ready = ::poll(&p, 1, waitMs);
            while (ready < 0 && errno == EINTR);
            if (ready == 0) {
                rc = kWsaTimedOut;
            } else if (ready < 0) {
                rc = socketErrorFromErrno(errno);
            } else {
                // Poll reporting the socket ready only says that the attempt has ended; SO_ERROR
                // tells whether it succeeded.
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err) rc = socketErrorFromErrno(err);
            }
        }
    }
    if (rc == 0) {
        // Back to blocking mode: otherwise a send or receive that cannot proceed at once would
        // fail with EAGAIN, which is reported as an expired wait.
        const int flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        *fdOut = fd;
    } else {
        ::close(fd);
    }
    return rc;
}

}  // namespace

int connectTo(const RemoteTarget& target, int connectWaitMs, int receiveWaitMs, int* fd) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(target.port);
    const int gai = ::getaddrinfo(target.address.c_str(), service.c_str(), &hints, &list);
    if (gai != 0) return socketErrorFromResolver(gai);
    int rc = kWsaHostNotFound;
    int connected = -1;
    // Addresses are tried in resolver order until one connects. Each attempt gets the full connect
    // wait, so two silent addresses at 5000 ms can take 10 seconds. If all fail, the error of the
    // last one is returned.
    for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
        rc = connectOne(ai, connectWaitMs, &connected);
        if (rc == 0) break;
    }
    ::freeaddrinfo(list);
    if (rc != 0) return rc;
    const int on = 1;
    ::setsockopt(connected, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(connected, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // If the timeouts cannot be set, the connection is closed and *fd stays untouched, so the
    // caller has nothing to release.
    rc = setSocketWait(connected, receiveWaitMs);
    if (rc != 0) {
        ::close(connected);
        return rc;
    }
    *fd = connected;
    return 0;
}

int sendAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into EPIPE instead of a SIGPIPE that could end the process. After an error,
        // part of the data may already have been sent.
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return socketErrorFromErrno(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int receiveSome(int fd, std::uint8_t* buffer, std::size_t capacity, std::size_t* received) {
    *received = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, capacity, 0);
        // Zero bytes with return code 0 means the peer closed its side, provided capacity was not
        // 0; callers must check the count as well as the code.
        if (n >= 0) {
            *received = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno == EINTR) continue;
        return socketErrorFromErrno(errno == EWOULDBLOCK ? EAGAIN : errno);
    }
}

int receiveExactly(int fd, std::uint8_t* buffer, std::size_t size, int waitMs) {
    // One deadline covers the whole read, however many pieces arrive: with 1000 ms, a first piece
    // after 600 ms leaves about 400 ms for the rest. A negative wait skips the deadline and leaves
    // only the timeout set on the socket.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
    std::size_t done = 0;
    while (done < size) {
        if (waitMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // Checked before poll, since a negative timeout there would mean waiting forever.
            if (left.count() <= 0) return kWsaTimedOut;
            pollfd p{fd, POLLIN, 0};
            int ready;
            do ready = ::poll(&p, 1, static_cast<int>(left.count()));
            while (ready < 0 && errno == EINTR);
            if (ready == 0) return kWsaTimedOut;
            if (ready < 0) return socketErrorFromErrno(errno);
        }
        std::size_t n = 0;
        const int rc = receiveSome(fd, buffer + done, size - done, &n);
        if (rc != 0) return rc;
        // size - done is above 0 here, so zero bytes can only mean the peer closed early; a
        // partial read is reported as a lost connection.
        if (n == 0) return kWsaConnReset;
        done += n;
    }
    return 0;
}

void closeSocket(int fd) {
    // A negative descriptor stands for no socket and is ignored.
    if (fd >= 0) ::close(fd);
}

}  // namespace hlx::standin
