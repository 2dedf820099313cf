/*
 * Builds the bytes of a conversion table by asking ICU how each source character encodes in the
 * target. buildTableFile finds both converters, looks up each side's family in the registry and
 * picks one of two builders: a flat 256-entry map for a single-byte source, or an indexed pair map
 * for double-byte and UCS-2 sources. Both builders write their maps first and store the total size
 * in the first four bytes last. Header numbers are little-endian, while two-byte map entries are
 * big-endian. An empty result means that the pair gets no table.
 */
#include "table_builder.h"

#include <array>
#include <cstdio>

#include "code_page_registry.h"
#include "icu_code_page_mappings.h"
#include "table_layout.h"

namespace hlx::tablegen {
namespace {

using xlate::CodePageFamily;

namespace layout = xlate::layout;  // the table file layout the engine reads

constexpr std::uint16_t kNoSingleByte = 0xFFFF;  // a single-byte map entry no UCS-2 text holds

void putLe16(std::vector<std::uint8_t>& t, std::size_t at, std::uint16_t v) {
    t[at] = static_cast<std::uint8_t>(v);
    t[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void putLe32(std::vector<std::uint8_t>& t, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) t[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}
void putBe16(std::vector<std::uint8_t>& t, std::size_t at, std::uint16_t v) {
    t[at] = static_cast<std::uint8_t>(v >> 8);
    t[at + 1] = static_cast<std::uint8_t>(v);
}

// Marks the one-byte map at `map` (256 entries, source byte to target byte):
// the target's substitute is the marker of characters it lacks, and the
// source byte holding the character the target keeps at the marker's place
// (its own substitute control) converts to it without an error.
void markSubstitutes(std::vector<std::uint8_t>& table, std::size_t map, IcuCodePage& from, IcuCodePage& to) {
    // The map must already be filled, because the search below compares its entries with the
    // marker.
    const std::uint8_t marker = to.singleSubstitute();
    const std::optional<char16_t> markerCharacter = to.decodeSingle(marker);
    std::uint8_t markerSource = 0;
    // The loop has no break, so the highest matching byte wins. If none matches, the marker source
    // stays 0, and byte 0 itself is not considered. A byte whose entry equals the marker but which
    // decodes to another character is a real substitution and must not be chosen.
    for (int b = 1; b < 256; ++b)
        if (table[map + b] == marker && markerCharacter &&
            from.decodeSingle(static_cast<std::uint8_t>(b)) == markerCharacter)
            markerSource = static_cast<std::uint8_t>(b);
    table[layout::kMarker] = marker;
    table[layout::kMarkerSource] = markerSource;
}

// Single-byte to single-byte or UCS-2: what ICU makes of each byte, with
// ICU's substitution where a byte has no mapping; in UCS-2 a byte the source
// does not assign is U+FFFD, which the engine counts.
std::vector<std::uint8_t> singleByteTable(IcuCodePage& from, IcuCodePage* to, bool toUcs2) {
    // `to` is used only when the target is not UCS-2, so the caller may pass null for a UCS-2
    // target. The map takes 256 bytes for a single-byte target and 512 for UCS-2.
    const std::size_t width = toUcs2 ? 2 : 1;
    std::vector<std::uint8_t> table(layout::kSingleByteMap + 256 * width, 0);
    for (int b = 0; b < 256; ++b) {
        if (toUcs2) {
            const std::optional<char16_t> c = from.decodeSingle(static_cast<std::uint8_t>(b));
            putBe16(table, layout::kSingleByteMap + 2 * b, c ? *c : 0xFFFD);
        } else {
            const std::u16string text = from.decodeWithSubstitution({static_cast<std::uint8_t>(b)});
            const std::vector<std::uint8_t> bytes = to->encodeWithSubstitution(text);
            // The map has room for one byte, so a result of any other length becomes the target's
            // single-byte substitute.
            table[layout::kSingleByteMap + b] = bytes.size() == 1 ? bytes[0] : to->singleSubstitute();
        }
    }
    if (!toUcs2) markSubstitutes(table, layout::kSingleByteMap, from, *to);
    putLe32(table, 0, static_cast<std::uint32_t>(table.size()));
    return table;
}

// The output of one character in the target of a double-byte table.
struct PairOutput {
    bool mapped;
    std::uint8_t bytes[2];
};

std::optional<std::vector<std::uint8_t>> doubleByteTable(IcuCodePage& from, CodePageFamily fromFamily,
                                                         IcuCodePage& to, CodePageFamily toFamily) {
    // Works in three passes: choose the rows (lead bytes) and columns (trail bytes), size the
    // table from them, then fill the maps. The entry for row r and column c lies at kPairMap + 2 *
    // (r * rowLength + c), so with 188 columns, row 2 and column 5 it is 762 bytes into the pair
    // map.
    const bool fromUcs2 = fromFamily == CodePageFamily::Ucs2;
    const bool toUcs2 = toFamily == CodePageFamily::Ucs2;
    const std::uint16_t substitute = to.doubleSubstitute();

    std::vector<std::uint8_t> header(layout::kPairMap, 0);
    std::array<std::uint8_t, 256> firstIndex;
    std::array<std::uint8_t, 256> secondIndex;
    firstIndex.fill(layout::kNoIndex);
    secondIndex.fill(layout::kNoIndex);
    std::vector<std::uint8_t> rows;  // lead byte of each row
    std::uint16_t rowLength = 0;

    // The character of source unit (lead, trail).
    auto sourceCharacter = [&](std::uint8_t lead, std::uint8_t trail) -> std::optional<char16_t> {
        if (fromUcs2) return static_cast<char16_t>((lead << 8) | trail);
        return from.decodePair(lead, trail);
    };
    // The pair-map entry of a character: a pair, or 0x00 XX for a single byte
    // when the source is UCS-2.
    auto pairEntry = [&](std::optional<char16_t> c) -> std::uint16_t {
        if (!c) return substitute;
        const Encoded out = to.encode(*c);
        // A two-byte source pair whose target is a single byte gets the double-byte substitute,
        // unless the source is UCS-2. There the entry keeps the byte with a zero high half, such
        // as 0x0041 for byte 0x41.
        if (out.length == 2) return out.value;
        if (out.length == 1 && fromUcs2) return out.value;
        return substitute;
    };

    if (fromUcs2 && toUcs2) {
        // No row is added here, so the table ends where the pair map would begin and the
        // first-byte index alone says that the text passes through.
        firstIndex.fill(layout::kPassUnchanged);
        rowLength = 256;
        for (int b = 0; b < 256; ++b) secondIndex[b] = static_cast<std::uint8_t>(b);
    } else if (fromUcs2) {
        // The low byte of a UCS-2 character is its column, so a row has all 256 columns and no
        // trail byte is left out.
        rowLength = 256;
        for (int b = 0; b < 256; ++b) secondIndex[b] = static_cast<std::uint8_t>(b);
        // A high byte gets a row as soon as one of its characters encodes to two bytes. High bytes
        // whose characters give only single bytes or nothing get no row.
        for (int high = 0; high < 256; ++high)
            for (int low = 0; low < 256; ++low)
                if (to.encode(static_cast<char16_t>((high << 8) | low)).length == 2) {
                    rows.push_back(static_cast<std::uint8_t>(high));
                    break;
                }
    } else {
        const bool ebcdic = fromFamily == CodePageFamily::Ebcdic;
        std::array<bool, 256> trails{};
        for (int lead = 0; lead < 256; ++lead) {
            // EBCDIC lead bytes are tried over a fixed range and kept only if some pair maps. For
            // a workstation source, ICU's lead-byte set decides.
            const bool isLead = ebcdic ? (lead >= 0x40 && lead <= 0xFE) : from.leadBytes()[lead];
            if (!isLead) continue;
            bool any = false;
            for (int trail = 0; trail < 256; ++trail)
                if (from.decodePair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail))) {
                    trails[trail] = true;
                    any = true;
                }
            // A workstation lead byte always starts a pair, mapped or not.
            if (any || !ebcdic) rows.push_back(static_cast<std::uint8_t>(lead));
        }
        // Columns are shared by all rows, so a trail byte used under one lead byte gets a column
        // in each row. They are numbered without gaps in byte order: trails 0x40, 0x41 and 0x43
        // become columns 0, 1 and 2, and 0x42 keeps kNoIndex.
        for (int b = 0; b < 256; ++b)
            if (trails[b]) secondIndex[b] = static_cast<std::uint8_t>(rowLength++);
    }
    // Row numbers share one byte with the kNoIndex and kPassUnchanged markers, so at most 254
    // rows, numbered 0 to 253, are accepted. A larger set gives no table.
    if (rows.size() > 254) return std::nullopt;
    for (std::size_t r = 0; r < rows.size(); ++r) firstIndex[rows[r]] = static_cast<std::uint8_t>(r);

    std::vector<std::uint8_t> table = header;
    table.resize(layout::kPairMap + 2 * static_cast<std::size_t>(rowLength) * rows.size(), 0);
    putLe16(table, layout::kRowLength, rowLength);
    putLe16(table, layout::kSubstitute1, substitute);
    putLe16(table, layout::kSubstitute2, substitute);
    for (int b = 0; b < 256; ++b) {
        table[layout::kFirstByteIndex + b] = firstIndex[b];
        table[layout::kSecondByteIndex + b] = secondIndex[b];
    }

    // Single-byte map.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (fromUcs2) {
            // For the reverse search: the UCS-2 value of target byte b.
            const auto c = toUcs2 ? std::nullopt : to.decodeSingle(byte);
            // This map runs backwards, indexed by target byte. With UCS-2 on both sides there is
            // no single-byte target, so each entry is kNoSingleByte.
            putBe16(table, layout::kDbcsSingleMap + 2 * b, c ? *c : kNoSingleByte);
        } else if (toUcs2) {
            const auto c = from.decodeSingle(byte);
            putBe16(table, layout::kDbcsSingleMap + 2 * b, c ? *c : substitute);
        } else {
            const auto c = from.decodeSingle(byte);
            const Encoded out = c ? to.encode(*c) : Encoded{};
            // A single byte whose character is a pair in the target, or is missing there, becomes
            // the single-byte substitute, so one byte in stays one byte out.
            const auto entry = out.length == 1 ? static_cast<std::uint8_t>(out.value) : to.singleSubstitute();
            table[layout::kDbcsSingleMap + b] = entry;
        }
    }
    // Only this combination has one-byte map entries, which markSubstitutes reads. Maps with UCS-2
    // on either side hold two bytes per entry.
    if (!fromUcs2 && !toUcs2) markSubstitutes(table, layout::kDbcsSingleMap, from, to);

