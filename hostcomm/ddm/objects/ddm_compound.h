#pragma once
// DdmCompound: the base of DDM commands, reply messages and reply data. Wire
// form: LL (2), code point (2), the child DDM objects; a compound longer than
// 0x7FFF bytes takes the extended form of scalars, LL 0x8008 and the
// children's length in 4 bytes (ddm_object_header.h), and is read back in
// either form. Commands compose (decompose stays the base's: not supported);
// reply classes decompose through DdmReplyCompound.
#include "ddm/codec/compound_ds_item.h"
#include "ddm/codec/ds_int_items.h"
#include "ddm/objects/ddm_object_header.h"

namespace hlx::ddm {

class DdmCompound : public CompoundDsItem {
public:
    static constexpr U4 kHeaderLength = kObjectHeaderLength;

    explicit DdmCompound(U2 codePoint) : codePoint_(codePoint) {}

    // Appends a child DDM object; the compound owns it.
    void add(std::unique_ptr<DsItem> child) { addChild(std::move(child)); }

    // The header (plain or extended), then every child in order.
    void compose(unsigned char* buffer, U4& offset) const override;
    U4 getLength() const override;
    U4 headerLength() const override { return kHeaderLength; }
    U2 getCodePoint() const override { return codePoint_.get(); }
    DsItem* findCodePoint(U2 codePoint) override;
    DsItem* locateCodePoint(U2 codePoint) override;
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmCompound>(*this); }

    // The DDM factory: the empty object registered for the code point at
    // offset + 2 (a DdmUnknownObject, logged, when none is registered).
    std::unique_ptr<DsItem> createSubDsItem(const unsigned char* buffer, U4 size, U4 offset) override;

protected:
    // Reply decomposition: the header, then the children over the content
    // length it gives.
    void decomposeReply(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context);

private:
    DsU2Item codePoint_;
};

// A received compound: decomposes as LL, code point, children.
class DdmReplyCompound : public DdmCompound {
public:
    using DdmCompound::DdmCompound;
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override { decomposeReply(buffer, size, offset, context); }
    // Received objects are not sent.
    void compose(unsigned char* buffer, U4& offset) const override { DsItem::compose(buffer, offset); }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmReplyCompound>(*this); }
};

}  // namespace hlx::ddm
