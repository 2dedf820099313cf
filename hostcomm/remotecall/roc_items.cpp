/*
 * Turns remote object call datastreams into object trees and back. Received bytes enter at
 * RocEnvelope::decompose; each compound asks createSubDsItem for an empty object that fits the
 * next code point and lets that object read itself, with one shared offset moving through the
 * buffer. Sending runs the other way: a compound writes its header at the offset, then its
 * children follow. The compose side does not check bounds, so the buffer must have room for
 * getLength() bytes, while the decompose side checks that bytes are there before it reads them.
 */
#include "remotecall/roc_items.h"

#include <cstdio>

#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "ddm/codec/ds_bounds.h"

namespace hlx::roc {

using ddm::readU2;
using ddm::readU4;
using ddm::refuseMalformed;
using ddm::requireBytes;
using ddm::writeU2;
using ddm::writeU4;

namespace {

std::string codePointText(U2 codePoint) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(codePoint));
    return text;
}

void putBytes(unsigned char* buffer, U4& offset, const std::string& data) {
    std::copy(data.begin(), data.end(), buffer + offset);
    offset += static_cast<U4>(data.size());
}

// Reads a 2-byte length field that counts `header` bytes of its own object
// too, checked against the bytes there; returns the end of the object.
U4 objectEnd(const char* what, const unsigned char* buffer, U4 size, U4 start, U4 header) {
    // The header is checked first because the length field is part of it. A length of 20 at start
    // 4 gives the end 24. A length below the header is refused, since the callers step over the
    // header and then compute end - offset, which would wrap around in unsigned arithmetic.
    requireBytes(what, size, start, header);
    const U4 length = readU2(buffer + start);
    if (length < header) refuseMalformed(what, length, header);
    requireBytes(what, size, start, length);
    return start + length;
}

}  // namespace

// ---- the factory -------------------------------------------------------------

std::unique_ptr<DsItem> RocCompoundDsItem::createSubDsItem(const unsigned char* buffer, U4 size, U4 offset) {
    // Only looks ahead: the offset stays at the child's start, because the child's own decompose
    // counts from there. Children that begin with a length need 4 bytes here, plain items 2.
    const U4 at = offset + childCodePointOffset();
    requireBytes("remote object call item", size, offset, childCodePointOffset() + 2);
    const U2 codePoint = readU2(buffer + at);
    switch (codePoint) {
        case kRequestObject:
        case kReplyObject:
        case kRequestBody:
        case kReplyBody: return std::make_unique<RocObject>(codePoint);
        case kFailureItem: return std::make_unique<RocFailureItem>();
        case kNameItem:
        case kCharItem:
        case kDataItem:
        case kDescriptorItem: return std::make_unique<RocBytesItem>(codePoint);
        case kDoneItem:
        case kIntegerItem:
        case kCcsidItem: return std::make_unique<RocValueItem>(codePoint);
        case kMessageItem: return std::make_unique<RocMessageItem>();
        default:
            HLX_RAISE(RocUnKnownCP(diag::messageText(msg::kRocUnknownCodePoint, {codePointText(codePoint)}), 0));
    }
}

// ---- envelope and objects ------------------------------------------------------

void RocEnvelope::compose(unsigned char* buffer, U4& offset) const {
    // The length field has 2 bytes and counts the header and all children, so the composed tree
    // must not exceed 65535 bytes.
    writeU2(buffer + offset, static_cast<U2>(getLength()));
    writeU2(buffer + offset + 2, kMarker);
    offset += headerLength();
    CompoundDsItem::compose(buffer, offset);
}

void RocEnvelope::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) {
    const U4 end = objectEnd("remote object call envelope", buffer, size, offset, headerLength());
    offset += headerLength();
    // Passing end instead of size keeps the children inside the envelope even when the buffer
    // holds more bytes behind it.
    decomposeChildren(buffer, end, offset, end - offset, context);
}

void RocObject::compose(unsigned char* buffer, U4& offset) const {
    writeU2(buffer + offset, static_cast<U2>(getLength()));
    writeU2(buffer + offset + 2, codePoint_);
    writeU2(buffer + offset + 4, correlation_);
    offset += headerLength();
    CompoundDsItem::compose(buffer, offset);
}

void RocObject::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) {
    const U4 end = objectEnd("remote object call object", buffer, size, offset, headerLength());
    correlation_ = readU2(buffer + offset + 4);
    offset += headerLength();
    // The code point was set by the factory from these same bytes, so it is not read again; it
    // decides between a list of children and the single item of a 0x0005.
    if (codePoint_ != kReplyBody) {
        decomposeChildren(buffer, end, offset, end - offset, context);
        return;
    }
    // Exactly one child item, within the object.
    ddm::DecodeNesting nesting(context);
    std::unique_ptr<DsItem> child = createSubDsItem(buffer, end, offset);
    const U4 before = offset;
    child->decompose(buffer, end, offset, context);
    // An item that did not advance or that ran past the object is refused; before is kept because
    // the child moves the shared offset.
    if (offset <= before || offset > end) refuseMalformed("remote object call reply body", end - before, offset - before);
    add(std::move(child));
    // Bytes left between the child and the announced end are skipped: with the end at 40 and a
    // child that stopped at 36, reading goes on at 40.
    offset = end;
}

