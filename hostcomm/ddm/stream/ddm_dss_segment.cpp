/*
 * Packs the more-segments flag and the length into one word ahead of the data, and on receipt
 * splits and checks that word before copying.
 */
#include "ddm/stream/ddm_dss_segment.h"

#include <cstring>

#include "ddm/codec/ds_bounds.h"

namespace hlx::ddm {

void DdmDssSegment::compose(unsigned char* buffer, U4& offset) const {
    // Ten data bytes with more to follow give 0x8000 | 12 = 0x800C.
    writeU2(buffer + offset, static_cast<U2>((moreFollows_ ? kMoreFollows : 0) | getLength()));
    offset += kHeaderLength;
    if (!data_.empty()) std::memcpy(buffer + offset, data_.data(), data_.size());
    offset += static_cast<U4>(data_.size());
}

void DdmDssSegment::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext&) {
    requireBytes("DdmDssSegment", size, offset, kHeaderLength);
    const U2 ll = readU2(buffer + offset);
    const U4 length = ll & static_cast<U2>(~kMoreFollows);
    // A length of 0 or 1 would wrap the data count below; 2 is accepted and gives empty data.
    if (length < kHeaderLength) refuseMalformed("DdmDssSegment", size - offset, kHeaderLength);
    requireBytes("DdmDssSegment", size, offset, length);
    moreFollows_ = (ll & kMoreFollows) != 0;
    data_.assign(reinterpret_cast<const char*>(buffer) + offset + kHeaderLength, length - kHeaderLength);
    offset += length;
}

}  // namespace hlx::ddm
