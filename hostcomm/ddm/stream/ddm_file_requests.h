#pragma once
// Request builders of the record-level file commands. Each creates one
// request DSS with a new correlation identifier (the blocked-records builder
// an object DSS with the preceding one's), the command with the file's
// declared name first, and appends it to `chain`. The declared name is copied.
#include "ddm/objects/ddm_parameters.h"
#include "ddm/stream/ddm_chain.h"

namespace hlx::ddm {

inline constexpr U4 kOptionByteCount = 4;
// Offset in the caller's file control block where the host's part starts.
inline constexpr U4 kHostFcbOffset = 32;

// Open: 0xD11F carries ufcb[hostOffset .. callerLength), the host's part of
// the caller's block. A callerLength below hostOffset is refused with the
// invalid-parameter exception.
void buildOpen(DdmChain& chain, const DdmDeclaredName& name, const unsigned char* ufcb, U4 callerLength,
               U4 hostOffset = kHostFcbOffset);

void buildClose(DdmChain& chain, const DdmDeclaredName& name, U1 closeOption);

// Read (0xD00C), read by record number (0xD00D), read by key (0xD00E) or put
// direct (0xD01C): option bytes, then 0xD105 with `length` bytes of `data`
// (an empty 0xD105 when length is 0). Another command code is refused.
void buildReadOrPutDirect(DdmChain& chain, U2 command, const DdmDeclaredName& name, const unsigned char* options,
                          const void* data, U4 length);

// Put (0xD012 only): 0xD105 with the record bytes.
void buildPut(DdmChain& chain, U2 command, const DdmDeclaredName& name, const void* record, U4 length);

// Force end of data (0xD00B), release record (0xD016) or update (0xD019):
// the 4 option bytes. Null options mean 02 00 00 0A (force end of data).
void buildOptionOnly(DdmChain& chain, U2 command, const DdmDeclaredName& name, const unsigned char* options);

void buildDelete(DdmChain& chain, const DdmDeclaredName& name);

// Record data outside a command: an object DSS with 0xD405 holding `count`
// bytes of `records`, with the correlation identifier of the preceding DSS.
void buildBlockedRecords(DdmChain& chain, const void* records, U4 count);

}  // namespace hlx::ddm
