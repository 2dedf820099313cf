/*
 * Wraps single integers and flags as DsItems, so that an enclosing object can compose, measure and
 * clone them like its other children. Each class's getLength is a constant that must equal what
 * its compose and decompose add to offset. None overrides decomposeValue, so a length offered by
 * the enclosing object is ignored and the base forwards to decompose.
 */
#pragma once
// Fixed-width leaf items: no code point, no header; the enclosing object
// frames them. Integers are big-endian on the wire.
#include "ddm/codec/ds_item.h"

namespace hlx::ddm {

// One unsigned byte, carried unchanged.
class DsU1Item : public DsItem {
public:
    explicit DsU1Item(U1 value = 0) : value_(value) {}
    void compose(unsigned char* buffer, U4& offset) const override;
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 getLength() const override { return 1; }
    // Names the concrete class, so a copy made through a DsItem pointer keeps its type and value.
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DsU1Item>(*this); }

    U1 get() const { return value_; }
    void set(U1 value) { value_ = value; }

private:
    U1 value_;
};

// One byte: 0xF1 true, 0xF0 false; every byte other than 0xF0 reads as true.
class DsBoolItem : public DsItem {
public:
    static constexpr unsigned char kTrue = 0xF1;
    static constexpr unsigned char kFalse = 0xF0;

    // A default-constructed item composes as kFalse.
    explicit DsBoolItem(bool value = false) : value_(value) {}
    void compose(unsigned char* buffer, U4& offset) const override;
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 getLength() const override { return 1; }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DsBoolItem>(*this); }

    bool get() const { return value_; }
    void set(bool value) { value_ = value; }

private:
    // Holds the truth value only; the received byte is not kept.
    bool value_;
};

// A two-byte value that can also be used as a set of flag bits.
class DsU2Item : public DsItem {
public:
    explicit DsU2Item(U2 value = 0) : value_(value) {}
    void compose(unsigned char* buffer, U4& offset) const override;
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 getLength() const override { return 2; }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DsU2Item>(*this); }

    U2 get() const { return value_; }
    void set(U2 value) { value_ = value; }
    // Takes over the value only; the two items stay independent afterwards.
    void copy(const DsU2Item& other) { value_ = other.value_; }
    // Keeps only the bits in mask. To clear 0x0010, pass its complement: 0x0053 with mask 0xFFEF
    // becomes 0x0043.
    DsU2Item& operator&=(U2 mask) {
        value_ &= mask;
        return *this;
    }
    // Sets the bits in mask and leaves the others: 0x0041 with mask 0x0002 becomes 0x0043.
    DsU2Item& operator|=(U2 mask) {
        value_ |= mask;
        return *this;
    }
    // True when value & mask is non-zero.
    bool test(U2 mask) const { return (value_ & mask) != 0; }
    // Unlike operator|=, leaves the item unchanged and returns the combined value.
    U2 orWith(U2 mask) const { return value_ | mask; }

private:
    U2 value_;
};

// A four-byte value covering the whole U4 range.
class DsU4Item : public DsItem {
public:
    explicit DsU4Item(U4 value = 0) : value_(value) {}
    void compose(unsigned char* buffer, U4& offset) const override;
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    U4 getLength() const override { return 4; }
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DsU4Item>(*this); }

    U4 get() const { return value_; }
    void set(U4 value) { value_ = value; }

private:
    U4 value_;
};

}  // namespace hlx::ddm
