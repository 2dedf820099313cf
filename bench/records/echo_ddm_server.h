#pragma once
// The limit of the record path when the host costs nothing: a server
// process (as the simulator is one) at a port offset of its own on loopback
// that passes every request chain of its DDM port to the simulator's DDM
// port and its reply back (and the bytes of its other servers' ports to the
// simulator's unchanged), and keeps the reply of each get (0xD00C) that
// delivered records. A later request with the same bytes (the correlator
// aside) is answered at once with the same reply bytes, under its own
// correlator: a blocked read of the next records gets its blocks without the
// simulator.
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

class EchoDdmServer {
public:
    // In front of the simulator at `upstreamOffset`; throws std::runtime_error
    // when it finds no offset at which it can listen.
    explicit EchoDdmServer(int upstreamOffset);
    ~EchoDdmServer();
    EchoDdmServer(const EchoDdmServer&) = delete;
    EchoDdmServer& operator=(const EchoDdmServer&) = delete;

    // The port offset at which a client finds it as a DDM server (446 + offset).
    int offset() const { return offset_; }
    // Requests answered without the simulator.
    unsigned long echoed() const { return echoed_->load(); }

private:
    using Bytes = std::vector<unsigned char>;
    struct Listener {
        int fd;
        int wellKnown;  // the port without the offset
    };
    bool listenAt(int offset);
    [[noreturn]] void serveInChild();
    void acceptLoop();
    void serve(int client, int wellKnown);
    void echoDdm(int client, int upstream);
    // The reply kept for a request, with its DSS headers to give the correlator.
    struct Kept {
        Bytes reply;
        std::vector<std::size_t> headers;
    };
    const Kept* kept(const Bytes& request);
    void keep(const Bytes& request, Kept reply);

    int upstreamOffset_;
    int offset_ = 0;
    std::vector<Listener> listeners_;
    int pid_ = -1;
    std::atomic<unsigned long>* echoed_ = nullptr;  // shared with the server process
    // In the server process:
    std::mutex mutex_;
    std::list<std::thread> connections_;
    std::map<Bytes, Kept> replies_;  // by request bytes, correlators zeroed
};

}  // namespace bench
