// libHLX4TCP9.so: TCP conversations on real sockets.
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "cvcc_tcp.h"
#include "hosts_table.h"
#include "socket_io.h"
#include "standin_settings.h"
#include "tls_channel.h"

using namespace hlx::standin;

namespace {

// Stores *port only on success, returning 0; null, empty, non-decimal or out-of-range text gives
// kWsaInvalidArgument.
int parsePort(const char* text, std::uint32_t* port) {
    if (!text || !*text) return kWsaInvalidArgument;
    std::uint32_t value = 0;
    for (const char* p = text; *p; ++p) {
        // Testing the value before the next digit is added keeps it at 655359 or less, so it
        // cannot wrap however long the text is. "700000" fails here at its sixth digit; "70000"
        // leaves the loop and fails the range test below.
        if (*p < '0' || *p > '9' || value > 65535) return kWsaInvalidArgument;
        value = value * 10 + static_cast<std::uint32_t>(*p - '0');
    }
    if (value == 0 || value > 65535) return kWsaInvalidArgument;
    *port = value;
    return 0;
}

// The receive wait covers a whole reply: per socket it runs from the first
// read after a write (or after the connection was made) until the next write,
// so that a peer dripping its reply ends in 1060 as one that stays silent.
class ReplyClocks {
public:
    // Milliseconds left for the reply on `fd` (its clock started now when it
    // was not running); 0 when its deadline has passed.
    int remainingMs(int fd) {
        const auto now = std::chrono::steady_clock::now();
        const int waitMs = effectiveWaitMs(kReceiveWaitMs);
        std::lock_guard<std::mutex> lock(mutex_);
        // try_emplace leaves a running deadline as it is. With a wait of 600000 ms, a first read
        // returns 600000 and a read 250 s later 350000. A deadline that has passed also stays, so
        // further reads get 0 until reset.
        auto [it, started] = deadlines_.try_emplace(fd, now + std::chrono::milliseconds(waitMs));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(it->second - now).count();
        // Less than a whole millisecond left is cut to 0 and counts as passed.
        return left <= 0 ? 0 : static_cast<int>(left);
    }
    // A write (or a new or closed socket): the next read starts a new reply.
    void reset(int fd) {
        std::lock_guard<std::mutex> lock(mutex_);
        deadlines_.erase(fd);
    }

private:
    // Guards deadlines_, since different sockets may be used by different threads at once.
    std::mutex mutex_;
    std::map<int, std::chrono::steady_clock::time_point> deadlines_;
};

ReplyClocks& replyClocks() {
    // Never destroyed, so a thread still inside a call while the process exits does not meet a
    // dead mutex or map.
    static auto* clocks = new ReplyClocks();
    return *clocks;
}

// The TLS channels of the conversations to hosts marked *TLS, by socket.
class TlsChannels {
public:
    void add(int fd, TlsChannel* channel) {
        std::lock_guard<std::mutex> lock(mutex_);
        channels_[fd] = channel;
    }
    TlsChannel* find(int fd) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = channels_.find(fd);
        return it == channels_.end() ? nullptr : it->second;
    }
    // Looks up and removes under one lock, so of two callers closing the same socket only one gets
    // the channel to end.
    TlsChannel* take(int fd) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = channels_.find(fd);
        if (it == channels_.end()) return nullptr;
        TlsChannel* channel = it->second;
        channels_.erase(it);
        return channel;
    }

private:
    std::mutex mutex_;
    std::map<int, TlsChannel*> channels_;
};

TlsChannels& tlsChannels() {
    static auto* channels = new TlsChannels();
    return *channels;
}

// The port to connect to: a host marked *TLS is reached on the TLS port of
// the service, never on the clear one (0 when the service has none).
std::uint32_t servicePort(const char* hostName, std::uint16_t port, bool& tls) {
    // A host without a table entry counts as not TLS and keeps the port asked for.
    const auto entry = findHost(loadHostsTable(), hostName);
    tls = entry && entry->tls;
    return tls ? tlsPort(port) : port;
}

