#pragma once
// CompoundDsItem: an object that owns an ordered sequence of child objects and
// delegates to them. Deleting a compound deletes its children.
#include <cstddef>
#include <memory>
#include <vector>

#include "ddm/codec/ds_item.h"

namespace hlx::ddm {

class CompoundDsItem : public DsItem {
public:
    using Children = std::vector<std::unique_ptr<DsItem>>;

    CompoundDsItem() = default;
    // Clones every child in order.
    CompoundDsItem(const CompoundDsItem& other);
    CompoundDsItem& operator=(const CompoundDsItem&) = delete;

    // Writes the children in order (the concrete class writes its header first).
    void compose(unsigned char* buffer, U4& offset) const override;
    // The header length of the concrete class plus the children's lengths.
    U4 getLength() const override;
    DsItem* findCodePoint(U2 codePoint) override;
    DsItem* locateCodePoint(U2 codePoint) override;

    // The empty child object for the data that starts at buffer + offset,
    // without consuming anything; null from the base (no child can be built).
    virtual std::unique_ptr<DsItem> createSubDsItem(const unsigned char* buffer, U4 size, U4 offset);

    std::size_t count() const { return children_.size(); }
    const Children& children() const { return children_; }
    DsItem* child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

    // Header bytes of the concrete class (0 for a bare compound).
    virtual U4 headerLength() const { return 0; }

protected:
    // Appends a child; the compound owns it from now on.
    void addChild(std::unique_ptr<DsItem> child);

    // Builds children over `total` bytes starting at buffer + offset, each
    // created by createSubDsItem and decomposed in turn; afterwards offset is
    // at the end of the `total` bytes. A total of 0 or 1 yields no children.
    // Children never read past those bytes; a child that does not fit, or
    // one that cannot be built, makes the compound malformed.
    void decomposeChildren(const unsigned char* buffer, U4 size, U4& offset, U4 total, DecodeContext& context);

    // The children's bytes, without the header.
    U4 childrenLength() const;

private:
    Children children_;
};

}  // namespace hlx::ddm
