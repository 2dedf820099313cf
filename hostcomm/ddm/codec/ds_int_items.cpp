/*
 * Writes and reads fixed-width values at a moving offset. Each decompose checks the width first,
 * so a short buffer throws with value and offset untouched, while compose checks nothing and
 * relies on the caller's room.
 */
#include "ddm/codec/ds_int_items.h"

#include "ddm/codec/ds_bounds.h"

namespace hlx::ddm {

void DsU1Item::compose(unsigned char* buffer, U4& offset) const { buffer[offset++] = value_; }

void DsU1Item::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext&) {
    requireBytes("DsU1Item", size, offset, 1);
    value_ = buffer[offset++];
}

void DsBoolItem::compose(unsigned char* buffer, U4& offset) const { buffer[offset++] = value_ ? kTrue : kFalse; }

void DsBoolItem::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext&) {
    requireBytes("DsBoolItem", size, offset, 1);
    // A received 0x01 reads as true and is composed again as 0xF1, so a round trip need not
    // reproduce the byte.
    value_ = buffer[offset++] != kFalse;
}

void DsU2Item::compose(unsigned char* buffer, U4& offset) const {
    writeU2(buffer + offset, value_);
    offset += 2;
}

void DsU2Item::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext&) {
    requireBytes("DsU2Item", size, offset, 2);
    // Bytes 0x12 0x34 give 0x1234 whatever the machine's byte order, because readU2 shifts instead
    // of casting the pointer.
    value_ = readU2(buffer + offset);
    offset += 2;
}

void DsU4Item::compose(unsigned char* buffer, U4& offset) const {
    writeU4(buffer + offset, value_);
    offset += 4;
}

void DsU4Item::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext&) {
    requireBytes("DsU4Item", size, offset, 4);
    value_ = readU4(buffer + offset);
    offset += 4;
}

}  // namespace hlx::ddm