// Does nothing for null or a negative handle, and leaves -1 behind, so closing the same variable
// again has no effect. The channel is ended while its socket is still open. Channel and clock are
// both dropped before closeSocket, because the system may give the same number to a new connection
// at once, which would otherwise inherit them.
void closeAndClear(int32_t* fd, bool shutdownFirst) {
    if (!fd || *fd < 0) return;
    endTls(tlsChannels().take(*fd), shutdownFirst);
    replyClocks().reset(*fd);
    if (shutdownFirst) ::shutdown(*fd, SHUT_RDWR);
    closeSocket(*fd);
    *fd = -1;
}

}  // namespace

extern "C" {

// The caller's handle is -1 from the argument check on and gets the socket only after every step
// has succeeded, so after a later error there is nothing for the caller to close.
CVCCTCP_API int32_t CvccInitConvTCP(const char* hostName, int32_t* conversationSocket, uint16_t port) {
    if (!hostName || !conversationSocket || port == 0) return kWsaInvalidArgument;
    *conversationSocket = -1;
    bool tls = false;
    const std::uint32_t servedPort = servicePort(hostName, port, tls);
    if (servedPort == 0) return kTlsNoPort;
    RemoteTarget target;
    int rc = resolveRemote(hostName, servedPort, target);
    if (rc != 0) return rc;
    int fd = -1;
    rc = connectTo(target, connectWaitMs(), effectiveWaitMs(kReceiveWaitMs), &fd);
    if (rc == 0 && tls) {
        TlsChannel* channel = nullptr;
        rc = startTls(fd, target.address, connectWaitMs(), &channel);
        // startTls was given the connect wait, so the receive wait is set on the socket again for
        // the conversation itself.
        if (rc == 0) rc = setSocketWait(fd, effectiveWaitMs(kReceiveWaitMs));
        if (rc == 0) {
            tlsChannels().add(fd, channel);
        } else {
            // The channel is not in tlsChannels yet, so closeAndClear could not find it; it has to
            // be ended here, before its socket is closed.
            endTls(channel, false);
            closeSocket(fd);
        }
    }
    if (rc == 0) {
        // Drops a clock left under this socket number. The new one starts with the first read, so
        // time the caller spends between connecting and reading does not count.
        replyClocks().reset(fd);
        *conversationSocket = fd;
    }
    return rc;
}

CVCCTCP_API int32_t CvccReadConvTCP(int32_t conversationSocket, unsigned char* buffer, uint32_t maxLength,
                                    uint32_t* received) {
    if (!received) return kWsaInvalidArgument;
    *received = 0;
    if (conversationSocket < 0) return kWsaNotSocket;
    if (!buffer || maxLength == 0) return kWsaInvalidArgument;
    // Asked before the socket is touched: once the reply's deadline has passed, the read ends in a
    // timeout even if bytes have arrived.
    const int waitMs = replyClocks().remainingMs(conversationSocket);
    if (waitMs == 0) return kWsaTimedOut;
    TlsChannel* channel = tlsChannels().find(conversationSocket);
    // Bytes the TLS channel already holds have left the socket, so poll would not report them and
    // could wait for data that is already here.
    if (!channel || !tlsPending(channel)) {
        pollfd p{conversationSocket, POLLIN, 0};
        int ready;
        do ready = ::poll(&p, 1, waitMs);
        while (ready < 0 && errno == EINTR);
        if (ready == 0) return kWsaTimedOut;
        if (ready < 0) return socketErrorFromErrno(errno);
    }
    std::size_t n = 0;
    // tlsReceive gets the wait as well, because a readable socket need not hold a complete TLS
    // record yet.
    const int rc = channel ? tlsReceive(channel, buffer, maxLength, waitMs, &n)
                           : receiveSome(conversationSocket, buffer, maxLength, &n);
    *received = static_cast<uint32_t>(n);
    return rc;
}

CVCCTCP_API int32_t CvccWriteConvTCP(int32_t conversationSocket, const unsigned char* buffer, uint32_t length) {
    if (conversationSocket < 0) return kWsaNotSocket;
    if (!buffer && length) return kWsaInvalidArgument;
    // Reset before sending, so the old reply's clock ends even when the write fails or its length
    // is 0.
    replyClocks().reset(conversationSocket);
    if (TlsChannel* channel = tlsChannels().find(conversationSocket)) return tlsSend(channel, buffer, length);
    return sendAll(conversationSocket, buffer, length);
}

CVCCTCP_API int32_t CvccTermConvTCP(int32_t* conversationSocket, int32_t* listeningSocket) {
    // Only the conversation is shut down; a listening socket has no peer to tell and is just
    // closed.
    closeAndClear(conversationSocket, true);
    closeAndClear(listeningSocket, false);
    return 0;
}

CVCCTCP_API int32_t CvccCloseSocketTCP(int32_t* conversationSocket, int32_t* listeningSocket) {
    closeAndClear(conversationSocket, false);
    closeAndClear(listeningSocket, false);
    return 0;
}

CVCCTCP_API unsigned char* CvccGetBufferTCP(uint32_t size) {
    // malloc(0) may return null, which a caller could not tell from running out of memory, so a
    // size of 0 asks for one byte.
    return static_cast<unsigned char*>(std::malloc(size ? size : 1));
}

CVCCTCP_API int32_t CvccFreeBufferTCP(unsigned char* buffer) {
    // Takes buffers from CvccGetBufferTCP, which come from malloc; null is allowed.
    std::free(buffer);
    return 0;
}

CVCCTCP_API int32_t CvccReadyToAcceptConvTCP(const char* address, int32_t* listeningSocket, const char* port) {
    if (!listeningSocket) return kWsaInvalidArgument;
    *listeningSocket = -1;
    std::uint32_t basePort = 0;
    int rc = parsePort(port, &basePort);
    if (rc != 0) return rc;
    RemoteTarget target;
    // Without an address the hosts table is not consulted, so the port is used as given, with no
    // offset.
    const bool anyAddress = !address || !*address;
    if (anyAddress) {
        target.port = static_cast<std::uint16_t>(basePort);
    } else if ((rc = resolveRemote(address, basePort, target)) != 0) {
        return rc;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With a null node this yields the wildcard addresses to bind to; with a named address it has
    // no effect.
    hints.ai_flags = AI_PASSIVE;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(target.port);
    const int gai = ::getaddrinfo(anyAddress ? nullptr : target.address.c_str(), service.c_str(), &hints, &list);
    if (gai != 0) return socketErrorFromResolver(gai);
    // Stands only if the list is empty; otherwise rc becomes 0 or the error of the last address
    // tried.
    rc = kWsaHostNotFound;
    // The first address that can be bound and listened on is taken and the rest are left, so there
    // is one listening socket at most.
    for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            rc = socketErrorFromErrno(errno);
            continue;
        }
        // Lets the port be bound again while earlier connections on it are still in TIME_WAIT, as
        // after a quick restart.
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && ::listen(fd, 8) == 0) {
            *listeningSocket = fd;
            rc = 0;
            break;
        }
        // errno is read before close, which may overwrite it.
        rc = socketErrorFromErrno(errno);
        ::close(fd);
    }
    ::freeaddrinfo(list);
    return rc;
}

