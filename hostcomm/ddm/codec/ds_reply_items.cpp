/*
 * Decodes reply values that differ in where their length comes from: a count on the wire, the
 * enclosing object, or a constant.
 */
#include "ddm/codec/ds_reply_items.h"

#include <algorithm>
#include <cstring>

#include "ddm/codec/ds_bounds.h"

namespace hlx::ddm {

void DsVaryingTextItem::decomposeValue(const unsigned char* buffer, U4 size, U4& offset, U4, DecodeContext& context) {
    requireBytes("DsVaryingTextItem", size, offset, 2);
    const U4 count = readU2(buffer + offset);
    offset += 2;
    // The count is checked against size here. Bytes 00 03 C1 C2 C3 store three bytes and advance
    // offset by 5 in all.
    DsCharItem::decomposeValue(buffer, size, offset, count, context);
}

void DsIoFeedbackItem::decomposeValue(const unsigned char* buffer, U4 size, U4& offset, U4 length, DecodeContext&) {
    requireBytes("DsIoFeedbackItem", size, offset, length);
    // Without this, a shorter value decoded into a used item would leave old bytes past
    // fixedCount_.
    fixed_.fill(0);
    fixedCount_ = std::min(length, kFixedLength);
    std::memcpy(fixed_.data(), buffer + offset, fixedCount_);
    // A length of 30 puts 25 bytes in fixed_ and 5 here; a length of 10 leaves this empty.
    rest_.assign(reinterpret_cast<const char*>(buffer) + offset + fixedCount_, length - fixedCount_);
    offset += length;
}

void DsOpenFeedbackItem::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext&) {
    requireBytes("DsOpenFeedbackItem", size, offset, kLength);
    std::memcpy(block_.data(), buffer + offset, kLength);
    offset += kLength;
}

}  // namespace hlx::ddm
