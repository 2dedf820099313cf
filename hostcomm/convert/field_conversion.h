#pragma once
// Conversions of caller-owned buffers as the exported conversion functions
// do them. Each tells what it did (the exported function turns that into its
// return code); failures of the conversion itself raise the converter's
// exceptions.
#include <cstddef>
#include <cstdint>

#include "convert/ccsid_converter.h"

namespace hlx {

enum class FieldOutcome {
    kConverted,
    kTooLong,      // the result does not fit: the buffer is unchanged
    kNotPureDbcs,  // a pure double-byte conversion gave other characters
};

// A blank-padded field of `fieldLength` bytes: its text (up to a NUL, at
// most the field) is converted and padded with `pad` to the field length;
// kTooLong (field unchanged) when the result without trailing pads is still
// longer.
// Writes exactly fieldLength bytes.
FieldOutcome convertBlankPaddedField(CcsidConverter& converter, char* field, std::size_t fieldLength,
                            uint32_t fromCodePage, uint32_t toCodePage, char pad);

// The NUL-terminated string in `buffer` (bufferSize bytes), converted in
// place with its terminator; kTooLong (buffer unchanged) when the result and
// its terminator do not fit, or the string has no terminator inside the
// buffer.
FieldOutcome convertStringInPlace(CcsidConverter& converter, char* buffer, std::size_t bufferSize,
                         uint32_t fromCodePage, uint32_t toCodePage);

// As convertStringInPlace, but the converted bytes are copied without a
// terminator and their number is always stored in resultLength; 7 when
// resultLength + 1 exceeds the buffer size. An unterminated string stores the
// buffer size as the least length it needs.
FieldOutcome convertStringCounted(CcsidConverter& converter, char* buffer, std::size_t bufferSize,
                         std::size_t& resultLength, uint32_t fromCodePage, uint32_t toCodePage);

// Pure double-byte strings of `length` bytes (no shift bytes) between the
// workstation code page and a mixed EBCDIC CCSID; kNotPureDbcs (logged as
// message 118/119) when the result is not the same characters framed by or stripped
// of shift-out 0x0E and shift-in 0x0F.
FieldOutcome pureDbcsToEbcdic(CcsidConverter& converter, char* buffer, std::size_t length, uint32_t ccsid);
FieldOutcome pureDbcsFromEbcdic(CcsidConverter& converter, char* buffer, std::size_t length, uint32_t ccsid);

}  // namespace hlx
