#pragma once
// Value items that occur only in replies.
#include <array>
#include <string>

#include "ddm/codec/ds_byte_items.h"

namespace hlx::ddm {

// 0xD116 host message text: a 2-byte length, then that many bytes of text. The
// item reads its own length and ignores the one its scalar offers.
class DsVaryingTextItem : public DsCharItem {
public:
    void decomposeValue(const unsigned char* buffer, U4 size, U4& offset, U4 length, DecodeContext& context) override;
    void compose(unsigned char* buffer, U4& offset) const override { DsItem::compose(buffer, offset); }
    U4 getLength() const override { return 2 + DsCharItem::getLength(); }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DsVaryingTextItem>(*this); }
};

// 0xD402 I/O feedback: the first 25 bytes go to a fixed block and any bytes
// beyond them to a byte string (the file-dependent part).
class DsIoFeedbackItem : public DsItem {
public:
    static constexpr U4 kFixedLength = 25;

    void decomposeValue(const unsigned char* buffer, U4 size, U4& offset, U4 length, DecodeContext& context) override;
    U4 getLength() const override { return fixedCount_ + static_cast<U4>(rest_.size()); }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DsIoFeedbackItem>(*this); }

    // The fixed block (zero-filled past fixedCount()).
    const std::array<unsigned char, kFixedLength>& fixed() const { return fixed_; }
    U4 fixedCount() const { return fixedCount_; }
    const std::string& rest() const { return rest_; }

private:
    std::array<unsigned char, kFixedLength> fixed_{};
    U4 fixedCount_ = 0;
    std::string rest_;
};

// 0xD404 open feedback: a fixed block of 94 bytes; a shorter value is
// malformed.
class DsOpenFeedbackItem : public DsItem {
public:
    static constexpr U4 kLength = 94;

    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 getLength() const override { return kLength; }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DsOpenFeedbackItem>(*this); }

    const std::array<unsigned char, kLength>& block() const { return block_; }

private:
    std::array<unsigned char, kLength> block_{};
};

}  // namespace hlx::ddm