    // Pair map.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int trail = 0; trail < 256; ++trail) {
            const std::uint8_t column = secondIndex[trail];
            // The UCS-2 test matters because its columns use all byte values, including the one
            // that otherwise means no column.
            if (column == layout::kNoIndex && !fromUcs2) continue;
            // Within a row, a pair that the source does not assign still has a cell, and pairEntry
            // fills it with the substitute rather than leaving zero.
            const std::uint16_t entry = pairEntry(sourceCharacter(rows[r], static_cast<std::uint8_t>(trail)));
            putBe16(table, layout::kPairMap + 2 * (r * rowLength + column), entry);
        }

    putLe32(table, 0, static_cast<std::uint32_t>(table.size()));
    return table;
}

// An empty result means that the registry has no entry for the code page, which buildTableFile
// takes as single-byte.
std::optional<CodePageFamily> familyOf(CodePage cp) {
    const auto entry = xlate::registryEntry(cp);
    if (!entry) return std::nullopt;
    return entry->family;
}

}  // namespace

std::string tableFileName(CodePage from, CodePage to) {
    char name[32];
    // Code pages 37 and 1252 give "002504e4.TBL". A value above 0xFFFF makes the name longer, but
    // two 32-bit values still fit in the buffer.
    std::snprintf(name, sizeof name, "%04x%04x.TBL", static_cast<unsigned>(from), static_cast<unsigned>(to));
    return name;
}

