#pragma once
// Reads DDM requests from a client: one chain of DSSs at a time (until a DSS
// without the chained bit), each request DSS with the object DSSs chained to
// it under its correlator. Every length is checked before it is used: a
// fault inside a DSS is kept with its request (answered, and the session goes
// on); a fault of the framing itself (a DSS length below 6, no 0xD0, broken
// continuation, a chain beyond the limits) ends the chain as broken, since
// the next DSS cannot be found.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "byte_codec.h"
#include "connection.h"

namespace halixsim::ddm {

// Where the request bytes come from (a TCP connection, an APPC conversation,
// a buffer).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Exactly `count` bytes; `startOfMessage` marks the first read of a chain.
    virtual ReadStatus read(std::uint8_t* into, std::size_t count, bool startOfMessage) = 0;
};

struct DdmObject {
    std::uint16_t codePoint = 0;
    Bytes value;
};

// Why a request cannot be served as sent: the reply message that says so
// and its detail.
struct DdmFault {
    std::uint16_t reply = 0;      // code point of the reply message (cp::kSyntaxError, ...)
    std::uint8_t code = 0;        // SYNERRCD or PRCCNVCD, when the reply has one
    std::uint16_t codePoint = 0;  // the object concerned, 0 when none
    std::string why;              // for the log
};

// SYNERRCD values of a data stream syntax error.
namespace syntax {
inline constexpr std::uint8_t kDssTooShort = 0x01;
inline constexpr std::uint8_t kDssLengthMismatch = 0x02;
inline constexpr std::uint8_t kNoDssMarker = 0x03;
inline constexpr std::uint8_t kDssFormatNotSupported = 0x04;
inline constexpr std::uint8_t kObjectTooShort = 0x07;
inline constexpr std::uint8_t kObjectLengthMismatch = 0x08;
inline constexpr std::uint8_t kBadExtendedLength = 0x0C;
inline constexpr std::uint8_t kRequiredObjectMissing = 0x0E;
inline constexpr std::uint8_t kDuplicateObject = 0x12;
inline constexpr std::uint8_t kContinuationTooShort = 0x16;
}  // namespace syntax

// PRCCNVCD values of a conversational protocol error.
namespace protocol {
inline constexpr std::uint8_t kReplyDssReceived = 0x01;
inline constexpr std::uint8_t kObjectDssNotAllowed = 0x03;
inline constexpr std::uint8_t kObjectCorrelatorMismatch = 0x05;
inline constexpr std::uint8_t kExcsatNotFirst = 0x06;
inline constexpr std::uint8_t kSecurityState = 0x10;
}  // namespace protocol

// One request DSS and the objects of the object DSSs chained to it.
struct DdmRequest {
    std::uint16_t correlator = 0;
    // The request DSS's continue-on-error bit (0x20): the host goes on with
    // the rest of the chain after this request fails.
    bool continueOnError = false;
    DdmObject command;
    std::vector<DdmObject> data;
    std::optional<DdmFault> fault;
};

struct RequestChain {
    enum class Status { kOk, kEnded, kBroken };
    Status status = Status::kOk;
    std::vector<DdmRequest> requests;
    DdmFault broken;               // kBroken: the framing fault
    std::uint16_t brokenCorrelator = 0;
    std::string ended;             // kEnded: why (closed, timed out, stopping)
};

struct ReaderLimits {
    std::size_t maxChainBytes = 4u << 20;
    std::size_t maxDssPerChain = 1024;
};

// Reads the next chain. kEnded when the source ends before a chain starts or
// in its middle.
RequestChain readRequestChain(ByteSource& source, const ReaderLimits& limits = {});

// Splits a value into the DDM objects it holds (LL, code point, value, with
// the extended length form); a fault when a length does not fit.
std::optional<DdmFault> splitObjects(const Bytes& value, std::vector<DdmObject>& objects);

// A source over bytes in memory (fuzzing, tests).
class BufferSource : public ByteSource {
public:
    explicit BufferSource(Bytes bytes) : bytes_(std::move(bytes)) {}
    ReadStatus read(std::uint8_t* into, std::size_t count, bool startOfMessage) override;

private:
    Bytes bytes_;
    std::size_t at_ = 0;
};

}  // namespace halixsim::ddm
