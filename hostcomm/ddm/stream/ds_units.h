#pragma once
// Datastream objects as the units a conversation carries: the conversation
// sends and receives bytes (transport/wire_units.h), the objects compose
// themselves into the send buffer and decompose themselves from the received
// bytes. The callbacks of ddm_transfer.h wrap their objects in these.
#include "ddm/codec/ds_item.h"
#include "transport/wire_units.h"

namespace hlx::ddm {

// An object to send, composed straight into the send buffer.
class ComposedUnit : public OutgoingUnit {
public:
    explicit ComposedUnit(const DsItem& item) : item_(item) {}
    std::uint32_t wireLength() const override { return item_.getLength(); }
    void writeInto(unsigned char* buffer) const override {
        U4 offset = 0;
        item_.compose(buffer, offset);
    }

private:
    const DsItem& item_;
};

// An object to receive, decomposed from the received bytes with `context`.
class DecomposedUnit : public IncomingUnit {
public:
    DecomposedUnit(DsItem& item, DecodeContext& context) : item_(item), context_(context) {}
    void readFrom(const unsigned char* buffer, std::uint32_t size, std::uint32_t& offset) override {
        item_.decompose(buffer, size, offset, context_);
    }

private:
    DsItem& item_;
    DecodeContext& context_;
};

}  // namespace hlx::ddm