DsItem* RocObject::findCodePoint(U2 codePoint) {
    return codePoint == codePoint_ ? this : CompoundDsItem::findCodePoint(codePoint);
}

// ---- items -------------------------------------------------------------------------

void RocFailureItem::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) {
    // This item has no length of its own, only a count, so its children are checked against the
    // end of the enclosing object.
    requireBytes("remote object call failure item", size, offset, headerLength());
    returnCode_ = readU4(buffer + offset + 2);
    const U2 count = readU2(buffer + offset + 6);
    offset += headerLength();
    // The factory can return another 0x4001 here, so this method can recurse; the guard on the
    // shared context lasts until this level returns.
    ddm::DecodeNesting nesting(context);
    for (U2 i = 0; i < count; ++i) {
        std::unique_ptr<DsItem> item = createSubDsItem(buffer, size, offset);
        const U4 before = offset;
        item->decompose(buffer, size, offset, context);
        if (offset <= before) refuseMalformed("remote object call failure item", size - before, 1);
        add(std::move(item));
    }
}

DsItem* RocFailureItem::findCodePoint(U2 codePoint) {
    return codePoint == kFailureItem ? this : CompoundDsItem::findCodePoint(codePoint);
}

// Each word takes two bytes, high byte first: {0, 10, 1} becomes 00 00 00 0A 00 01.
std::unique_ptr<RocBytesItem> RocBytesItem::ofWords(U2 codePoint, const std::vector<U2>& words) {
    std::string data(2 * words.size(), '\0');
    for (std::size_t i = 0; i < words.size(); ++i)
        writeU2(reinterpret_cast<unsigned char*>(data.data()) + 2 * i, words[i]);
    return std::make_unique<RocBytesItem>(codePoint, std::move(data));
}

// Unlike the length of an object, this one leaves out the 4 bytes before the data: an empty 0x4002
// item is 40 02 00 00.
void RocBytesItem::compose(unsigned char* buffer, U4& offset) const {
    writeU2(buffer + offset, codePoint_);
    writeU2(buffer + offset + 2, static_cast<U2>(data_.size()));
    offset += 4;
    putBytes(buffer, offset, data_);
}

void RocBytesItem::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext&) {
    requireBytes("remote object call data item", size, offset, 4);
    const U4 length = readU2(buffer + offset + 2);
    requireBytes("remote object call data item", size, offset + 4, length);
    data_.assign(reinterpret_cast<const char*>(buffer) + offset + 4, length);
    offset += 4 + length;
}

// The code point selects the layout, and length_ records how many bytes it took; it is 0 until an
// item has been decoded.
void RocValueItem::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext&) {
    const char* what = "remote object call value item";
    switch (codePoint_) {
        case kIntegerItem: {
            requireBytes(what, size, offset, 4);
            const U2 width = readU2(buffer + offset + 2);
            // The width is checked before it is used, so that the selection below has just these
            // three cases. For example 40 03 00 02 01 F4 gives the value 500 and the length 6.
            if (width != 1 && width != 2 && width != 4) refuseMalformed(what, width, 4);
            requireBytes(what, size, offset + 4, width);
            const unsigned char* p = buffer + offset + 4;
            value_ = width == 1 ? p[0] : width == 2 ? readU2(p) : readU4(p);
            length_ = 4 + width;
            break;
        }
        case kCcsidItem:
            requireBytes(what, size, offset, 8);
            // The 2-byte value at +2 is passed over; the CCSID follows it at +4.
            value_ = readU4(buffer + offset + 4);
            length_ = 8;
            break;
        default:
            requireBytes(what, size, offset, 4);
            value_ = readU2(buffer + offset + 2);
            length_ = 4;
    }
    offset += length_;
}

void RocMessageItem::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext&) {
    const char* what = "remote object call message item";
    requireBytes(what, size, offset, 4);
    const U4 length = readU2(buffer + offset + 2);
    requireBytes(what, size, offset + 4, length);
    // The fields in order, each within the item.
    const U4 end = offset + 4 + length;
    // at walks through the fields and moves with each take or word, so the calls below must stay
    // in the order of the fields. The fixed parts and the two length words need 35 bytes in total.
    U4 at = offset + 4;
    auto take = [&](U4 count) {
        requireBytes(what, end, at, count);
        std::string bytes(reinterpret_cast<const char*>(buffer) + at, count);
        at += count;
        return bytes;
    };
    auto word = [&] {
        requireBytes(what, end, at, 2);
        const U2 value = readU2(buffer + at);
        at += 2;
        return value;
    };
    message_.id = take(7);
    message_.type = take(2);
    message_.severity = word();
    take(20);  // message file and library
    // word() runs first, as the argument, and leaves at on the first byte of the text whose length
    // it read.
    message_.replacement = take(word());
    message_.text = take(word());
    length_ = 4 + length;
    // The next item starts after the announced length, even if bytes remain behind the message
    // text.
    offset = end;
}

}  // namespace hlx::roc
