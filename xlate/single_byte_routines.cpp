/*
 * Converts text through maps indexed by the source byte, and back to bytes through an index that
 * inverts such a map. The byte map writes the whole target first and goes over it again only when
 * a suspect byte turns up; the other routines tally errors as they write. That second pass rereads
 * the source, so source and target must not overlap there. Positions given to the tally are byte
 * offsets in the source.
 */
#include "single_byte_routines.h"

#include <cstring>

#include "utf8_text.h"

namespace hlx::xlate {
namespace {

constexpr std::uint8_t kShiftOut = 0x0E;
constexpr std::uint8_t kShiftIn = 0x0F;
constexpr std::uint8_t kEbcdicSubstitute = 0x3F;
constexpr std::uint16_t kSubstituteControl = 0x001A;
constexpr std::size_t kShortText = 64;

bool contains(const std::uint8_t* bytes, std::size_t n, std::uint8_t value) {
    // A field or two: a plain look beats the call.
    if (n <= kShortText) {
        for (std::size_t k = 0; k < n; ++k)
            if (bytes[k] == value) return true;
        return false;
    }
    return std::memchr(bytes, value, n) != nullptr;
}

// Whether the slow pass over a converted text can find anything.
bool mayHoldErrors(const SingleByteView& view, const ConversionBuffers& io, const ByteMapRules& rules) {
    // Callers come here with n of at least 1; for an empty text the n - 1 below would wrap round
    // to a huge length.
    const std::size_t n = io.sourceLength;
    const SubstituteMarker& marker = view.marker;
    // Under the older rule the last byte is exempt.
    if (contains(io.target, marker.carried ? n : n - 1, marker.value)) return true;
    if (rules.sourceWasDoubleByte && contains(io.target, n, '?')) return true;
    // The shift bytes are looked for in the source, because the map may have turned them into
    // anything in the target.
    if (rules.sourceIsEbcdicMixed && (contains(io.source, n, kShiftOut) || contains(io.source, n, kShiftIn)))
        return true;
    return rules.targetIsEbcdicMixed && (contains(io.target, n, kShiftOut) || contains(io.target, n, kShiftIn));
}

}  // namespace

RoutineResult convertByteMap(const SingleByteView& view, const ConversionBuffers& io, const ByteMapRules& rules,
                             ErrorTally& errors) {
    // Checked before the first write, so a target that is too small is left untouched.
    if (io.targetSize < io.sourceLength) return {kBufferTooSmall, 0};
    const std::uint8_t* map = view.map;
    const std::uint8_t* src = io.source;
    std::uint8_t* dst = io.target;
    const std::size_t n = io.sourceLength;

    const SubstituteMarker& marker = view.marker;
    bool suspect;
    if (n <= kShortText) {
        // A field: one pass that also watches for the marker.
        const std::uint8_t markerValue = marker.value;
        bool marked = false;
        std::size_t i = 0;
        for (; i + 2 <= n; i += 2) {
            const std::uint8_t first = map[src[i]];
            const std::uint8_t second = map[src[i + 1]];
            dst[i] = first;
            dst[i + 1] = second;
            // The single | evaluates both comparisons without a branch, and marked stays set once
            // a marker was seen.
            marked |= (first == markerValue) | (second == markerValue);
        }
        // An odd length leaves one byte over: with n = 5 the pairs cover 0 to 3 and this takes
        // byte 4.
        if (i < n) {
            dst[i] = map[src[i]];
            marked |= dst[i] == markerValue;
        }
        // sourceIsEbcdicMixed is not tested here: TableConverter::prepare sets it only together
        // with sourceWasDoubleByte. Set alone, it would leave shift bytes in short texts
        // unnoticed.
        suspect = n > 0 && (marked || rules.sourceWasDoubleByte || rules.targetIsEbcdicMixed) &&
                  mayHoldErrors(view, io, rules);
    } else {
        // The hot loop: a plain lookup. Errors are rare: look for them only
        // when a suspect byte is there at all.
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            dst[i] = map[src[i]];
            dst[i + 1] = map[src[i + 1]];
            dst[i + 2] = map[src[i + 2]];
            dst[i + 3] = map[src[i + 3]];
        }
        // The rest after the groups of four: with n = 67 these are bytes 64 to 66.
        for (; i < n; ++i) dst[i] = map[src[i]];
        suspect = mayHoldErrors(view, io, rules);
    }
    if (!suspect) return {kConverted, static_cast<std::uint32_t>(n)};
    // The lookup happens for other sources too, but the value is used only under
    // sourceIsEbcdicMixed.
    const std::uint8_t sourceSubstitute = map[kEbcdicSubstitute];  // EBCDIC sources only
    const std::uint8_t targetSubstitute = marker.carried ? marker.value : kEbcdicSubstitute;
    bool inDoubleByte = false;
    for (std::size_t k = 0; k < n; ++k) {
        // Source bytes 0E 41 42 0F become four substitutes and four errors, the first at the
        // shift-out. A shift-in without a shift-out counts as one error, and a run that is never
        // closed lasts to the end of the text.
        if (rules.sourceIsEbcdicMixed && (inDoubleByte || src[k] == kShiftOut || src[k] == kShiftIn)) {
            inDoubleByte = src[k] != kShiftIn;
            dst[k] = sourceSubstitute;
            errors.add(k);
        } else if (rules.targetIsEbcdicMixed && (dst[k] == kShiftOut || dst[k] == kShiftIn)) {
            dst[k] = targetSubstitute;
            errors.add(k);
        } else if (marker.isError(src[k], dst[k], k + 1 == n) || (rules.sourceWasDoubleByte && dst[k] == '?')) {
            // Here the target byte stays as the map wrote it; the error is only counted.
            errors.add(k);
        }
    }
    return {errors.any() ? kSomeNotConverted : kConverted, static_cast<std::uint32_t>(n)};
}

