#pragma once
// DdmUnknownObject: what the factory creates for a code point it does not
// know. Its bytes are read as character data and otherwise skipped; it keeps
// the code point that was not known, for the caller to report.
#include <optional>

#include "ddm/codec/ds_byte_items.h"
#include "ddm/objects/ddm_scalar.h"

namespace hlx::ddm {

class DdmUnknownObject : public DdmScalar {
public:
    static constexpr U2 kCodePoint = 0xFFFF;

    DdmUnknownObject() : DdmScalar(kCodePoint, std::make_unique<DsCharItem>()) {}
    // The object standing in for the unregistered `codePoint` of a reply.
    static std::unique_ptr<DdmUnknownObject> standingInFor(U2 codePoint) {
        auto object = std::make_unique<DdmUnknownObject>();
        object->unknownCodePoint_ = codePoint;
        return object;
    }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmUnknownObject>(*this); }

    // The received code point no class is registered for; none for an
    // object received under its own code point 0xFFFF.
    std::optional<U2> unknownCodePoint() const { return unknownCodePoint_; }

private:
    std::optional<U2> unknownCodePoint_;
};

}  // namespace hlx::ddm
