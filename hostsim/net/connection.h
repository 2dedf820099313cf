#pragma once
// One accepted client connection with bounded, interruptible reads: every
// read waits at most the idle timeout for its first byte and a shorter time
// for the rest of a message, and gives up when the simulator stops. Reads
// take what has arrived into a buffer of the connection, so that the small
// pieces a server reads (a header, then its message) cost no system call
// each.
#include <atomic>
#include <cstdint>
#include <string>

#include "byte_codec.h"

typedef struct ssl_st SSL;

namespace halixsim {

class TlsServerContext;

enum class ReadStatus { kOk, kClosed, kTimedOut, kStopping };

class Connection {
public:
    Connection(int fd, std::string peer, const std::atomic<bool>& stopping, int idleTimeoutSeconds);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs the server side of the TLS handshake within the message timeout.
    // False with `error` naming the reason (the client's alert, a peer that
    // speaks no TLS, ...); the connection is then to be closed.
    bool startTls(const TlsServerContext& context, std::string& error);

    // Reads exactly `count` bytes. `startOfMessage`: the first byte may take
    // the idle timeout; otherwise (and for the bytes after the first) the
    // message timeout applies.
    ReadStatus readExact(std::uint8_t* into, std::size_t count, bool startOfMessage);
    // Reads what arrives within `waitMs`, at most `count` bytes; `got` is 0
    // (and the status kOk) when nothing came in that time.
    ReadStatus readSome(std::uint8_t* into, std::size_t count, int waitMs, std::size_t& got);
    // False when the peer is gone or does not take the bytes in time.
    bool writeAll(const Bytes& bytes);

    const std::string& peer() const { return peer_; }
    bool overTls() const { return ssl_ != nullptr; }
    // The peer as the servers' log lines name it: "ADDRESS:PORT", with
    // " (TLS)" on a TLS port.
    std::string peerAddress() const;

private:
    // One receive without waiting: > 0 bytes, 0 the peer closed, -1 nothing
    // yet (`waitFor` the poll events to wait for), -2 failed.
    long receiveNow(std::uint8_t* into, std::size_t count, short& waitFor);
    // Bytes of the buffer into `into`, at most `count`; how many.
    std::size_t takeBuffered(std::uint8_t* into, std::size_t count);
    // receiveNow into the buffer when it is empty (straight into `into` for
    // a read at least as large as the buffer); same results.
    long receiveSome(std::uint8_t* into, std::size_t count, short& waitFor);
    // One send without waiting, same results (0 is not returned).
    long sendNow(const std::uint8_t* from, std::size_t count, short& waitFor);

    int fd_;
    SSL* ssl_ = nullptr;
    std::string peer_;
    const std::atomic<bool>& stopping_;
    int idleTimeoutMs_;
    Bytes buffer_;
    std::size_t bufferedAt_ = 0;
    std::size_t bufferedEnd_ = 0;
};

}  // namespace halixsim
