#pragma once
// The header every DDM object starts with: LL (2), code point (2); for an
// object whose content and plain header exceed 0x7FFF bytes, LL is 0x8008
// (the high bit, then the header's length of 8) and a 4-byte extended length
// with the content's length follows. Scalars and compounds are written and
// read through these alike.
#include "ddm/codec/ds_decode_context.h"
#include "ddm/codec/ds_types.h"

namespace hlx::ddm {

inline constexpr U4 kObjectHeaderLength = 4;
inline constexpr U4 kExtendedObjectHeaderLength = 8;
inline constexpr U2 kExtendedLengthFlag = 0x8000;
inline constexpr U4 kMaxPlainObjectLength = 0x7FFF;

// True when an object of `contentLength` content bytes needs the extended form.
inline bool needsExtendedLength(U4 contentLength) {
    return contentLength + kObjectHeaderLength > kMaxPlainObjectLength;
}

// The object's whole length: header and content.
inline U4 objectLength(U4 contentLength) {
    return contentLength + (needsExtendedLength(contentLength) ? kExtendedObjectHeaderLength : kObjectHeaderLength);
}

// Writes the header for `contentLength` content bytes and advances `offset`.
void composeObjectHeader(unsigned char* buffer, U4& offset, U2 codePoint, U4 contentLength);

// Reads a header at `offset` (its code point skipped: the factory made the
// object for it) and returns the content length; the content must lie within
// the `size` received bytes, else the object is refused as malformed. `what`
// names the object for the refusal.
U4 decomposeObjectHeader(const char* what, const unsigned char* buffer, U4 size, U4& offset);

}  // namespace hlx::ddm
