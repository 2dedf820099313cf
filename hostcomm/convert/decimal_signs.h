#pragma once
// Sign conventions of zoned and packed decimal fields: the host's (zone 0xF,
// signs 0xA-0xF) and the workstation's (zone 0x3, negative zone 0x7; packed
// positive 0xC). Each converts a field in place; a sign it does not accept
// logs message 102 with the offending byte and raises DdmInvalidSignZone
// (102), leaving that byte unchanged. A field of length 0 is left alone.
#include <cstddef>

namespace hlx {

void zonedToWorkstation(unsigned char* field, std::size_t length);
void zonedToHost(unsigned char* field, std::size_t length);  // never fails
void packedToWorkstation(unsigned char* field, std::size_t length);
void packedToHost(unsigned char* field, std::size_t length);

}  // namespace hlx
