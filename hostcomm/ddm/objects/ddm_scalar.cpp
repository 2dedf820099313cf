/*
 * Writes, reads and copies a DDM object made of a header and at most one owned value. Composing
 * and measuring both take the length from the value itself, so the header and the bytes after it
 * agree. Decomposing lets the header set the limit, hands the value that range and then moves on
 * to its end. The typed getters test the value's real class and fall back to 0 or empty text.
 */
#include "ddm/objects/ddm_scalar.h"

#include <string>

#include "ddm/codec/ds_bounds.h"
#include "ddm/codec/ds_byte_items.h"
#include "ddm/objects/ddm_object_header.h"

namespace hlx::ddm {

namespace {
U4 valueLength(const std::unique_ptr<DsItem>& value) { return value ? value->getLength() : 0; }
}  // namespace

DdmScalar::DdmScalar(U2 codePoint, std::unique_ptr<DsItem> value)
    : codePoint_(codePoint), value_(std::move(value)) {}

// The value is cloned because the unique_ptr cannot be shared: each copy owns its own value, and
// clone() relies on this constructor.
DdmScalar::DdmScalar(const DdmScalar& other)
    : DsItem(other),
      codePoint_(other.codePoint_),
      value_(other.value_ ? other.value_->clone() : nullptr),
      receivedValueLength_(other.receivedValueLength_) {}

U4 DdmScalar::getLength() const { return objectLength(valueLength(value_)); }

void DdmScalar::compose(unsigned char* buffer, U4& offset) const {
    composeObjectHeader(buffer, offset, codePoint_.get(), valueLength(value_));
    if (value_) value_->compose(buffer, offset);
}

void DdmScalar::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) {
    const std::string what = "DdmScalar " + std::to_string(codePoint_.get());
    const U4 valueLen = decomposeObjectHeader(what.c_str(), buffer, size, offset);
    // The offset now stands behind the header. With a value starting at 24 and a length of 2, end
    // is 26, and the next object is read from there even if the value took fewer bytes.
    const U4 end = offset + valueLen;
    receivedValueLength_ = valueLen;
    if (value_) value_->decomposeValue(buffer, end, offset, valueLen, context);
    offset = end;
}

U1 DdmScalar::asU1() const {
    if (auto* u1 = dynamic_cast<const DsU1Item*>(value_.get())) return u1->get();
    if (auto* b = dynamic_cast<const DsBoolItem*>(value_.get())) return b->get() ? 1 : 0;
    return 0;
}

U2 DdmScalar::asU2() const {
    auto* u2 = dynamic_cast<const DsU2Item*>(value_.get());
    return u2 != nullptr ? u2->get() : 0;
}

U4 DdmScalar::asU4() const {
    auto* u4 = dynamic_cast<const DsU4Item*>(value_.get());
    return u4 != nullptr ? u4->get() : 0;
}

std::string DdmScalar::text() const {
    if (auto* c = dynamic_cast<const DsCharItem*>(value_.get())) return c->text();
    if (auto* r = dynamic_cast<const DsRawItem*>(value_.get())) return r->bytes();
    return {};
}

}  // namespace hlx::ddm