RoutineResult convertByteToTwoByte(const SingleByteView& view, const ConversionBuffers& io,
                                   ErrorTally& errors) {
    // Dividing the target size avoids an overflow of twice the source length. A target of 5 bytes
    // holds 5 / 2 = 2 characters.
    if (io.targetSize / 2 < io.sourceLength) return {kBufferTooSmall, 0};
    const std::uint8_t* zeroEntry = view.entry(0);
    for (std::size_t i = 0; i < io.sourceLength; ++i) {
        const std::uint8_t* entry = view.entry(io.source[i]);
        io.target[2 * i] = entry[0];
        io.target[2 * i + 1] = entry[1];
        const bool replacement = readBe16(entry) == kReplacementCharacter;
        // A source byte 0x00 equals the zero entry by itself, so it counts as an error anywhere
        // but at the end of the text.
        if (replacement || (i + 1 != io.sourceLength && std::memcmp(entry, zeroEntry, 2) == 0)) errors.add(i);
    }
    return {errors.any() ? kSomeNotConverted : kConverted,
            static_cast<std::uint32_t>(2 * io.sourceLength)};
}

ReverseIndex::ReverseIndex(const SingleByteView& view) : bytes_(65536, 0) {
    // From the last entry to the first, so that the first holding a value wins.
    for (int b = 255; b >= 0; --b) {
        const std::uint16_t value = readBe16(view.entry(static_cast<std::uint8_t>(b)));
        // Stored as b + 1 so that 0 can mean "no byte": byte 0x00 is kept as 1 and byte 0xFF as
        // 256, which is why the elements are wider than a byte.
        if (value != kReplacementCharacter) bytes_[value] = static_cast<std::uint16_t>(b + 1);
    }
    if (bytes_[kSubstituteControl] != 0) substitute_ = static_cast<std::uint8_t>(bytes_[kSubstituteControl] - 1);
}

RoutineResult convertTwoByteToByte(const ReverseIndex& index, const ConversionBuffers& io, ErrorTally& errors) {
    const std::size_t characters = io.sourceLength / 2;
    if (io.targetSize < characters) return {kBufferTooSmall, 0};
    for (std::size_t c = 0; c < characters; ++c) {
        const int byte = index.byteOf(readBe16(io.source + 2 * c));
        if (byte < 0) {
            // The tally wants a byte offset, so character 3 is reported at 6.
            errors.add(2 * c);
            io.target[c] = index.substitute();
        } else {
            io.target[c] = static_cast<std::uint8_t>(byte);
        }
    }
    return {errors.any() ? kSomeNotConverted : kConverted, static_cast<std::uint32_t>(characters)};
}

RoutineResult convertUtf8ToByte(const ReverseIndex& index, const ConversionBuffers& io, bool countAll,
                                ErrorTally& errors) {
    const std::uint8_t* src = io.source;
    const std::size_t n = io.sourceLength;
    std::size_t i = 0;
    std::size_t o = 0;
    bool overflow = false;
    while (i < n) {
        int byte;
        std::size_t length = 1;
        if (src[i] < 0x80) {
            // ASCII goes through the index as well, since the target code page may place these
            // characters at other bytes.
            byte = index.byteOf(src[i]);
        } else {
            const utf8::Character c = utf8::decodeOne(src, n, i);
            length = c.length;
            // Without the range test the cast would cut U+1F600 down to 0xF600 and could find the
            // byte of an unrelated character.
            byte = c.value > 0xFFFF ? -1 : index.byteOf(static_cast<std::uint16_t>(c.value));
        }
        if (byte < 0) {
            errors.add(i);
            byte = index.substitute();
        }
        if (o < io.targetSize) {
            io.target[o] = static_cast<std::uint8_t>(byte);
        } else {
            overflow = true;
            // When not counting, the first byte that does not fit ends the loop; an error of that
            // character is already in the tally.
            if (!countAll) break;
        }
        ++o;
        i += length;
    }
    // An overflow outranks conversion errors. For ten characters and a target of 4 bytes the
    // length is 10 with countAll and 4 without.
    if (overflow) return {kBufferTooSmall, static_cast<std::uint32_t>(countAll ? o : io.targetSize)};
    return {errors.any() ? kSomeNotConverted : kConverted, static_cast<std::uint32_t>(o)};
}

}  // namespace hlx::xlate
