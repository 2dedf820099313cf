#pragma once
// The datastream of the host servers (sign-on, remote command, central):
// every message starts with the 20-byte header
//   0 total length (4)   4 header identifier (2)   6 server identifier (2)
//   8 instance (4)      12 correlation (4)        16 template length (2)
//  18 request or reply identifier (2)
// followed by the message's fixed part and LL/CP parameters (4-byte length
// counting itself and the 2-byte code point, then the data). All integers
// are big-endian. Requests are written with instance 0 and correlation 1.
#include <cstdint>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "transport/wire_units.h"

namespace hlx::hostconn {

inline constexpr std::uint32_t kHeaderLength = 20;

// A request: the header is written when the message goes out, with the total
// length of what the body holds.
class HostServerRequest : public OutgoingUnit {
public:
    // `templateLength` is written as given (not derived from the body).
    HostServerRequest(std::uint16_t serverId, std::uint16_t requestId, std::uint16_t templateLength);

    HostServerRequest& u8(std::uint8_t value);
    HostServerRequest& u16(std::uint16_t value);
    HostServerRequest& u32(std::uint32_t value);
    HostServerRequest& bytes(const void* data, std::size_t count);
    HostServerRequest& bytes(const std::string& data) { return bytes(data.data(), data.size()); }
    // An LL/CP parameter holding `data`.
    HostServerRequest& parameter(std::uint16_t codePoint, const std::string& data) {
        return parameter(codePoint, data.data(), data.size());
    }
    HostServerRequest& parameter(std::uint16_t codePoint, const void* data, std::size_t count);
    // Sets the template length to the body length (for the messages whose
    // template is all of the body).
    HostServerRequest& templateIsBody();
    // Header byte 4 (0 unless set): what the client can do, e.g. the
    // substitutes it computes in an exchange of seeds.
    HostServerRequest& clientAttributes(std::uint8_t value) {
        clientAttributes_ = value;
        return *this;
    }

    std::uint32_t wireLength() const override;
    void writeInto(unsigned char* buffer) const override;

    // Overwrites the message's bytes (it may hold a password substitute).
    ~HostServerRequest() override;

    std::uint16_t serverId() const { return serverId_; }
    std::uint16_t requestId() const { return requestId_; }
    const std::vector<std::uint8_t>& body() const { return body_; }

private:
    std::uint16_t serverId_;
    std::uint16_t requestId_;
    std::uint16_t templateLength_;
    std::uint8_t clientAttributes_ = 0;
    std::vector<std::uint8_t> body_;
};

// A reply, taken whole: its 4-byte length must be at least the header and
// must not run past the received bytes. Fields are read afterwards, each
// within the reply; one that does not fit raises MalformedReply.
class HostServerReply : public IncomingUnit {
public:
    explicit HostServerReply(std::uint16_t serverId) : serverId_(serverId) {}

    // Takes one reply; raises MalformedReply for bytes that do not form one
    // (or that another server sent).
    void readFrom(const unsigned char* buffer, std::uint32_t size, std::uint32_t& offset) override;

    std::uint32_t length() const { return static_cast<std::uint32_t>(bytes_.size()); }
    std::uint16_t replyId() const { return u16(18); }
    // Header byte 5: the host's password level in a seeds reply.
    std::uint8_t serverAttributes() const { return bytes_.size() > 5 ? bytes_[5] : 0; }
    std::uint16_t u16(std::uint32_t offset) const;
    std::uint32_t u32(std::uint32_t offset) const;
    std::string bytes(std::uint32_t offset, std::uint32_t count) const;
    // True when `count` bytes are there at `offset`.
    bool holds(std::uint32_t offset, std::uint32_t count) const {
        return offset <= bytes_.size() && bytes_.size() - offset >= count;
    }
    const std::vector<std::uint8_t>& data() const { return bytes_; }

private:
    std::uint16_t serverId_;
    std::vector<std::uint8_t> bytes_;
};

// The refusal of a reply whose bytes are not what they announce: a
// WvccCommException with the identifier of message 175, carrying its two
// counts (the bytes there and the bytes the reply asks for).
class MalformedReply : public WvccCommException {
public:
    MalformedReply(const std::string& what, std::uint32_t received, std::uint32_t needed);
    std::uint32_t received() const { return received_; }
    std::uint32_t needed() const { return needed_; }

private:
    std::uint32_t received_;
    std::uint32_t needed_;
};

// Raises MalformedReply.
[[noreturn]] void refuseReply(const std::string& what, std::uint32_t received, std::uint32_t needed);

}  // namespace hlx::hostconn

namespace hlx {
class HostConversation;
}

namespace hlx::hostconn {

// Receives one reply through a TCP conversation (4-byte length form); 0 or
// the transport's return code. A reply whose bytes are not what they
// announce is logged (message 175) and MalformedReply propagates; the
// conversation has ended (the stream is out of step), so the next request
// on it fails until it is connected again.
int receiveHostReply(HostConversation& conversation, HostServerReply& reply);

}  // namespace hlx::hostconn
