#pragma once
// Writes DDM replies: objects (LL, code point, value; the extended length
// form for long values), reply messages with their severity code, and the
// chain of reply and object DSSs that answers one request chain.
#include <cstdint>
#include <string>
#include <vector>

#include "byte_codec.h"
#include "ddm_request_reader.h"
#include "host_message.h"

namespace halixsim::ddm {

// Severity codes (SVRCOD) of reply messages.
namespace severity {
inline constexpr std::uint16_t kInformational = 0;
inline constexpr std::uint16_t kWarning = 4;
inline constexpr std::uint16_t kError = 8;
inline constexpr std::uint16_t kSevere = 16;
}  // namespace severity

// The datastream CCSID of DDM texts (message identifiers, texts, names).
inline constexpr std::uint16_t kDatastreamCcsid = 500;

Bytes ddmObject(std::uint16_t codePoint, const Bytes& value);
// Room for the header of an object whose value is written after it, and the
// header written once the value is there (the extended length form moves
// the value by four bytes): for values written in place.
inline constexpr std::size_t kObjectHeaderRoom = 4;
void finishObject(Bytes& out, std::size_t headerAt, std::uint16_t codePoint);
Bytes ddmU8(std::uint16_t codePoint, std::uint8_t value);
Bytes ddmU16(std::uint16_t codePoint, std::uint16_t value);

// A reply message: SVRCOD first, then `more` (objects already written).
Bytes replyMessage(std::uint16_t codePoint, std::uint16_t svrcod, const Bytes& more = {});
// The reply message a fault calls for, naming `command` when the fault names no object.
Bytes faultReply(const DdmFault& fault, std::uint16_t command);
// A host message (0xD201) of the given severity code and type.
Bytes hostMessage(const HostMessage& message, std::uint16_t svrcod, const std::string& type);

// The DSSs answering one request chain, in order.
class ReplyChain {
public:
    void reply(std::uint16_t correlator, Bytes objects) { add(2, correlator, std::move(objects)); }
    void object(std::uint16_t correlator, Bytes objects) { add(3, correlator, std::move(objects)); }
    bool empty() const { return dss_.empty(); }
    // The bytes to send, into `out` (emptied first, its room kept): every DSS
    // but the last chained, the same-correlator bit where the next DSS has
    // the same correlator; a DSS longer than its 2-byte length continues in
    // segments.
    void finish(Bytes& out) const;
    // The largest content of the DSSs, taken out (its room to be used again).
    Bytes largestContent();

private:
    struct Dss {
        std::uint8_t type;
        std::uint16_t correlator;
        Bytes content;
    };
    void add(std::uint8_t type, std::uint16_t correlator, Bytes content);
    std::vector<Dss> dss_;
};

}  // namespace halixsim::ddm
