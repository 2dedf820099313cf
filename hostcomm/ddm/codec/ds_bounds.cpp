/*
 * Turns a failed length check into an exception that carries the received and needed byte counts
 * both in its text and as numbers.
 */
#include "ddm/codec/ds_bounds.h"

namespace hlx::ddm {

DdmMalformedObject::DdmMalformedObject(const std::string& what, U4 received, U4 needed)
    : WvccCommException("Malformed " + what + ": " + std::to_string(received) + " bytes received, " +
                            std::to_string(needed) + " needed",
                        kErrorId),
      received_(received),
      needed_(needed) {}

// Shared by requireBytes and by decoders that detect a bad length themselves.
void refuseMalformed(const char* what, U4 received, U4 needed) {
    HLX_RAISE(DdmMalformedObject(what, received, needed));
}

}  // namespace hlx::ddm
