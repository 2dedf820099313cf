#pragma once
// Conversions of caller-owned buffers as the exported conversion functions
// do them. Each tells what it did (the exported function turns that into its
// return code); failures of the conversion itself raise the converter's
// exceptions.
//
// Text of UCS-2 and UTF-16 (code_page_rules.h: unitWidth 2) is handled in
// 2-byte units: a string ends at its first 0x0000 unit, a field holds whole
// units and is padded with U+0020.
#include <cstddef>
#include <cstdint>

#include "convert/ccsid_converter.h"

namespace hlx {

enum class FieldOutcome {
    kConverted,
    kTooLong,      // the result does not fit: the buffer is unchanged
    kNotPureDbcs,  // a pure double-byte conversion gave other characters
    kOddLength,    // a field of 2-byte units with an odd length: unchanged
};

// A blank-padded field of `fieldLength` bytes: its text (up to a NUL unit, at
// most the field) is converted and padded to the field length with the
// target code page's blank (CcsidConverter::blankIn). kTooLong (field
// unchanged, never a character cut) when the result without its trailing
// blanks is still longer than the field; kOddLength when either side works
// in 2-byte units and the length is odd. Writes exactly fieldLength bytes.
FieldOutcome convertBlankPaddedField(CcsidConverter& converter, char* field, std::size_t fieldLength,
                                     uint32_t fromCodePage, uint32_t toCodePage);

// The string in `buffer` (bufferSize bytes), ended by a NUL unit, converted
// in place with the target's NUL unit; kTooLong (buffer unchanged) when the
// result and its terminator do not fit, or the string has no terminator
// inside the buffer.
FieldOutcome convertStringInPlace(CcsidConverter& converter, char* buffer, std::size_t bufferSize,
                                  uint32_t fromCodePage, uint32_t toCodePage);

// As convertStringInPlace, but the converted bytes are copied without a
// terminator and their number is stored in resultLength; kTooLong when the
// result and room for the target's terminator exceed the buffer size. An
// unterminated string stores the buffer size as the least length it needs.
// resultLength is 0 when the conversion fails.
FieldOutcome convertStringCounted(CcsidConverter& converter, char* buffer, std::size_t bufferSize,
                                  std::size_t& resultLength, uint32_t fromCodePage, uint32_t toCodePage);

// Pure double-byte strings of `length` bytes (no shift bytes) between the
// workstation code page and a mixed EBCDIC CCSID; kNotPureDbcs (logged as
// message 118/119) when the result is not the same characters framed by or stripped
// of shift-out 0x0E and shift-in 0x0F.
FieldOutcome pureDbcsToEbcdic(CcsidConverter& converter, char* buffer, std::size_t length, uint32_t ccsid);
FieldOutcome pureDbcsFromEbcdic(CcsidConverter& converter, char* buffer, std::size_t length, uint32_t ccsid);

}  // namespace hlx
