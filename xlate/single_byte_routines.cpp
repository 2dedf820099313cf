#include "single_byte_routines.h"

#include <cstring>

namespace hlx::xlate {
namespace {

constexpr std::uint8_t kShiftOut = 0x0E;
constexpr std::uint8_t kShiftIn = 0x0F;
constexpr std::uint8_t kEbcdicSubstitute = 0x3F;
constexpr std::uint16_t kSubstituteControl = 0x001A;

bool contains(const std::uint8_t* bytes, std::size_t n, std::uint8_t value) {
    return n > 0 && std::memchr(bytes, value, n) != nullptr;
}

// Whether the slow pass over a converted text can find anything.
bool mayHoldErrors(const SingleByteView& view, const ConversionBuffers& io, const ByteMapRules& rules) {
    const std::size_t n = io.sourceLength;
    const SubstituteMarker& marker = view.marker;
    // Under the older rule the last byte is exempt.
    if (contains(io.target, marker.carried ? n : n - 1, marker.value)) return true;
    if (rules.sourceWasDoubleByte && contains(io.target, n, '?')) return true;
    if (rules.sourceIsEbcdicMixed && (contains(io.source, n, kShiftOut) || contains(io.source, n, kShiftIn)))
        return true;
    return rules.targetIsEbcdicMixed && (contains(io.target, n, kShiftOut) || contains(io.target, n, kShiftIn));
}

}  // namespace

RoutineResult convertByteMap(const SingleByteView& view, const ConversionBuffers& io, const ByteMapRules& rules,
                             ErrorTally& errors) {
    if (io.targetSize < io.sourceLength) return {kBufferTooSmall, 0};
    const std::uint8_t* map = view.map;
    const std::uint8_t* src = io.source;
    std::uint8_t* dst = io.target;
    const std::size_t n = io.sourceLength;

    // The hot loop: a plain lookup.
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        dst[i] = map[src[i]];
        dst[i + 1] = map[src[i + 1]];
        dst[i + 2] = map[src[i + 2]];
        dst[i + 3] = map[src[i + 3]];
    }
    for (; i < n; ++i) dst[i] = map[src[i]];

    // Errors are rare: look for them only when a suspect byte is there at all.
    if (n == 0 || !mayHoldErrors(view, io, rules)) return {kConverted, static_cast<std::uint32_t>(n)};
    const SubstituteMarker& marker = view.marker;
    const std::uint8_t sourceSubstitute = map[kEbcdicSubstitute];  // EBCDIC sources only
    const std::uint8_t targetSubstitute = marker.carried ? marker.value : kEbcdicSubstitute;
    bool inDoubleByte = false;
    for (std::size_t k = 0; k < n; ++k) {
        if (rules.sourceIsEbcdicMixed && (inDoubleByte || src[k] == kShiftOut || src[k] == kShiftIn)) {
            inDoubleByte = src[k] != kShiftIn;
            dst[k] = sourceSubstitute;
            errors.add(k);
        } else if (rules.targetIsEbcdicMixed && (dst[k] == kShiftOut || dst[k] == kShiftIn)) {
            dst[k] = targetSubstitute;
            errors.add(k);
        } else if (marker.isError(src[k], dst[k], k + 1 == n) || (rules.sourceWasDoubleByte && dst[k] == '?')) {
            errors.add(k);
        }
    }
    return {errors.any() ? kSomeNotConverted : kConverted, static_cast<std::uint32_t>(n)};
}

RoutineResult convertByteToTwoByte(const SingleByteView& view, const ConversionBuffers& io,
                                   ErrorTally& errors) {
    if (io.targetSize / 2 < io.sourceLength) return {kBufferTooSmall, 0};
    const std::uint8_t* zeroEntry = view.entry(0);
    for (std::size_t i = 0; i < io.sourceLength; ++i) {
        const std::uint8_t* entry = view.entry(io.source[i]);
        io.target[2 * i] = entry[0];
        io.target[2 * i + 1] = entry[1];
        const bool replacement = readBe16(entry) == kReplacementCharacter;
        if (replacement || (i + 1 != io.sourceLength && std::memcmp(entry, zeroEntry, 2) == 0)) errors.add(i);
    }
    return {errors.any() ? kSomeNotConverted : kConverted,
            static_cast<std::uint32_t>(2 * io.sourceLength)};
}

ReverseIndex::ReverseIndex(const SingleByteView& view) : bytes_(65536, 0) {
    // From the last entry to the first, so that the first holding a value wins.
    for (int b = 255; b >= 0; --b) {
        const std::uint16_t value = readBe16(view.entry(static_cast<std::uint8_t>(b)));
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
            errors.add(2 * c);
            io.target[c] = index.substitute();
        } else {
            io.target[c] = static_cast<std::uint8_t>(byte);
        }
    }
    return {errors.any() ? kSomeNotConverted : kConverted, static_cast<std::uint32_t>(characters)};
}

}  // namespace hlx::xlate
