#include "echo_ddm_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace bench {

namespace {

constexpr int kDdmPort = 446;
// The simulator's other ports a client of the record path may use.
constexpr int kRelayedPorts[] = {449, 8470, 8475, 8476};
constexpr unsigned char kChained = 0x40;
constexpr std::uint16_t kGet = 0xD00C;
constexpr std::uint16_t kRecordData = 0xD405;

bool readExactly(int fd, unsigned char* into, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
        const ssize_t n = ::recv(fd, into + done, count - done, 0);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool sendAll(int fd, const unsigned char* from, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
        const ssize_t n = ::send(fd, from + done, count - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One chain of DSSs (until one without the chained bit), continuation
// segments included; `headers` gets where each DSS header starts.
bool readChain(int fd, std::vector<unsigned char>& chain, std::vector<std::size_t>& headers) {
    chain.clear();
    headers.clear();
    for (;;) {
        const std::size_t at = chain.size();
        headers.push_back(at);
        chain.resize(at + 6);
        if (!readExactly(fd, chain.data() + at, 6)) return false;
        std::size_t length = static_cast<std::size_t>(((chain[at] & 0x7F) << 8) | chain[at + 1]);
        bool continued = chain[at] & 0x80;
        if (length < 6) return false;
        chain.resize(at + length);
        if (!readExactly(fd, chain.data() + at + 6, length - 6)) return false;
        while (continued) {
            const std::size_t segment = chain.size();
            chain.resize(segment + 2);
            if (!readExactly(fd, chain.data() + segment, 2)) return false;
            const std::size_t piece = static_cast<std::size_t>(((chain[segment] & 0x7F) << 8) | chain[segment + 1]);
            continued = chain[segment] & 0x80;
            if (piece < 2) return false;
            chain.resize(segment + piece);
            if (!readExactly(fd, chain.data() + segment + 2, piece - 2)) return false;
        }
        if (!(chain[at + 3] & kChained)) return true;
    }
}

std::uint16_t codePointAt(const std::vector<unsigned char>& bytes, std::size_t at) {
    return at + 4 <= bytes.size() ? static_cast<std::uint16_t>((bytes[at + 2] << 8) | bytes[at + 3]) : 0;
}

// True when a reply DSS holds record data as its first object.
bool deliversRecords(const std::vector<unsigned char>& reply, const std::vector<std::size_t>& headers) {
    for (std::size_t at : headers)
        if (codePointAt(reply, at + 6) == kRecordData) return true;
    return false;
}

// Passes the bytes of either connection to the other until one ends.
void relay(int client, int upstream) {
    unsigned char buffer[16384];
    pollfd both[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
    for (;;) {
        if (::poll(both, 2, -1) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (!(both[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::recv(both[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0 || !sendAll(both[1 - i].fd, buffer, static_cast<std::size_t>(n))) return;
        }
    }
}

}  // namespace

EchoDdmServer::EchoDdmServer(int upstreamOffset) : upstreamOffset_(upstreamOffset) {
    for (int offset = upstreamOffset + 19 * 7; offset + 8476 < 65536 && listeners_.empty(); offset += 19 * 13)
        if (listenAt(offset)) offset_ = offset;
    if (listeners_.empty()) throw std::runtime_error("the echo server finds no free ports");
    void* shared = ::mmap(nullptr, sizeof *echoed_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) throw std::runtime_error("no memory for the echo server");
    echoed_ = new (shared) std::atomic<unsigned long>(0);
    pid_ = ::fork();
    if (pid_ == 0) serveInChild();
    for (auto& l : listeners_) ::close(l.fd);
    if (pid_ < 0) throw std::runtime_error("the echo server cannot be started");
}

EchoDdmServer::~EchoDdmServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    ::munmap(echoed_, sizeof *echoed_);
}

void EchoDdmServer::serveInChild() {
    // It ends with the benchmark, also when that is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() == 1) ::_exit(0);
    acceptLoop();
    ::_exit(0);
}

bool EchoDdmServer::listenAt(int offset) {
    std::vector<int> ports = {kDdmPort};
    ports.insert(ports.end(), std::begin(kRelayedPorts), std::end(kRelayedPorts));
    for (int wellKnown : ports) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(offset + wellKnown));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
            if (fd >= 0) ::close(fd);
            for (auto& l : listeners_) ::close(l.fd);
            listeners_.clear();
            return false;
        }
        listeners_.push_back({fd, wellKnown});
    }
    return true;
}

void EchoDdmServer::acceptLoop() {
    std::vector<pollfd> polled;
    for (const auto& l : listeners_) polled.push_back({l.fd, POLLIN, 0});
    for (;;) {
        if (::poll(polled.data(), polled.size(), -1) <= 0) continue;
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (!(polled[i].revents & POLLIN)) continue;
            const int client = ::accept4(listeners_[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, client, wellKnown = listeners_[i].wellKnown] { serve(client, wellKnown); });
        }
    }
}

const EchoDdmServer::Kept* EchoDdmServer::kept(const Bytes& request) {
    std::lock_guard lock(mutex_);
    auto it = replies_.find(request);
    return it == replies_.end() ? nullptr : &it->second;
}

void EchoDdmServer::keep(const Bytes& request, Kept reply) {
    std::lock_guard lock(mutex_);
    replies_.emplace(request, std::move(reply));
}

void EchoDdmServer::serve(int client, int wellKnown) {
    int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(upstreamOffset_ + wellKnown));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        if (wellKnown == kDdmPort)
            echoDdm(client, upstream);
        else
            relay(client, upstream);
    }
    ::close(upstream);
    ::close(client);
}

void EchoDdmServer::echoDdm(int client, int upstream) {
    Bytes request, reply, key, answer;
    std::vector<std::size_t> requestHeaders, replyHeaders;
    while (readChain(client, request, requestHeaders)) {
        const std::uint16_t correlator = static_cast<std::uint16_t>((request[4] << 8) | request[5]);
        key = request;
        for (std::size_t at : requestHeaders) key[at + 4] = key[at + 5] = 0;
        if (const Kept* k = kept(key)) {
            answer = k->reply;
            for (std::size_t at : k->headers) {
                answer[at + 4] = static_cast<unsigned char>(correlator >> 8);
                answer[at + 5] = static_cast<unsigned char>(correlator);
            }
            echoed_->fetch_add(1);
            if (!sendAll(client, answer.data(), answer.size())) break;
            continue;
        }
        if (!sendAll(upstream, request.data(), request.size()) || !readChain(upstream, reply, replyHeaders)) break;
        if (requestHeaders.size() == 1 && codePointAt(request, 6) == kGet && deliversRecords(reply, replyHeaders))
            keep(key, {reply, replyHeaders});
        if (!sendAll(client, reply.data(), reply.size())) break;
    }
}

}  // namespace bench
