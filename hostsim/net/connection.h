#pragma once
// One accepted client connection with bounded, interruptible reads: every
// read waits at most the idle timeout for its first byte and a shorter time
// for the rest of a message, and gives up when the simulator stops.
#include <atomic>
#include <cstdint>
#include <string>

#include "byte_codec.h"

namespace halixsim {

enum class ReadStatus { kOk, kClosed, kTimedOut, kStopping };

class Connection {
public:
    Connection(int fd, std::string peer, const std::atomic<bool>& stopping, int idleTimeoutSeconds);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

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

private:
    int fd_;
    std::string peer_;
    const std::atomic<bool>& stopping_;
    int idleTimeoutMs_;
};

}  // namespace halixsim
