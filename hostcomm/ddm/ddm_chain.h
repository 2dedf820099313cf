#pragma once
// DdmChain: the DSSs of one request, sent back to back. It has no header of
// its own and cannot be received.
#include "ddm/compound_ds_item.h"
#include "ddm/ddm_dss.h"

namespace hlx::ddm {

class DdmChain : public CompoundDsItem {
public:
    DdmChain() = default;
    DdmChain(const DdmChain&) = default;

    // Appends `dss`. When the chain already holds one, the last DSS gets the
    // chained bit 0x40, and 0x10 as well when its correlation identifier
    // equals the new DSS's.
    void add(std::unique_ptr<DdmDss> dss);

    // Logs that a chain cannot be received; reads nothing.
    void decompose(const unsigned char* buffer, U4 size, U4& offset) override;
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmChain>(*this); }

    DdmDss* dss(std::size_t index) const { return static_cast<DdmDss*>(child(index)); }
};

}  // namespace hlx::ddm