CVCCTCP_API int32_t CvccAcceptConvTCP(int32_t* listeningSocket, int32_t* conversationSocket) {
    if (!listeningSocket || !conversationSocket) return kWsaInvalidArgument;
    *conversationSocket = -1;
    if (*listeningSocket < 0) return kWsaNotSocket;
    pollfd p{*listeningSocket, POLLIN, 0};
    int ready;
    // The wait is done by poll because accept4 takes no time limit of its own; a signal restarts
    // the poll.
    do ready = ::poll(&p, 1, effectiveWaitMs(kReceiveWaitMs));
    while (ready < 0 && errno == EINTR);
    if (ready == 0) return kWsaTimedOut;
    if (ready < 0) return socketErrorFromErrno(errno);
    // SOCK_CLOEXEC is set in the same call, so a program started by another thread in between
    // cannot inherit the socket.
    const int fd = ::accept4(*listeningSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return socketErrorFromErrno(errno);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    const int rc = setSocketWait(fd, effectiveWaitMs(kReceiveWaitMs));
    if (rc != 0) {
        ::close(fd);
        return rc;
    }
    // As after connecting: the number may have been used before, and the clock is to start with
    // the first read.
    replyClocks().reset(fd);
    *conversationSocket = fd;
    return 0;
}

}  // extern "C"
