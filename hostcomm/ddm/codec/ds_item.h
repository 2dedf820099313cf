#pragma once
// DsItem: the root of every object exchanged with a host server program. An
// object composes itself into a byte buffer, decomposes itself from received
// bytes, knows its wire length and copies itself. Compounds own their children.
//
// The base operations do no work: compose, decompose, getLength and clone log
// message 128 naming the operation and leave buffer and offset unchanged. A
// class that cannot be sent keeps the base compose; one that cannot be
// received keeps the base decompose.
#include <memory>

#include "ddm/codec/ds_decode_context.h"
#include "ddm/codec/ds_types.h"

namespace hlx::ddm {

class DsItem {
public:
    DsItem() = default;
    DsItem(const DsItem&) = default;
    DsItem& operator=(const DsItem&) = default;
    virtual ~DsItem() = default;

    // Writes the object at buffer + offset and advances offset by the bytes
    // written. REQUIRES: room for getLength() bytes at buffer + offset.
    virtual void compose(unsigned char* buffer, U4& offset) const;

    // Reads the object starting at buffer + offset and advances offset.
    // `size` is the number of received bytes in buffer (from buffer[0]);
    // nothing at or past buffer + size is read. A length that does not fit is
    // a malformed object, refused with DdmMalformedObject (ds_bounds.h).
    // Decoding yields values only: what the CCSID and nesting of the reply
    // are comes from `context`, and what the reply asks of the process (log
    // lines, the message handler) is left to the caller (reply_effects.h).
    virtual void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context);

    // Reads a value whose length the enclosing object knows. The default
    // ignores `length` and forwards to decompose.
    virtual void decomposeValue(const unsigned char* buffer, U4 size, U4& offset, U4 length, DecodeContext& context);

    // Number of bytes compose writes.
    virtual U4 getLength() const;

    // The object itself when its code point is `codePoint`, else the first
    // match of a depth-first search over the children in order; null when
    // absent. The pointer is borrowed from the tree.
    virtual DsItem* findCodePoint(U2 codePoint);
    // Same contract as findCodePoint.
    virtual DsItem* locateCodePoint(U2 codePoint);

    // The object's own code point; 0 for objects that have none.
    virtual U2 getCodePoint() const;

    // A new object of the same class with the same value (children cloned in
    // order); null from the base.
    virtual std::unique_ptr<DsItem> clone() const;
};

}  // namespace hlx::ddm
