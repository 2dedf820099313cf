#pragma once
// Leaf items of variable length: character data and uninterpreted bytes. The
// enclosing object gives the length when receiving (decomposeValue); plain
// decompose is not supported, since these items carry no length of their own.
#include <string>
#include <string_view>

#include "ddm/codec/ds_item.h"

namespace hlx::ddm {

// `count` bytes at `data` as a string; empty when count is 0 (data may then
// be null).
inline std::string bytesOf(const void* data, U4 count) {
    return count == 0 ? std::string() : std::string(static_cast<const char*>(data), count);
}

// Exactly the stored bytes of character data: no terminator, no padding.
class DsCharItem : public DsItem {
public:
    DsCharItem() = default;
    explicit DsCharItem(std::string_view text) : text_(text) {}
    // Bytes with an explicit count, embedded zero bytes kept.
    DsCharItem(const void* data, U4 count) : text_(bytesOf(data, count)) {}

    void compose(unsigned char* buffer, U4& offset) const override;
    // Takes exactly `length` bytes (embedded blanks kept).
    void decomposeValue(const unsigned char* buffer, U4 size, U4& offset, U4 length, DecodeContext& context) override;
    U4 getLength() const override { return static_cast<U4>(text_.size()); }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DsCharItem>(*this); }

    const std::string& text() const { return text_; }
    void setText(std::string_view text) { text_ = text; }
    // Converts the text in place from `ccsid` to the workstation code page.
    void convertToWorkstation(U2 ccsid, const DsTextConverter& converter);

private:
    std::string text_;
};

// Exactly the stored uninterpreted bytes.
class DsRawItem : public DsItem {
public:
    DsRawItem() = default;
    DsRawItem(const void* data, U4 count) : bytes_(bytesOf(data, count)) {}
    explicit DsRawItem(std::string bytes) : bytes_(std::move(bytes)) {}

    void compose(unsigned char* buffer, U4& offset) const override;
    void decomposeValue(const unsigned char* buffer, U4 size, U4& offset, U4 length, DecodeContext& context) override;
    U4 getLength() const override { return static_cast<U4>(bytes_.size()); }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DsRawItem>(*this); }

    const std::string& bytes() const { return bytes_; }
    void append(const unsigned char* data, U4 count) { bytes_.append(reinterpret_cast<const char*>(data), count); }

private:
    std::string bytes_;
};

}  // namespace hlx::ddm
