/*
 * Composes, measures, searches and copies an ordered list of owned children, and builds that list
 * from received bytes. Decoding alternates between createSubDsItem, which picks an empty child,
 * and that child's decompose, which advances the shared offset. A child that is itself a compound
 * can come back through decomposeChildren, with the depth counted in the shared context.
 */
#include "ddm/codec/compound_ds_item.h"

#include "ddm/codec/ds_bounds.h"

namespace hlx::ddm {

// The check precedes the increment because a constructor that throws runs no destructor, so
// nothing would undo the count. With maxNesting 64, a level entered at nesting 63 is accepted and
// one at 64 is refused.
DecodeNesting::DecodeNesting(DecodeContext& context) : nesting_(context.nesting) {
    if (nesting_ >= context.maxNesting) refuseMalformed("nesting of compound objects", 0, 0);
    ++nesting_;
}

CompoundDsItem::CompoundDsItem(const CompoundDsItem& other) : DsItem(other) {
    children_.reserve(other.children_.size());
    for (const auto& c : other.children_) {
        // A child whose clone is null, as the base DsItem's is, is left out, so the copy can hold
        // fewer children.
        if (auto copy = c->clone()) children_.push_back(std::move(copy));
    }
}

void CompoundDsItem::compose(unsigned char* buffer, U4& offset) const {
    for (const auto& c : children_) c->compose(buffer, offset);
}

U4 CompoundDsItem::childrenLength() const {
    U4 sum = 0;
    for (const auto& c : children_) sum += c->getLength();
    return sum;
}

U4 CompoundDsItem::getLength() const { return headerLength() + childrenLength(); }

DsItem* CompoundDsItem::findCodePoint(U2 codePoint) {
    for (const auto& c : children_) {
        if (DsItem* hit = c->findCodePoint(codePoint)) return hit;
    }
    return nullptr;
}

DsItem* CompoundDsItem::locateCodePoint(U2 codePoint) {
    for (const auto& c : children_) {
        if (DsItem* hit = c->locateCodePoint(codePoint)) return hit;
    }
    return nullptr;
}

std::unique_ptr<DsItem> CompoundDsItem::createSubDsItem(const unsigned char*, U4, U4) { return nullptr; }

void CompoundDsItem::addChild(std::unique_ptr<DsItem> child) {
    if (child) children_.push_back(std::move(child));
}

void CompoundDsItem::decomposeChildren(const unsigned char* buffer, U4 size, U4& offset, U4 total, DecodeContext& context) {
    requireBytes("compound object", size, offset, total);
    // Lowers the depth again on every exit, including a refusal thrown from a child.
    DecodeNesting guard(context);
    const U4 start = offset;
    const U4 end = start + total;
    U4 consumed = 1;  // a total of 0 or 1 holds no child
    while (consumed < total) {
        std::unique_ptr<DsItem> sub = createSubDsItem(buffer, end, offset);
        if (!sub) refuseMalformed("compound object child", end - offset, 0);
        const U4 before = offset;
        // The limit passed is end, not size, so a child cannot claim bytes of whatever follows
        // this compound.
        sub->decompose(buffer, end, offset, context);
        // A child that consumed nothing, such as one with the logging base decompose, would keep
        // this loop running forever.
        if (offset <= before || offset > end) refuseMalformed("compound object child", end - before, offset - before);
        addChild(std::move(sub));
        // With a total of 10 and children of 6 and 4 bytes, consumed goes 1, 6, 10 and the loop
        // ends.
        consumed = offset - start;
    }
    // Matters for a total of 1, where the loop is skipped and offset would stay before that byte.
    offset = end;
}

}  // namespace hlx::ddm
