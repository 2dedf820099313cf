#pragma once
// The DDM factory: the empty object registered for a received code point.
#include <memory>

#include "ddm/codec/ds_item.h"

namespace hlx::ddm {

// The empty object for the DDM object starting at buffer + offset (its code
// point sits after its 2-byte LL); consumes nothing. An unknown code point
// yields a DdmUnknownObject that names it (reported by the reply's effects).
// Fewer than 4 bytes left is a malformed object.
std::unique_ptr<DsItem> createDdmObject(const unsigned char* buffer, U4 size, U4 offset);

// The empty object registered for `codePoint`; null when none is.
std::unique_ptr<DsItem> createRegisteredObject(U2 codePoint);

}  // namespace hlx::ddm
