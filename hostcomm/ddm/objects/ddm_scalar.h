#pragma once
// DdmScalar: a DDM object holding one leaf value. Wire form: LL (2), code
// point (2), [extended length (4)], value. A value longer than 0x7FFF - 4
// bytes is sent with LL 0x8008 and the value length in the extended length
// (ddm_object_header.h).
#include <memory>
#include <string>

#include "ddm/codec/ds_int_items.h"
#include "ddm/codec/ds_item.h"
#include "ddm/objects/ddm_object_header.h"

namespace hlx::ddm {

class DdmScalar : public DsItem {
public:
    static constexpr U4 kHeaderLength = 4;
    static constexpr U2 kExtendedFlag = kExtendedLengthFlag;

    // `value` may be null (an object without content).
    DdmScalar(U2 codePoint, std::unique_ptr<DsItem> value);
    DdmScalar(const DdmScalar& other);
    DdmScalar& operator=(const DdmScalar&) = delete;

    void compose(unsigned char* buffer, U4& offset) const override;
    // Reads LL and skips the code point; the value then reads the bytes the
    // LL (or the extended length) gives it and never more; bytes it leaves are
    // skipped.
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 getLength() const override;
    DsItem* findCodePoint(U2 codePoint) override { return codePoint == codePoint_.get() ? this : nullptr; }
    DsItem* locateCodePoint(U2 codePoint) override { return findCodePoint(codePoint); }
    U2 getCodePoint() const override { return codePoint_.get(); }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmScalar>(*this); }

    DsItem* value() const { return value_.get(); }

    // Value access; 0 or empty when the value is absent or of another kind.
    U1 asU1() const;  // DsU1Item or DsBoolItem (1 for true)
    U2 asU2() const;
    U4 asU4() const;
    std::string text() const;  // DsCharItem or DsRawItem bytes

protected:
    // The value's length as received: LL - 4, or the extended length.
    U4 receivedValueLength() const { return receivedValueLength_; }

private:
    DsU2Item codePoint_;
    std::unique_ptr<DsItem> value_;
    U4 receivedValueLength_ = 0;
};

}  // namespace hlx::ddm
