#pragma once
// A scripted peer for loopback tests: a thread listening on 127.0.0.1 on an
// ephemeral port that accepts one connection and runs a script on it. Every
// wait is bounded, so a test never hangs on its peer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/sandbox.h"

namespace hlx::test {

// Enters the remote location `name` in the sandbox's hosts table so that the
// port the run-time asks for (`basePort`) plus the entry's offset is
// `peerPort`; `sna` marks it an SNA partner.
inline void enterLoopbackHost(const std::string& name, std::uint16_t peerPort, std::uint16_t basePort,
                              bool sna = false) {
    writeFile(sandboxPath("hosts"),
              name + " 127.0.0.1 " + std::to_string(peerPort - basePort) + (sna ? " *SNA\n" : "\n"));
}

class LoopbackPeer {
public:
    using Script = std::function<void(int fd)>;

    explicit LoopbackPeer(Script script) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("loopback peer cannot listen");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, script = std::move(script)] {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 5000) != 1) return;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            timeval tv{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            try {
                script(fd);
            } catch (...) {
            }
            ::close(fd);
            done_ = true;
        });
    }
    ~LoopbackPeer() {
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

    // Helpers for scripts.
    static bool readExactly(int fd, std::vector<std::uint8_t>& out, std::size_t size) {
        out.resize(size);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::recv(fd, out.data() + done, size - done, 0);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    static void writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    // Waits (bounded) until the other side closes.
    static void drainUntilClosed(int fd) {
        std::uint8_t scratch[4096];
        for (int i = 0; i < 100; ++i)
            if (::recv(fd, scratch, sizeof scratch, 0) <= 0) return;
    }

    // A loopback port that was just free: bound, never listened on, closed.
    static std::uint16_t freePort() {
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(probe);
        return ntohs(address.sin_port);
    }

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> done_{false};
};

}  // namespace hlx::test
