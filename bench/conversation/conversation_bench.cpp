// Round trips over loopback: a 2-byte-length request and an equally long
// reply, through HostConversation and the TCP stand-in, against the same
// bytes written and read on a bare socket. The ratio is the cost of the
// binding, buffers and decomposition on top of the socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/network_types.h"
#include "transport/host_conversation.h"

namespace {

// One length-prefixed record that serves both as the unit sent and as the unit received. The
// prefix counts its own two bytes, so a 100-byte record starts 00 64 and carries 98 bytes of
// filler.
class Bytes : public hlx::OutgoingUnit, public hlx::IncomingUnit {
public:
    // Writes the length high byte first, so 4000 becomes 0F A0. The length must be at least 2, for
    // the prefix itself, and at most 65535.
    explicit Bytes(std::size_t length) : bytes_(length, 0x5A) {
        bytes_[0] = static_cast<unsigned char>(length >> 8);
        bytes_[1] = static_cast<unsigned char>(length);
    }
    void writeInto(unsigned char* buffer) const override { std::memcpy(buffer, bytes_.data(), bytes_.size()); }
    std::uint32_t wireLength() const override { return static_cast<std::uint32_t>(bytes_.size()); }
    // Takes one record starting at offset and moves offset past it by the length found in the
    // data, not by the size of this object. The copy is capped at the object's own size, so a
    // longer record is cut rather than written past the vector.
    void readFrom(const unsigned char* buffer, std::uint32_t size, std::uint32_t& offset) override {
        const std::uint32_t length = (std::uint32_t{buffer[offset]} << 8) | buffer[offset + 1];
        if (length > size - offset) throw std::runtime_error("short reply");
        std::memcpy(bytes_.data(), buffer + offset, std::min<std::size_t>(length, bytes_.size()));
        offset += length;
    }

private:
    std::vector<unsigned char> bytes_;
};

// recv may deliver fewer bytes than asked for, so this loops until size bytes are in. A closed
// connection (0) and an error (-1) both give false.
bool readExactly(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(fd, buffer + done, size - done, 0);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that would
// end the process.
bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Echoes every 2-byte-length record back until the client closes.
class EchoPeer {
public:
    // The port is left 0, so the kernel picks a free one and getsockname reads it back. The socket
    // is already listening before the thread starts, so a client may connect as soon as the
    // constructor returns.
    EchoPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            // Just one connection is accepted, so each benchmark call creates its own peer.
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // Large enough for the longest record a 2-byte length can announce, 65535 bytes.
            std::vector<unsigned char> record(65536);
            while (readExactly(fd, record.data(), 2)) {
                const std::size_t length = (std::size_t{record[0]} << 8) | record[1];
                // The length includes the two bytes already read. A value below 2 would make
                // length - 2 wrap around to a huge count.
                if (length < 2 || !readExactly(fd, record.data() + 2, length - 2)) break;
                if (!writeAll(fd, record.data(), length)) break;
            }
            ::close(fd);
        });
    }
    // The echo loop runs until its client closes, so the client's end has to be closed before the
    // peer is destroyed, or join keeps waiting.
    ~EchoPeer() {
        thread_.join();
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

// The benchmark library calls a benchmark function several times, and the flag keeps all those
// calls on one folder. It has to run before the conversation is set up, because HLX_HOSTS is read
// back from the environment there.
void setUpFolders() {
    static bool done = false;
    if (done) return;
    done = true;
    char pattern[] = "/tmp/hlxbench.XXXXXX";
    const std::string dir = ::mkdtemp(pattern) ? pattern : "/tmp";
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("ProgramFiles", dir.c_str(), 1);
    ::setenv("HLX_HOSTS", (dir + "/hosts").c_str(), 1);
}

void BM_BareSocketRoundTrip(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    EchoPeer peer;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(peer.port());
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Without this, Nagle's algorithm could hold back small segments and the timing would show
    // that delay. The echo side sets it too.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::vector<unsigned char> request(size, 0x5A), reply(size);
    request[0] = static_cast<unsigned char>(size >> 8);
    request[1] = static_cast<unsigned char>(size);
    for (auto _ : state) {
        if (!writeAll(fd, request.data(), size) || !readExactly(fd, reply.data(), size)) {
            state.SkipWithError("echo failed");
            break;
        }
    }
    ::close(fd);
    // Each round trip counts both directions: at size 4000 one iteration adds 8000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size * 2));
}

void BM_HostConversationRoundTrip(benchmark::State& state) {
    setUpFolders();
    const auto size = static_cast<std::size_t>(state.range(0));
    EchoPeer peer;
    const std::string hosts = std::string(std::getenv("HLX_HOSTS"));
    FILE* file = std::fopen(hosts.c_str(), "w");
    // The last column is an offset that is added to the port asked for. With the peer on port
    // 40000 the file says 39554, and connecting to 446 below reaches 40000. The file is rewritten
    // on each call because each peer gets a new port.
    std::fprintf(file, "BENCHHOST 127.0.0.1 %d\n", peer.port() - 446);
    std::fclose(file);
    hlx::networkTypes().setType("BENCHHOST", "*TCP");
    {
        hlx::HostConversation conversation("BENCHHOST");
        if (conversation.connect("BENCHHOST", 446) != 0) {
            state.SkipWithError("connect failed");
            return;
        }
        // Both buffers are allocated once, outside the timed loop, as in the bare socket
        // benchmark.
        Bytes request(size), reply(size);
        for (auto _ : state) {
            if (conversation.sendTcp(request) != 0 ||
                conversation.receiveTcp(reply, hlx::LengthForm::kTwoByte) != 0) {
                state.SkipWithError("round trip failed");
                break;
            }
        }
        // The conversation ends inside this inner block, while the peer still exists, because the
        // peer's destructor waits for the connection to close.
        conversation.terminateTcp();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size * 2));
}

}  // namespace

// Both benchmarks take the same sizes so that their results can be set against each other pair by
// pair. The sizes must fit the 2-byte length.
BENCHMARK(BM_BareSocketRoundTrip)->Arg(100)->Arg(4000)->Arg(30000);
BENCHMARK(BM_HostConversationRoundTrip)->Arg(100)->Arg(4000)->Arg(30000);
BENCHMARK_MAIN();
