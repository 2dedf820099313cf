/*
 * Keeps the list as a flat run of two-byte children, managers at even positions and their levels
 * at the odd positions after them.
 */
#include "ddm/objects/ddm_mgrlvlls.h"

#include "ddm/codec/ds_int_items.h"

namespace hlx::ddm {

void DdmMgrlvlls::addManager(U2 manager, U2 level) {
    add(std::make_unique<DsU2Item>(manager));
    add(std::make_unique<DsU2Item>(level));
}

void DdmMgrlvlls::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) { decomposeReply(buffer, size, offset, context); }

// The values have no header of their own, so the DDM factory is bypassed. The static casts in
// levelOf rely on each child being a DsU2Item.
std::unique_ptr<DsItem> DdmMgrlvlls::createSubDsItem(const unsigned char*, U4, U4) {
    return std::make_unique<DsU2Item>();
}

U2 DdmMgrlvlls::levelOf(U2 manager) const {
    // A trailing manager without a level is ignored: with 5 values, only positions 0 and 2 are
    // compared.
    for (std::size_t i = 0; i + 1 < count(); i += 2) {
        if (static_cast<const DsU2Item*>(child(i))->get() == manager) return static_cast<const DsU2Item*>(child(i + 1))->get();
    }
    return 0;
}

}  // namespace hlx::ddm
