#pragma once
// DdmChain: the DSSs of one request, sent back to back. It has no header of
// its own and cannot be received. A chain is built for one conversation: the
// request builders number its DSSs from that conversation's correlation
// counter.
#include "ddm/codec/compound_ds_item.h"
#include "ddm/stream/ddm_dss.h"

namespace hlx::ddm {

class DdmChain : public CompoundDsItem {
public:
    explicit DdmChain(DssCorrelation& correlation) : correlation_(&correlation) {}
    DdmChain(const DdmChain&) = default;

    // Appends `dss`. When the chain already holds one, the last DSS gets the
    // chained bit 0x40, and 0x10 as well when its correlation identifier
    // equals the new DSS's.
    void add(std::unique_ptr<DdmDss> dss);

    // Logs that a chain cannot be received; reads nothing.
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmChain>(*this); }

    DdmDss* dss(std::size_t index) const { return static_cast<DdmDss*>(child(index)); }
    // The counter the chain's DSSs are numbered from (borrowed).
    DssCorrelation& correlation() const { return *correlation_; }

private:
    DssCorrelation* correlation_;
};

}  // namespace hlx::ddm
