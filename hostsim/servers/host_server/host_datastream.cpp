/*
 * Frames the requests read from a connection and lays out the replies. A request is read length
 * first, then in pieces, and decoded into its header fields; its parameters are split off
 * separately, from wherever the caller's reader stands. For a reply the builder reserves the
 * header, body and parameters are appended, and finish() fills the header in once the size is
 * known.
 */
#include "host_datastream.h"

#include <algorithm>

#include "connection.h"

namespace halixsim {

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
}

// Pass the exception as caught by reference: a copy sliced to the base class would lose its
// specific fault.
RequestFault faultOf(const MalformedRequest& error) {
    if (const auto* refused = dynamic_cast<const RequestRefused*>(&error)) return refused->fault();
    return RequestFault::kIncomplete;
}

std::optional<HostRequest> decodeHostRequest(Bytes bytes, std::string& why) {
    if (bytes.size() < kHeaderLength) {
        why = "request of " + std::to_string(bytes.size()) + " bytes is shorter than its header";
        return std::nullopt;
    }
    ByteReader reader(bytes);
    std::uint32_t length = reader.u32();
    if (length != bytes.size()) {
        why = "total length " + std::to_string(length) + " is not the " + std::to_string(bytes.size()) + " bytes read";
        return std::nullopt;
    }
    HostRequest request;
    request.clientAttributes = reader.u8();
    reader.skip(1);  // server attributes: meaningful in replies only
    request.serverId = reader.u16();
    reader.skip(4);  // instance, never read
    request.correlation = reader.u32();
    request.templateLength = reader.u16();
    request.requestId = reader.u16();
    request.bytes = std::move(bytes);
    return request;
}

std::optional<HostRequest> readHostRequest(Connection& connection, std::string& why) {
    Bytes bytes(4);
    ReadStatus status = connection.readExact(bytes.data(), 4, true);
    if (status != ReadStatus::kOk) {
        why = status == ReadStatus::kTimedOut ? "idle timeout" : status == ReadStatus::kStopping ? "stopping" : "closed by the client";
        return std::nullopt;
    }
    std::uint32_t length = ByteReader(bytes).u32();
    // Checked before room is made for the body; the accepted range is 20 to 16842752 bytes.
    if (length < kHeaderLength || length > kMaxRequestLength) {
        why = "request length " + std::to_string(length) + " out of range";
        return std::nullopt;
    }
    while (bytes.size() < length) {
        std::size_t at = bytes.size();
        // Grows only after the previous piece has arrived: for a 150000-byte request the buffer
        // goes from 4 to 65540, 131076 and then 150000 bytes.
        bytes.resize(std::min<std::size_t>(length, at + kReadChunk));
        status = connection.readExact(bytes.data() + at, bytes.size() - at, false);
        if (status != ReadStatus::kOk) {
            why = status == ReadStatus::kTimedOut ? "truncated request (timeout)" : "truncated request";
            return std::nullopt;
        }
    }
    return decodeHostRequest(std::move(bytes), why);
}

Parameters readParameters(ByteReader& reader) {
    Parameters parameters;
    while (!reader.atEnd()) {
        std::uint32_t length = reader.u32();
        std::uint16_t codePoint = reader.u16();
        // The test against 6 comes first because the subtraction is unsigned and would wrap. An LL
        // of 10 leaves 4 bytes of data.
        if (length < 6 || length - 6 > reader.remaining())
            throw RequestRefused(RequestFault::kBadLength, "parameter length " + std::to_string(length) +
                                                               " below 6 or past the end of the request");
        parameters.emplace_back(codePoint, reader.bytes(length - 6));
    }
    return parameters;
}

// The pointer refers into the list, so it holds only while that list lives unchanged.
const Bytes* findParameter(const Parameters& parameters, std::uint16_t codePoint) {
    for (const auto& [cp, data] : parameters)
        if (cp == codePoint) return &data;
    return nullptr;
}

// Zeros hold the header's place, so appended data starts at offset 20 and finish() can patch the
// fields in position.
ReplyBuilder::ReplyBuilder() { writer_.fill(0, kHeaderLength); }

ReplyBuilder& ReplyBuilder::parameter(std::uint16_t codePoint, const Bytes& data) {
    writer_.u32(static_cast<std::uint32_t>(data.size() + 6)).u16(codePoint).bytes(data);
    return *this;
}

Bytes ReplyBuilder::finish(std::uint16_t serverId, std::uint32_t correlation, std::uint16_t templateLength,
                           std::uint16_t replyId, std::uint8_t serverAttributes) {
    writer_.patchU32(0, static_cast<std::uint32_t>(writer_.size()));
    // Written as 16 bits, the value lands in byte 5 and leaves byte 4 zero.
    writer_.patchU16(4, serverAttributes);
    writer_.patchU16(6, serverId);
    writer_.patchU32(8, 0);
    writer_.patchU32(12, correlation);
    writer_.patchU16(16, templateLength);
    writer_.patchU16(18, replyId);
    return writer_.take();
}

}  // namespace halixsim