std::optional<std::vector<std::uint8_t>> buildTableFile(CodePage from, CodePage to) {
    if (from == to) return std::nullopt;
    IcuCodePage* source = icuCodePage(from);
    IcuCodePage* target = icuCodePage(to);
    if (!source || !target) return std::nullopt;
    const auto fromFamily = familyOf(from);
    const auto toFamily = familyOf(to);

    // The order matters: once the two single-byte sources are handled, a side without a family can
    // only belong to a pair that has no table.
    if (!fromFamily && !toFamily) return singleByteTable(*source, target, false);
    if (!fromFamily && toFamily == CodePageFamily::Ucs2) return singleByteTable(*source, nullptr, true);
    if (!fromFamily || !toFamily) return std::nullopt;
    if (*fromFamily == CodePageFamily::Workstation && *toFamily == CodePageFamily::Workstation)
        return std::nullopt;
    return doubleByteTable(*source, *fromFamily, *target, *toFamily);
}

std::vector<std::pair<CodePage, CodePage>> shippedPairs() {
    const std::vector<CodePage> hostSingle = {37,   273,  277,  278,  280,  284,  285,  290,  297,
                                              500,  871,  875,  1027, 1047, 1140, 1141, 1142, 1143,
                                              1144, 1145, 1146, 1147, 1148, 1149, 5123, 833,  836,  28709};
    const std::vector<CodePage> workstationSingle = {1252, 850, 437, 819, 897, 1041, 1088, 1115, 1114};
    const std::vector<CodePage> ebcdicJapanese = {930, 939, 1399, 5026, 5035};
    const std::vector<CodePage> workstationJapanese = {932, 943};
    const std::vector<CodePage> doubleByte = {930, 939, 1399, 5026, 5035, 932, 943,
                                              933, 949, 935, 936, 937, 950};
    const std::vector<CodePage> ucs2 = {13488, 61952};

    // The lists below give 658 pairs without duplicates, 504 of them from the 28 host and 9
    // workstation single-byte pages in both directions.
    std::vector<std::pair<CodePage, CodePage>> pairs;
    auto both = [&](CodePage a, CodePage b) {
        pairs.emplace_back(a, b);
        pairs.emplace_back(b, a);
    };
    for (CodePage h : hostSingle)
        for (CodePage w : workstationSingle) both(h, w);
    // One direction only, because buildTableFile makes no table from UCS-2 to a single-byte page.
    for (const auto* singles : {&hostSingle, &workstationSingle})
        for (CodePage s : *singles)
            for (CodePage u : ucs2) pairs.emplace_back(s, u);
    for (CodePage e : ebcdicJapanese)
        for (CodePage w : workstationJapanese) both(e, w);
    both(933, 949);
    both(935, 936);
    both(937, 950);
    for (CodePage d : doubleByte)
        for (CodePage u : ucs2) both(d, u);
    both(13488, 61952);
    return pairs;
}

}  // namespace hlx::tablegen
