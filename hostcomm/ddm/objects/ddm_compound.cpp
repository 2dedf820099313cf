/*
 * Frames a list of child objects with a DDM header, for writing and for reading. getLength and
 * compose both start from childrenLength(), so the reported length and the header's length rest on
 * the same figure.
 */
#include "ddm/objects/ddm_compound.h"

#include <string>

#include "ddm/objects/ddm_factory.h"
#include "ddm/objects/ddm_object_header.h"

namespace hlx::ddm {

U4 DdmCompound::getLength() const { return objectLength(childrenLength()); }

void DdmCompound::compose(unsigned char* buffer, U4& offset) const {
    composeObjectHeader(buffer, offset, codePoint_.get(), childrenLength());
    CompoundDsItem::compose(buffer, offset);
}

// The compound matches its own code point before searching its children, so it hides a child with
// the same one.
DsItem* DdmCompound::findCodePoint(U2 codePoint) {
    return codePoint == codePoint_.get() ? this : CompoundDsItem::findCodePoint(codePoint);
}

DsItem* DdmCompound::locateCodePoint(U2 codePoint) {
    return codePoint == codePoint_.get() ? this : CompoundDsItem::locateCodePoint(codePoint);
}

std::unique_ptr<DsItem> DdmCompound::createSubDsItem(const unsigned char* buffer, U4 size, U4 offset) {
    return createDdmObject(buffer, size, offset);
}

// The content length, already checked against size, bounds how far the children are read.
void DdmCompound::decomposeReply(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) {
    const U4 contentLength = decomposeObjectHeader("DdmCompound", buffer, size, offset);
    decomposeChildren(buffer, size, offset, contentLength, context);
}

}  // namespace hlx::ddm
