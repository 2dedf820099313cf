#pragma once
// The remote object call datastream of the host program FVDCROCW, built on
// the datastream object model. All integers are big-endian.
//
//   envelope  length (2, all of it), marker 0x0001 (2), top-level objects
//   0x0002, 0x0004 (sent), 0x0003 (received): length (2, with children),
//             code point (2), correlation (2), children up to the length;
//             the children of 0x0003 begin with a length (code point at +2)
//   0x0005    (received) the same header and exactly one child item
//   0x4000    code point, value (2)
//   0x4001    code point, return code (4), item count (2), the items
//   0x4002, 0x4005, 0x4008, 0x4009
//             code point, data length (2), data
//   0x4003    code point, size (2: 1, 2 or 4), value of that size
//   0x400A    code point, length (2), one host message
//   0x400B    code point, value (2), CCSID (4)
// Items begin with their code point. A request's 0x0004 object also holds
// plain 2- and 4-byte values without a code point (DsU2Item, DsU4Item).
#include <memory>
#include <string>
#include <vector>

#include "ddm/codec/compound_ds_item.h"
#include "ddm/codec/ds_item.h"
#include "hostconn/remote_command_datastream.h"

namespace hlx::roc {

using ddm::DecodeContext;
using ddm::DsItem;
using ddm::U2;
using ddm::U4;

inline constexpr U2 kRequestObject = 0x0002;
inline constexpr U2 kReplyObject = 0x0003;
inline constexpr U2 kRequestBody = 0x0004;
inline constexpr U2 kReplyBody = 0x0005;
inline constexpr U2 kDoneItem = 0x4000;
inline constexpr U2 kFailureItem = 0x4001;
inline constexpr U2 kNameItem = 0x4002;
inline constexpr U2 kIntegerItem = 0x4003;
inline constexpr U2 kCharItem = 0x4005;
inline constexpr U2 kDataItem = 0x4008;
inline constexpr U2 kDescriptorItem = 0x4009;
inline constexpr U2 kMessageItem = 0x400A;
inline constexpr U2 kCcsidItem = 0x400B;

// A compound whose received children are made by the factory of the
// datastream.
class RocCompoundDsItem : public ddm::CompoundDsItem {
public:
    RocCompoundDsItem() = default;
    RocCompoundDsItem(const RocCompoundDsItem&) = default;

    // The empty object for the code point of the child at buffer + offset
    // (read childCodePointOffset() bytes into the child). An unknown code
    // point raises RocUnKnownCP with the text of message 178.
    std::unique_ptr<DsItem> createSubDsItem(const unsigned char* buffer, U4 size, U4 offset) override;

    void add(std::unique_ptr<DsItem> child) { addChild(std::move(child)); }

protected:
    // Where a child's code point is: 0 for items, 2 for objects that begin
    // with their length.
    virtual U4 childCodePointOffset() const { return 0; }
};

class RocEnvelope : public RocCompoundDsItem {
public:
    static constexpr U2 kMarker = 0x0001;

    void compose(unsigned char* buffer, U4& offset) const override;
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 headerLength() const override { return 4; }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<RocEnvelope>(*this); }

protected:
    U4 childCodePointOffset() const override { return 2; }
};

// 0x0002, 0x0003, 0x0004 and 0x0005.
class RocObject : public RocCompoundDsItem {
public:
    explicit RocObject(U2 codePoint, U2 correlation = 0) : codePoint_(codePoint), correlation_(correlation) {}

    void compose(unsigned char* buffer, U4& offset) const override;
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 headerLength() const override { return 6; }
    U2 getCodePoint() const override { return codePoint_; }
    DsItem* findCodePoint(U2 codePoint) override;
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<RocObject>(*this); }

    U2 correlation() const { return correlation_; }

protected:
    U4 childCodePointOffset() const override { return codePoint_ == kReplyBody ? 0 : 2; }

private:
    U2 codePoint_;
    U2 correlation_;
};

// 0x4001: the host's failure report with its message items.
class RocFailureItem : public RocCompoundDsItem {
public:
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 headerLength() const override { return 8; }
    U2 getCodePoint() const override { return kFailureItem; }
    DsItem* findCodePoint(U2 codePoint) override;
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<RocFailureItem>(*this); }

    U4 returnCode() const { return returnCode_; }

private:
    U4 returnCode_ = 0;
};

// 0x4002, 0x4005, 0x4008, 0x4009: code point, data length (2), data.
class RocBytesItem : public DsItem {
public:
    explicit RocBytesItem(U2 codePoint, std::string data = {}) : codePoint_(codePoint), data_(std::move(data)) {}
    // 0x4009 from its 2-byte values.
    static std::unique_ptr<RocBytesItem> ofWords(U2 codePoint, const std::vector<U2>& words);

    void compose(unsigned char* buffer, U4& offset) const override;
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 getLength() const override { return 4 + static_cast<U4>(data_.size()); }
    U2 getCodePoint() const override { return codePoint_; }
    DsItem* findCodePoint(U2 codePoint) override { return codePoint == codePoint_ ? this : nullptr; }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<RocBytesItem>(*this); }

    const std::string& data() const { return data_; }

private:
    U2 codePoint_;
    std::string data_;
};

// 0x4000 (code point, 2-byte value), 0x4003 (code point, size, value) and
// 0x400B (code point, 2-byte value, 4-byte CCSID): received values.
class RocValueItem : public DsItem {
public:
    explicit RocValueItem(U2 codePoint) : codePoint_(codePoint) {}

    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 getLength() const override { return length_; }
    U2 getCodePoint() const override { return codePoint_; }
    DsItem* findCodePoint(U2 codePoint) override { return codePoint == codePoint_ ? this : nullptr; }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<RocValueItem>(*this); }

    // 0x4000 and 0x4003: the value; 0x400B: the 4-byte CCSID.
    U4 value() const { return value_; }

private:
    U2 codePoint_;
    U4 value_ = 0;
    U4 length_ = 0;
};

// 0x400A: one host message, its texts in the host CCSID.
class RocMessageItem : public DsItem {
public:
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 getLength() const override { return length_; }
    U2 getCodePoint() const override { return kMessageItem; }
    DsItem* findCodePoint(U2 codePoint) override { return codePoint == kMessageItem ? this : nullptr; }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<RocMessageItem>(*this); }

    const hostconn::HostMessageItem& message() const { return message_; }

private:
    hostconn::HostMessageItem message_;
    U4 length_ = 0;
};

}  // namespace hlx::roc
