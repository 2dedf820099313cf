#pragma once
// DdmDss: one data stream structure. Wire form: LL (2, high bit 0x8000 when
// the content continues in segments), 0xD0, format (1), correlation
// identifier (2), then the DDM objects.
//
// Format: low two bits the type (1 request, 2 reply, 3 object); 0x40 another
// DSS follows in the chain; 0x10 the next DSS carries the same correlation
// identifier.
#include <string>

#include "ddm/codec/compound_ds_item.h"
#include "ddm/codec/ds_int_items.h"
#include "ddm/stream/dss_correlation.h"

namespace hlx::ddm {

class DdmDssSegment;

class DdmDss : public CompoundDsItem {
public:
    static constexpr U4 kHeaderLength = 6;
    static constexpr U1 kDssId = 0xD0;
    static constexpr U1 kTypeRequest = 0x01;
    static constexpr U1 kTypeReply = 0x02;
    static constexpr U1 kTypeObject = 0x03;
    static constexpr U1 kChained = 0x40;
    static constexpr U1 kSameCorrelator = 0x10;
    static constexpr U2 kContinued = 0x8000;
    static constexpr U2 kMaxCorrelation = DssCorrelation::kMaxCorrelation;

    // A DSS to send, of type `type` (request or object). Without
    // `sameCorrelation` the correlation counter steps (1, 2, ..., 32766, then
    // 0) and the DSS takes its new value; with it, the DSS takes the
    // counter's current value.
    DdmDss(DssCorrelation& correlation, bool sameCorrelation, U1 type = kTypeRequest);

    // An empty DSS to decompose a received one into; the counter is untouched.
    static std::unique_ptr<DdmDss> forReceiving();

    DdmDss(const DdmDss& other) = default;
    DdmDss& operator=(const DdmDss&) = delete;

    // Appends a DDM object; the DSS owns it.
    void add(std::unique_ptr<DsItem> child) { addChild(std::move(child)); }

    void compose(unsigned char* buffer, U4& offset) const override;
    // Reads the header and, unless the content is continued, the DDM objects
    // of LL - 6 bytes. A continued DSS keeps its LL - 6 content bytes raw; the
    // objects are built by completeContinuation once every segment arrived.
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 headerLength() const override { return kHeaderLength; }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmDss>(*this); }
    std::unique_ptr<DsItem> createSubDsItem(const unsigned char* buffer, U4 size, U4 offset) override;

    virtual bool isReply() const { return type() == kTypeReply; }
    virtual bool isRequest() const { return type() == kTypeRequest; }
    virtual bool isObject() const { return type() == kTypeObject; }

    bool isChained() const { return (format_.get() & kChained) != 0; }
    void setChained() { format_.set(format_.get() | kChained); }
    void setSameCorrelator() { format_.set(format_.get() | kSameCorrelator); }
    bool hasContinuation() const { return continued_; }
    U2 getCorrelation() const { return correlation_.get(); }
    U1 format() const { return format_.get(); }

    // Continued DSS: appends a received segment's bytes to the raw content.
    void appendSegment(const DdmDssSegment& segment);
    // Continued DSS: builds the DDM objects from the whole raw content.
    void completeContinuation(DecodeContext& context);

private:
    DdmDss() = default;
    U1 type() const { return format_.get() & 0x03; }

    DsU2Item length_;
    DsU1Item id_{kDssId};
    bool continued_ = false;
    std::string rawContent_;
    DsU1Item format_;
    DsU2Item correlation_;
};

}  // namespace hlx::ddm
