/*
 * Turns the raw bytes of a table into views that are pointers into those bytes, and returns
 * nothing when a length or index does not fit. The bytes are first cut to the declared length, and
 * the views are then measured against the span they are given. A view owns no memory, so the bytes
 * must outlive it.
 */
#include "table_layout.h"

namespace hlx::xlate {

std::optional<Bytes> declaredTableData(Bytes file) {
    if (file.size() < layout::kHeaderLength) return std::nullopt;
    const std::uint32_t declared = readLe32(file.data() + layout::kTotalLength);
    if (declared < layout::kHeaderLength || declared > file.size()) return std::nullopt;
    return file.first(declared);
}

SubstituteMarker substituteMarker(const std::uint8_t* tableData, const std::uint8_t* map) {
    SubstituteMarker marker;
    const std::uint8_t value = tableData[layout::kMarker];
    const std::uint8_t ownSource = tableData[layout::kMarkerSource];
    if (value != 0 && value != map[0] && (ownSource == 0 || map[ownSource] == value)) {
        marker.value = value;
        marker.ownSource = ownSource;
        marker.carried = true;
    } else {
        marker.value = map[0];
    }
    return marker;
}

std::optional<SingleByteView> viewSingleByteTable(Bytes data, int width) {
    if (width != 1 && width != 2) return std::nullopt;
    if (data.size() < layout::kSingleByteMap + 256u * static_cast<unsigned>(width)) return std::nullopt;
    const std::uint8_t* map = data.data() + layout::kSingleByteMap;
    SingleByteView view{map, width, {}};
    if (width == 1) view.marker = substituteMarker(data.data(), map);
    return view;
}

std::optional<DoubleByteView> viewDoubleByteTable(Bytes data, DoubleByteShape shape) {
    const int singleWidth = shape.singleWidth;
    if (singleWidth != 1 && singleWidth != 2) return std::nullopt;
    // Must come before any read: the fixed fields, the single map (up to 768) and both indexes (up
    // to 1280) all end before this offset.
    if (data.size() < layout::kPairMap) return std::nullopt;
    const std::uint8_t* base = data.data();
    DoubleByteView view{base + layout::kDbcsSingleMap,
                        singleWidth,
                        base + layout::kFirstByteIndex,
                        base + layout::kSecondByteIndex,
                        base + layout::kPairMap,
                        readLe16(base + layout::kRowLength),
                        readLe16(base + layout::kSubstitute1),
                        readLe16(base + layout::kSubstitute2),
                        {}};
    if (singleWidth == 1) view.marker = substituteMarker(base, view.singleMap);

    // Starting at -1 makes a table without rows need 0 map bytes.
    int highestRow = -1;
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t row = view.firstIndex[b];
        if (row == layout::kNoIndex || (shape.passUnchanged && row == layout::kPassUnchanged)) continue;
        if (row > highestRow) highestRow = row;
    }
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t column = view.secondIndex[b];
        // A column past the row length would read into the next row, or past the map in the last
        // one.
        if (column >= view.rowLength && (shape.ucs2Source || column != layout::kNoIndex)) return std::nullopt;
    }
    const std::size_t mapBytes =
        2u * static_cast<std::size_t>(view.rowLength) * static_cast<std::size_t>(highestRow + 1);
    // With a row length of 190 and highest row 2, the map needs 2 * 190 * 3 = 1140 bytes. The
    // subtraction cannot wrap, because the size was checked above.
    if (data.size() - layout::kPairMap < mapBytes) return std::nullopt;
    return view;
}

}  // namespace hlx::xlate
