#pragma once
// DdmUnknownObject: what the factory creates for a code point it does not
// know. Its bytes are read as character data and otherwise skipped.
#include "ddm/ddm_scalar.h"
#include "ddm/ds_byte_items.h"

namespace hlx::ddm {

class DdmUnknownObject : public DdmScalar {
public:
    static constexpr U2 kCodePoint = 0xFFFF;

    DdmUnknownObject() : DdmScalar(kCodePoint, std::make_unique<DsCharItem>()) {}
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmUnknownObject>(*this); }
};

}  // namespace hlx::ddm
