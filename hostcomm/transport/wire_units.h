#pragma once
// The two sides of what a conversation carries, as the conversation sees
// them: bytes to send and bytes to take a received unit from. The layers
// above (the DDM stream, the host server datastreams) implement them over
// their own objects; the conversation knows nothing of what the bytes mean.
#include <cstdint>

namespace hlx {

// A unit to send: the conversation asks its length, then has it write
// itself into the send buffer.
class OutgoingUnit {
public:
    virtual ~OutgoingUnit() = default;
    // Number of bytes writeInto writes.
    virtual std::uint32_t wireLength() const = 0;
    // REQUIRES: buffer holds wireLength() bytes.
    virtual void writeInto(unsigned char* buffer) const = 0;
};

// A unit to receive: reads itself from the received bytes.
class IncomingUnit {
public:
    virtual ~IncomingUnit() = default;
    // Reads the unit starting at buffer + offset and advances offset past
    // it. `size` is the number of received bytes in buffer (from buffer[0]);
    // nothing at or past buffer + size may be read. A unit that does not fit
    // raises (the conversation then drops what it had buffered).
    virtual void readFrom(const unsigned char* buffer, std::uint32_t size, std::uint32_t& offset) = 0;
};

}  // namespace hlx
