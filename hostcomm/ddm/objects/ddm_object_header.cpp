/*
 * Writes and reads the two header forms, choosing by content length when writing and by the high
 * bit of LL when reading. Both functions leave offset at the first content byte.
 */
#include "ddm/objects/ddm_object_header.h"

#include "ddm/codec/ds_bounds.h"
#include "ddm/codec/ds_int_items.h"

namespace hlx::ddm {

void composeObjectHeader(unsigned char* buffer, U4& offset, U2 codePoint, U4 contentLength) {
    const bool extended = needsExtendedLength(contentLength);
    // For 100 content bytes LL is 104. For 0x7FFC it would be 0x8000, which reads as the flag, so
    // the extended form starts there.
    DsU2Item(static_cast<U2>(extended ? (kExtendedLengthFlag | kExtendedObjectHeaderLength)
                                      : contentLength + kObjectHeaderLength))
        .compose(buffer, offset);
    DsU2Item(codePoint).compose(buffer, offset);
    if (extended) DsU4Item(contentLength).compose(buffer, offset);
}

U4 decomposeObjectHeader(const char* what, const unsigned char* buffer, U4 size, U4& offset) {
    requireBytes(what, size, offset, kObjectHeaderLength);
    const U4 start = offset;
    const U2 ll = readU2(buffer + offset);
    offset += kObjectHeaderLength;
    U4 contentLength = 0;
    if ((ll & kExtendedLengthFlag) != 0) {
        requireBytes(what, size, offset, 4);
        contentLength = readU4(buffer + offset);
        offset += 4;
    } else {
        // LL counts its own header; a value below 4 would wrap the unsigned subtraction into a
        // huge length.
        if (ll < kObjectHeaderLength) refuseMalformed(what, size - start, kObjectHeaderLength);
        contentLength = ll - kObjectHeaderLength;
    }
    requireBytes(what, size, offset, contentLength);
    return contentLength;
}

}  // namespace hlx::ddm
