#pragma once
// A plain TCP client for the tests: connects to 127.0.0.1, sends bytes and
// reads one host-server reply, everything with timeouts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hlx::test {

using Bytes = std::vector<std::uint8_t>;

class WireClient {
public:
    explicit WireClient(int port);
    // A client over a connected socket (one the test accepted); takes it over.
    static std::unique_ptr<WireClient> fromSocket(int fd);
    ~WireClient();
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const Bytes& bytes);
    // One reply of the 20-byte-header datastream; nothing when the server
    // closed the connection or did not answer within `timeoutMs`.
    std::optional<Bytes> receiveReply(int timeoutMs = 5000);
    // Exactly `count` bytes, or nothing on close or timeout.
    std::optional<Bytes> receiveExact(std::size_t count, int timeoutMs = 5000);
    // True when the server closes the connection within `timeoutMs`.
    bool closedByPeer(int timeoutMs = 5000);
    void close();

private:
    WireClient() = default;
    bool readExact(std::uint8_t* into, std::size_t count, int timeoutMs);
    int fd_ = -1;
};

}  // namespace hlx::test
