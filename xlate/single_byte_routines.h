#pragma once
// The routines of single-byte tables: byte to byte, byte to UCS-2 and UCS-2
// back to byte.
#include <cstdint>
#include <vector>

#include "routine_result.h"
#include "table_layout.h"

namespace hlx::xlate {

// What the byte map knows of the code pages it stands in for.
struct ByteMapRules {
    // The source is a double-byte capable code page read through its
    // single-byte part: a converted "?" is an error.
    bool sourceWasDoubleByte = false;
    // ... of the EBCDIC family: every byte from shift-out 0x0E to shift-in
    // 0x0F is part of a double-byte character the single-byte target cannot
    // hold, and is written as the substitute and counted.
    bool sourceIsEbcdicMixed = false;
    // The target is an EBCDIC mixed code page written through its single-byte
    // part: a converted 0x0E or 0x0F would shift the host's text, so it is
    // written as the substitute and counted.
    bool targetIsEbcdicMixed = false;
};

// Each byte through the map; errors are the map's substitute marker
// (table_layout.h) and the rules above. REQUIRES: view.width == 1.
RoutineResult convertByteMap(const SingleByteView& view, const ConversionBuffers& io, const ByteMapRules& rules,
                             ErrorTally& errors);

// Each byte to its two-byte entry; U+FFFD is an error, and so is an entry
// equal to that of byte 0x00 but for the last byte. REQUIRES: view.width == 2.
RoutineResult convertByteToTwoByte(const SingleByteView& view, const ConversionBuffers& io,
                                   ErrorTally& errors);

// For every UCS-2 value, the first byte of a single-byte-to-UCS-2 map whose
// entry holds it (U+FFFD entries hold nothing), found in one step.
class ReverseIndex {
public:
    explicit ReverseIndex(const SingleByteView& view);

    // The byte, or -1 when no entry holds the value.
    int byteOf(std::uint16_t value) const { return static_cast<int>(bytes_[value]) - 1; }
    // What is written for a value without a byte: the byte holding the
    // substitute control U+001A, else 0x00.
    std::uint8_t substitute() const { return substitute_; }

private:
    std::vector<std::uint16_t> bytes_;  // 1 + byte, or 0
    std::uint8_t substitute_ = 0;
};

// Each two-byte source value to its byte; a value without one is an error
// and written as the index's substitute. An odd last byte is left
// unconverted.
RoutineResult convertTwoByteToByte(const ReverseIndex& index, const ConversionBuffers& io, ErrorTally& errors);

// Each UTF-8 character to its byte, as convertTwoByteToByte (a malformed
// sequence or a character beyond the BMP has none). Writes while the target
// holds the bytes; after an overflow counting goes on when `countAll`, so
// that the converted length tells the length the whole text needs.
RoutineResult convertUtf8ToByte(const ReverseIndex& index, const ConversionBuffers& io, bool countAll,
                                ErrorTally& errors);

}  // namespace hlx::xlate
