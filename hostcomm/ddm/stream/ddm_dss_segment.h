#pragma once
// DdmDssSegment: one continuation segment of a DSS longer than 0x7FFF bytes.
// Wire form: LL (2; high bit 0x8000 = more segments follow; low 15 bits =
// 2 + data length), then the data.
#include <string>

#include "ddm/codec/ds_byte_items.h"
#include "ddm/codec/ds_item.h"

namespace hlx::ddm {

class DdmDssSegment : public DsItem {
public:
    static constexpr U4 kHeaderLength = 2;
    static constexpr U2 kMoreFollows = 0x8000;
    // Most data bytes one segment carries.
    static constexpr U4 kMaxData = 0x7FFF - kHeaderLength;

    // An empty segment to receive into.
    DdmDssSegment() = default;
    // A segment to send. REQUIRES: count <= kMaxData.
    DdmDssSegment(const unsigned char* bytes, U4 count, bool moreFollows = false)
        : data_(bytesOf(bytes, count)), moreFollows_(moreFollows) {}

    void compose(unsigned char* buffer, U4& offset) const override;
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 getLength() const override { return kHeaderLength + static_cast<U4>(data_.size()); }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmDssSegment>(*this); }

    const std::string& data() const { return data_; }
    bool moreFollows() const { return moreFollows_; }

private:
    std::string data_;
    bool moreFollows_ = false;
};

}  // namespace hlx::ddm
