#include "ddm/objects/ddm_compound.h"

#include <string>

#include "base/exceptions.h"
#include "ddm/codec/ds_bounds.h"
#include "ddm/objects/ddm_factory.h"

namespace hlx::ddm {

void DdmCompound::compose(unsigned char* buffer, U4& offset) const {
    const U4 length = getLength();
    if (length > 0xFFFF) {
        HLX_RAISE(WvccException("DDM object " + std::to_string(getCodePoint()) + " is " + std::to_string(length) +
                                    " bytes long; at most 65535 can be sent",
                                0));
    }
    DsU2Item(static_cast<U2>(length)).compose(buffer, offset);
    codePoint_.compose(buffer, offset);
    CompoundDsItem::compose(buffer, offset);
}

DsItem* DdmCompound::findCodePoint(U2 codePoint) {
    return codePoint == codePoint_.get() ? this : CompoundDsItem::findCodePoint(codePoint);
}

DsItem* DdmCompound::locateCodePoint(U2 codePoint) {
    return codePoint == codePoint_.get() ? this : CompoundDsItem::locateCodePoint(codePoint);
}

std::unique_ptr<DsItem> DdmCompound::createSubDsItem(const unsigned char* buffer, U4 size, U4 offset) {
    return createDdmObject(buffer, size, offset);
}

void DdmCompound::decomposeReply(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) {
    requireBytes("DdmCompound", size, offset, kHeaderLength);
    const U4 start = offset;
    length_.decompose(buffer, size, offset, context);
    offset += 2;  // the code point: the factory created this object for it
    if (length_.get() < kHeaderLength) refuseMalformed("DdmCompound", size - start, kHeaderLength);
    decomposeChildren(buffer, size, offset, length_.get() - kHeaderLength, context);
}

}  // namespace hlx::ddm
