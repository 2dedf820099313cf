#pragma once
// MGRLVLLS (0x1404): the manager-level list, bare 2-byte values in pairs
// (manager code point, level) after the LL and code point. Sent in EXCSAT
// over TCP/IP and received in EXCSATRD.
#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_compound.h"

namespace hlx::ddm {

class DdmMgrlvlls : public DdmCompound {
public:
    DdmMgrlvlls() : DdmCompound(cp::kMgrlvlls) {}

    // Appends one (manager, level) pair.
    void addManager(U2 manager, U2 level);
    // Reads 2-byte values until LL - 4 bytes are consumed.
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    std::unique_ptr<DsItem> createSubDsItem(const unsigned char* buffer, U4 size, U4 offset) override;
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmMgrlvlls>(*this); }

    // The level of `manager`; 0 when the list does not hold it.
    U2 levelOf(U2 manager) const;
};

}  // namespace hlx::ddm
