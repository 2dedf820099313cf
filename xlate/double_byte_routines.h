#pragma once
// The routines of double-byte tables, chosen by the families of the two code
// pages. Each writes into the target while it fits; an output that does not
// fit notes an overflow and is not written. With error counting the
// workstation and UCS-2 routines then run to the end of the source without
// writing, so that the converted length tells the length the whole
// conversion needs; without it they stop at once.
#include "routine_result.h"
#include "table_layout.h"

namespace hlx::xlate {

struct DoubleByteCall {
    const DoubleByteView& table;
    const ConversionBuffers& io;
    bool countErrors;
    ErrorTally& errors;
};

// Workstation mixed to EBCDIC mixed (shift-out/shift-in around double-byte
// runs), or to UCS-2 when toUcs2 (no shift bytes; single bytes through the
// two-byte single-byte map).
RoutineResult convertWorkstationMixed(const DoubleByteCall& call, bool toUcs2);

// EBCDIC mixed to workstation mixed or UCS-2: the shift bytes switch between
// the single-byte map and the pair map and are not written. With toUcs2 the
// single-byte map holds two-byte entries.
RoutineResult convertEbcdicMixed(const DoubleByteCall& call, bool toUcs2);

// UCS-2 to UCS-2 through the pair map; rows marked 254 pass unchanged.
RoutineResult convertUcs2ToUcs2(const DoubleByteCall& call);

// UCS-2 to a double-byte capable code page. Characters without a row are
// found in the two-byte single-byte map; a pair entry 0x00 XX is the single
// byte XX. With toEbcdic double-byte runs are framed by shift-out/shift-in.
RoutineResult convertUcs2ToDoubleByte(const DoubleByteCall& call, bool toEbcdic);

}  // namespace hlx::xlate
