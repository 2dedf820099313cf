/*
 * Builds host server requests and takes in their replies as big-endian messages behind a 20-byte
 * header. A request gathers its body through chained append calls, and the header is produced only
 * in writeInto, when the body's size is final. A reply is checked and copied whole by readFrom;
 * the field readers then work on that copy and check their own bounds. Every refusal goes through
 * refuseReply as a MalformedReply, which receiveHostReply logs and passes on.
 */
#include "hostconn/host_server_message.h"

#include <cstring>

#include "base/error_log.h"
#include "base/message_numbers.h"
#include "transport/host_conversation.h"

namespace hlx::hostconn {

namespace {

void putU16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

// Stores the low byte last and shifts down, so 20 is written as 00 00 00 14.
void putU32(unsigned char* p, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) {
        p[i] = static_cast<unsigned char>(v);
        v >>= 8;
    }
}

constexpr std::uint32_t kCorrelation = 1;

}  // namespace

MalformedReply::MalformedReply(const std::string& what, std::uint32_t received, std::uint32_t needed)
    : WvccCommException("Malformed " + what + " from the host: " + std::to_string(received) + " bytes received, " +
                            std::to_string(needed) + " needed",
                        msg::kReplyShorterThanContents),
      received_(received),
      needed_(needed) {}

void refuseReply(const std::string& what, std::uint32_t received, std::uint32_t needed) {
    HLX_RAISE(MalformedReply(what, received, needed));
}

// ---- requests ----------------------------------------------------------------

HostServerRequest::HostServerRequest(std::uint16_t serverId, std::uint16_t requestId, std::uint16_t templateLength)
    : serverId_(serverId), requestId_(requestId), templateLength_(templateLength) {}

HostServerRequest::~HostServerRequest() { std::fill(body_.begin(), body_.end(), 0); }

HostServerRequest& HostServerRequest::u8(std::uint8_t value) {
    body_.push_back(value);
    return *this;
}

HostServerRequest& HostServerRequest::u16(std::uint16_t value) {
    body_.push_back(static_cast<std::uint8_t>(value >> 8));
    body_.push_back(static_cast<std::uint8_t>(value));
    return *this;
}

HostServerRequest& HostServerRequest::u32(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) body_.push_back(static_cast<std::uint8_t>(value >> shift));
    return *this;
}

// The data must not point into this request's own body, since the insertion may reallocate it.
HostServerRequest& HostServerRequest::bytes(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    body_.insert(body_.end(), p, p + count);
    return *this;
}

// The length counts its own 4 bytes and the 2 of the code point: 10 data bytes under 0x1104 start
// with 00 00 00 10 11 04.
HostServerRequest& HostServerRequest::parameter(std::uint16_t codePoint, const void* data, std::size_t count) {
    u32(static_cast<std::uint32_t>(6 + count));
    u16(codePoint);
    return bytes(data, count);
}

// Takes the body size at the moment of the call, so it belongs after the last append; later
// appends do not update it.
HostServerRequest& HostServerRequest::templateIsBody() {
    templateLength_ = static_cast<std::uint16_t>(body_.size());
    return *this;
}

std::uint32_t HostServerRequest::wireLength() const { return kHeaderLength + static_cast<std::uint32_t>(body_.size()); }

// The buffer must have room for wireLength() bytes, the same value that is written as the total
// length.
void HostServerRequest::writeInto(unsigned char* buffer) const {
    putU32(buffer, wireLength());
    buffer[4] = clientAttributes_;
    buffer[5] = 0;
    putU16(buffer + 6, serverId_);
    putU32(buffer + 8, 0);
    putU32(buffer + 12, kCorrelation);
    putU16(buffer + 16, templateLength_);
    putU16(buffer + 18, requestId_);
    // The data pointer of an empty vector may be null, which memcpy does not accept even for a
    // count of 0.
    if (!body_.empty()) std::memcpy(buffer + kHeaderLength, body_.data(), body_.size());
}

// ---- replies -----------------------------------------------------------------

void HostServerReply::readFrom(const unsigned char* buffer, std::uint32_t size, std::uint32_t& offset) {
    // An offset beyond the size counts as nothing available; the bare unsigned subtraction would
    // wrap to a huge count.
    const std::uint32_t available = offset <= size ? size - offset : 0;
    if (available < kHeaderLength) refuseReply("reply header", available, kHeaderLength);
    const unsigned char* start = buffer + offset;
    const std::uint32_t total = (std::uint32_t{start[0]} << 24) | (std::uint32_t{start[1]} << 16) |
                                (std::uint32_t{start[2]} << 8) | start[3];
    // A smaller total would leave a copy without a full header, and a total of 0 would not move
    // the offset at all.
    if (total < kHeaderLength) refuseReply("reply length", total, kHeaderLength);
    if (total > available) refuseReply("reply", available, total);
    const std::uint16_t server = static_cast<std::uint16_t>((start[6] << 8) | start[7]);
    // The length is not at fault here, so both counts carry the same total.
    if (server != serverId_) refuseReply("reply of another server", total, total);
    bytes_.assign(start, start + total);
    // Reached only when every check has passed; a refusal leaves the offset and the earlier
    // contents as they were. With 30 bytes received and a total of 24, the offset moves by 24 and
    // 6 bytes stay for the next read.
    offset += total;
}

// Offsets count from the start of the header, so the fixed part begins at 20. In a 24-byte reply
// u16(22) is the last that fits; u16(23) is refused with 24 received and 25 needed.
std::uint16_t HostServerReply::u16(std::uint32_t offset) const {
    if (!holds(offset, 2)) refuseReply("reply field", length(), offset + 2);
    return static_cast<std::uint16_t>((bytes_[offset] << 8) | bytes_[offset + 1]);
}

std::uint32_t HostServerReply::u32(std::uint32_t offset) const {
    if (!holds(offset, 4)) refuseReply("reply field", length(), offset + 4);
    return (std::uint32_t{bytes_[offset]} << 24) | (std::uint32_t{bytes_[offset + 1]} << 16) |
           (std::uint32_t{bytes_[offset + 2]} << 8) | bytes_[offset + 3];
}

// A count of 0 exactly at the end of the reply fits and gives an empty string.
std::string HostServerReply::bytes(std::uint32_t offset, std::uint32_t count) const {
    if (!holds(offset, count)) refuseReply("reply field", length(), offset + count);
    return std::string(reinterpret_cast<const char*>(bytes_.data()) + offset, count);
}

}  // namespace hlx::hostconn

namespace hlx::hostconn {

// Only MalformedReply is logged here; other exceptions and nonzero return codes pass through
// without a log entry from this function.
int receiveHostReply(HostConversation& conversation, HostServerReply& reply) {
    try {
        return conversation.receiveTcp(reply, LengthForm::kFourByte);
    } catch (const MalformedReply& malformed) {
        diag::errorLog().logMessage(msg::kReplyShorterThanContents,
                                    {std::to_string(malformed.received()), std::to_string(malformed.needed())});
        throw;
    }
}

}  // namespace hlx::hostconn
