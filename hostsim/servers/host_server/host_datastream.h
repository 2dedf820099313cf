#pragma once
// The datastream of the host servers on 8470, 8475 and 8476: a 20-byte
// header (total length, client attributes, server attributes, server id,
// instance, correlation, template length, request id), a fixed part, then
// LL/CP parameters.
//
// Clients disagree on the template length (ours sends 0x20 for a start
// server, others 2), so the servers find the parameters after each
// request's fixed part and never rely on that field.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "byte_codec.h"

namespace halixsim {

class Connection;

namespace server_id {
inline constexpr std::uint16_t kCentral = 0xE000;
inline constexpr std::uint16_t kRemoteCommand = 0xE008;
inline constexpr std::uint16_t kSignon = 0xE009;
}  // namespace server_id

inline constexpr std::size_t kHeaderLength = 20;
// Longest request taken. Parameters are bounded by the output room a program
// call may ask for (16 MiB); a longer request closes the connection.
inline constexpr std::size_t kMaxRequestLength = 16 * 1024 * 1024 + 65536;

// How a request breaks its layout; each server answers it with its own
// return code (remote command: 0x0203, 0x0201, 0x0301, 0x0302, 0x0303, 0x0401).
enum class RequestFault { kIncomplete, kBadLength, kNotMatching, kBadValue, kTooMany, kBadCcsid };

class RequestRefused : public MalformedRequest {
public:
    RequestRefused(RequestFault fault, const std::string& why) : MalformedRequest(why), fault_(fault) {}
    RequestFault fault() const { return fault_; }

private:
    RequestFault fault_;
};

// The fault of a MalformedRequest: its own for a RequestRefused, otherwise
// kIncomplete (the byte reader ran past the end).
RequestFault faultOf(const MalformedRequest& error);

struct HostRequest {
    std::uint8_t clientAttributes = 0;  // byte 4: substitutes the client can compute (0x7001), job name wanted (0x7002)
    std::uint16_t serverId = 0;
    std::uint32_t correlation = 0;
    std::uint16_t templateLength = 0;
    std::uint16_t requestId = 0;
    Bytes bytes;  // the whole request, header included

    // A reader over the body (from offset 20).
    ByteReader body() const { return ByteReader(bytes.data() + kHeaderLength, bytes.size() - kHeaderLength); }
};

// The request in `bytes` (a whole datastream, its total length included);
// nothing when the total length does not match, and then `why` says so.
std::optional<HostRequest> decodeHostRequest(Bytes bytes, std::string& why);
// Reads and decodes one request. Nothing when the connection ended, timed
// out or the length is out of range (then `why` says which). Memory grows
// with the bytes that arrive, not with the length announced.
std::optional<HostRequest> readHostRequest(Connection& connection, std::string& why);

// LL/CP parameters: 4-byte length (its 6 header bytes included), 2-byte code
// point, data. An LL below 6 or past the end throws RequestRefused(kBadLength).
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
    // `serverAttributes` is header byte 5: the password level in a seeds reply, 0 elsewhere.
    Bytes finish(std::uint16_t serverId, std::uint32_t correlation, std::uint16_t templateLength,
                 std::uint16_t replyId, std::uint8_t serverAttributes = 0);

private:
    ByteWriter writer_;
};

}  // namespace halixsim
