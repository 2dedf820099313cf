#pragma once
// The routines of single-byte tables: byte to byte, byte to UCS-2 and UCS-2
// back to byte.
#include "routine_result.h"
#include "table_layout.h"

namespace hlx::xlate {

// Each byte through the map. A byte converted to what 0x00 converts to is an
// error unless it is the last one; with sourceWasDoubleByte a converted "?"
// is one too. REQUIRES: view.width == 1.
RoutineResult convertByteMap(const SingleByteView& view, const ConversionBuffers& io,
                             bool sourceWasDoubleByte, ErrorTally& errors);

// Each byte to its two-byte entry. REQUIRES: view.width == 2.
RoutineResult convertByteToTwoByte(const SingleByteView& view, const ConversionBuffers& io,
                                   ErrorTally& errors);

// Each two-byte source value to the index of the first equal entry (0x00 and
// an error when none is equal). An odd last byte is left unconverted.
// REQUIRES: view.width == 2.
RoutineResult convertTwoByteToByte(const SingleByteView& view, const ConversionBuffers& io,
                                   ErrorTally& errors);

}  // namespace hlx::xlate
