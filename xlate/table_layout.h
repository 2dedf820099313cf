#pragma once
// The layout of a conversion table file and checked views over its bytes.
// Table files come from the host or from the product and are outside input:
// a view is only handed out when every entry it can reach lies inside the
// bytes the file declared, so the conversion routines index without checks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace hlx::xlate {

namespace layout {
inline constexpr std::size_t kTotalLength = 0;       // 4 bytes, little-endian
inline constexpr std::size_t kMarker = 4;            // one-byte maps: see SubstituteMarker
inline constexpr std::size_t kMarkerSource = 5;
inline constexpr std::size_t kHeaderLength = 6;
inline constexpr std::size_t kSingleByteMap = 6;     // single-byte tables: 256 entries
inline constexpr std::size_t kRowLength = 70;        // 2 bytes
inline constexpr std::size_t kSubstitute1 = 98;      // 2 bytes
inline constexpr std::size_t kSubstitute2 = 100;     // 2 bytes
inline constexpr std::size_t kDbcsSingleMap = 256;   // 256 entries of 1 or 2 bytes
inline constexpr std::size_t kFirstByteIndex = 768;  // 256 bytes
inline constexpr std::size_t kSecondByteIndex = 1024;
inline constexpr std::size_t kPairMap = 1286;        // 2 x R x rows bytes
inline constexpr std::uint8_t kNoIndex = 255;
inline constexpr std::uint8_t kPassUnchanged = 254;  // first-byte index, UCS-2 to UCS-2 only
}  // namespace layout

using Bytes = std::span<const std::uint8_t>;

inline std::uint16_t readLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint16_t readBe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t readLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The bytes a table file declares in its first four bytes: nothing when the
// file is shorter than its header or than the length it declares. Bytes past
// the declared length are not part of the table.
std::optional<Bytes> declaredTableData(Bytes file);

// How a one-byte map tells a character the target lacks. A table that
// carries a marker (header byte 4, not 0) writes that byte for every such
// character; header byte 5 names the one source byte that converts to it as
// a character of its own (0: none). A table without one follows the older
// rule: a byte converted to what 0x00 converts to is an error unless a rule
// of the routine exempts it (the last byte of the source, say).
struct SubstituteMarker {
    std::uint8_t value = 0;  // the marker, or what 0x00 converts to
    std::uint8_t ownSource = 0;
    bool carried = false;    // read from the header

    bool isError(std::uint8_t source, std::uint8_t converted, bool exemptUnderOlderRule) const {
        if (converted != value) return false;
        return carried ? source != ownSource : !exemptUnderOlderRule;
    }
};
// The marker of a table whose one-byte map is at `map`. A header marker is
// taken only when it is consistent with the map (not what 0x00 converts to,
// and its own source byte converts to it).
SubstituteMarker substituteMarker(const std::uint8_t* tableData, const std::uint8_t* map);

// A UCS-2 entry (two bytes, big-endian) that stands for a character the
// target lacks.
inline constexpr std::uint16_t kReplacementCharacter = 0xFFFD;

// A single-byte table: 256 entries of `width` bytes (1, or 2 for UCS-2).
struct SingleByteView {
    const std::uint8_t* map;
    int width;
    SubstituteMarker marker;  // one-byte maps
    const std::uint8_t* entry(std::uint8_t byte) const { return map + byte * width; }
};
std::optional<SingleByteView> viewSingleByteTable(Bytes data, int width);

// A double-byte table. A substitution character is held as the value of its
// two output bytes read first byte high (the map entries compared with it
// "after swapping" their little-endian reading).
struct DoubleByteView {
    const std::uint8_t* singleMap;   // 256 entries of singleWidth bytes
    int singleWidth;
    const std::uint8_t* firstIndex;  // 256 row numbers or kNoIndex
    const std::uint8_t* secondIndex; // 256 column numbers or kNoIndex
    const std::uint8_t* pairMap;
    std::uint16_t rowLength;
    std::uint16_t substitute1;
    std::uint16_t substitute2;
    SubstituteMarker marker;         // of a one-byte single-byte map

    // The entry of (row, column); both come from the indexes, which the view
    // checked against the map's extent.
    const std::uint8_t* pairEntry(std::uint8_t row, std::uint8_t column) const {
        return pairMap + 2 * (static_cast<std::size_t>(row) * rowLength + column);
    }
    bool isSubstitute(const std::uint8_t* entry) const {
        const std::uint16_t value = static_cast<std::uint16_t>((entry[0] << 8) | entry[1]);
        return value == substitute1 || value == substitute2;
    }
};

// Checks that every row of the first-byte index and every column of the
// second-byte index lies inside the map. Tables read from UCS-2 use every
// second-byte value as a column (255 included), so each must be one; with
// ucs2Source the first-byte value 254 also marks characters copied as they
// are when passUnchanged (UCS-2 to UCS-2 tables).
struct DoubleByteShape {
    int singleWidth = 1;
    bool ucs2Source = false;
    bool passUnchanged = false;
};
std::optional<DoubleByteView> viewDoubleByteTable(Bytes data, DoubleByteShape shape);

}  // namespace hlx::xlate
