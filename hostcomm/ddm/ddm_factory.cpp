/*
 * Chooses an empty object for received DDM data by its code point and logs the code points it does
 * not know.
 */
#include "ddm/ddm_factory.h"

#include <string>

#include "ddm/ddm_unknown_object.h"
#include "ddm/ds_bounds.h"
#include "diag/error_log.h"

namespace hlx::ddm {

std::unique_ptr<DsItem> createRegisteredObject(U2) { return nullptr; }

std::unique_ptr<DsItem> createDdmObject(const unsigned char* buffer, U4 size, U4 offset) {
    requireBytes("DDM object header", size, offset, 4);
    // Header bytes 00 06 11 49 give 0x1149, logged in decimal as 4425. Offset is a copy, so the
    // caller's position stays at the header.
    const U2 codePoint = readU2(buffer + offset + 2);
    if (auto object = createRegisteredObject(codePoint)) return object;
    constexpr int kUnknownCodePoint = 132;
    diag::errorLog().logMessage(kUnknownCodePoint, {std::to_string(codePoint)});
    return std::make_unique<DdmUnknownObject>();
}

}  // namespace hlx::ddm
