/*
 * Writes a DSS as header and DDM objects, and reads the same form back with its lengths checked. A
 * continued DSS is read in stages: decompose keeps its content raw, appendSegment adds the bytes
 * of each segment, and completeContinuation parses the whole. That last call must therefore wait
 * for the final segment.
 */
#include "ddm/stream/ddm_dss.h"

#include "ddm/codec/ds_bounds.h"
#include "ddm/objects/ddm_factory.h"
#include "ddm/stream/ddm_dss_segment.h"

namespace hlx::ddm {

DdmDss::DdmDss(DssCorrelation& correlation, bool sameCorrelation, U1 type) : format_(type) {
    // step() advances the counter shared by the conversation's DSSs; current() leaves it alone, so
    // the DSS pairs with the one numbered just before.
    correlation_.set(sameCorrelation ? correlation.current() : correlation.step());
}

std::unique_ptr<DdmDss> DdmDss::forReceiving() { return std::unique_ptr<DdmDss>(new DdmDss()); }

void DdmDss::compose(unsigned char* buffer, U4& offset) const {
    // A DSS longer than 0x7FFF is sent in segments without its own LL.
    DsU2Item ll(static_cast<U2>(getLength() | (continued_ ? kContinued : 0)));
    ll.compose(buffer, offset);
    id_.compose(buffer, offset);
    format_.compose(buffer, offset);
    correlation_.compose(buffer, offset);
    CompoundDsItem::compose(buffer, offset);
}

void DdmDss::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) {
    requireBytes("DdmDss", size, offset, kHeaderLength);
    const U4 start = offset;
    length_.decompose(buffer, size, offset, context);
    if (length_.test(kContinued)) {
        continued_ = true;
        // With the flag removed, LL is a plain length: 0xFFFF becomes 0x7FFF.
        length_ &= static_cast<U2>(~kContinued);
    }
    const U4 ll = length_.get();
    // Must precede the unsigned subtractions of the header length below, which would wrap for an
    // LL of 0 to 5.
    if (ll < kHeaderLength) refuseMalformed("DdmDss", size - start, kHeaderLength);
    requireBytes("DdmDss", size, start, ll);
    id_.decompose(buffer, size, offset, context);
    if (id_.get() != kDssId) refuseMalformed("DdmDss without its 0xD0 identifier", size - start, ll);
    format_.decompose(buffer, size, offset, context);
    correlation_.decompose(buffer, size, offset, context);
    if (continued_) {
        // An object may run across a segment border, so nothing is parsed yet. An LL of 0x7FFF
        // leaves 32761 raw bytes here.
        rawContent_.assign(reinterpret_cast<const char*>(buffer) + offset, ll - kHeaderLength);
        offset = start + ll;
        return;
    }
    decomposeChildren(buffer, size, offset, ll - kHeaderLength, context);
}

std::unique_ptr<DsItem> DdmDss::createSubDsItem(const unsigned char* buffer, U4 size, U4 offset) {
    return createDdmObject(buffer, size, offset);
}

void DdmDss::appendSegment(const DdmDssSegment& segment) { rawContent_ += segment.data(); }

void DdmDss::completeContinuation(DecodeContext& context) {
    const auto* content = reinterpret_cast<const unsigned char*>(rawContent_.data());
    const U4 size = static_cast<U4>(rawContent_.size());
    // The raw content holds no DSS or segment headers, so parsing starts at 0 and covers all of
    // it.
    U4 offset = 0;
    decomposeChildren(content, size, offset, size, context);
}

}  // namespace hlx::ddm
