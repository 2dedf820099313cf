#pragma once
// The datastream of the host servers on 8470, 8475 and 8476: a 20-byte
// header (total length, header id, server id, instance, correlation,
// template length, request id), a template, then LL/CP parameters.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "byte_codec.h"
#include "connection.h"

namespace halixsim {

namespace server_id {
inline constexpr std::uint16_t kCentral = 0xE000;
inline constexpr std::uint16_t kRemoteCommand = 0xE008;
inline constexpr std::uint16_t kSignon = 0xE009;
}  // namespace server_id

inline constexpr std::size_t kHeaderLength = 20;
// Longest request taken: a program call of 60000 bytes of data with its items.
inline constexpr std::size_t kMaxRequestLength = 70000;

struct HostRequest {
    std::uint16_t serverId = 0;
    std::uint32_t correlation = 0;
    std::uint16_t templateLength = 0;
    std::uint16_t requestId = 0;
    Bytes bytes;  // the whole message, header included

    // A reader over the body (from offset 20).
    ByteReader body() const { return ByteReader(bytes.data() + kHeaderLength, bytes.size() - kHeaderLength); }
};

// Reads one request. Nothing when the connection ended, timed out or the
// length is out of range (then `why` says which).
std::optional<HostRequest> readHostRequest(Connection& connection, std::string& why);

// LL/CP parameters: 4-byte length (its 6 header bytes included), 2-byte code point, data.
using Parameters = std::vector<std::pair<std::uint16_t, Bytes>>;
Parameters readParameters(ByteReader& reader);
// The first parameter with the code point, or nothing.
const Bytes* findParameter(const Parameters& parameters, std::uint16_t codePoint);

// Builds a reply: header fields are filled in by finish().
class ReplyBuilder {
public:
    ReplyBuilder();
    ByteWriter& body() { return writer_; }
    ReplyBuilder& parameter(std::uint16_t codePoint, const Bytes& data);
    Bytes finish(std::uint16_t serverId, std::uint32_t correlation, std::uint16_t templateLength,
                 std::uint16_t replyId);

private:
    ByteWriter writer_;
};

}  // namespace halixsim
