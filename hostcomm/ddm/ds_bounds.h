#pragma once
// Bounds of received bytes. A received object whose lengths do not fit the
// bytes that arrived is malformed: it is logged (message 175) and refused with
// a WvccCommException, and nothing past the received length is read.
#include "ddm/ds_types.h"

namespace hlx::ddm {

// Logs and throws. `what` names the object ("DdmDss", "DdmScalar 0x1149", ...)
// for the exception text; `received` is the byte count available from the
// object's start, `needed` the count its lengths ask for.
[[noreturn]] void refuseMalformed(const char* what, U4 received, U4 needed);

// Throws through refuseMalformed unless `count` bytes are available at
// `offset` in a buffer of `size` received bytes.
inline void requireBytes(const char* what, U4 size, U4 offset, U4 count) {
    if (offset > size || size - offset < count) refuseMalformed(what, offset > size ? 0 : size - offset, count);
}

}  // namespace hlx::ddm
