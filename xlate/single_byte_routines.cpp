#include "single_byte_routines.h"

#include <array>
#include <cstring>

namespace hlx::xlate {

RoutineResult convertByteMap(const SingleByteView& view, const ConversionBuffers& io,
                             bool sourceWasDoubleByte, ErrorTally& errors) {
    if (io.targetSize < io.sourceLength) return {kBufferTooSmall, 0};
    const std::uint8_t* map = view.map;

    // Source bytes whose converted value marks an error.
    std::array<std::uint8_t, 256> suspect{};
    for (int b = 0; b < 256; ++b)
        suspect[b] = (map[b] == map[0] || (sourceWasDoubleByte && map[b] == '?')) ? 1 : 0;

    // The hot loop: a plain lookup, with a flag that says whether any byte
    // needs a closer look.
    std::uint8_t seen = 0;
    const std::uint8_t* src = io.source;
    std::uint8_t* dst = io.target;
    for (std::size_t i = 0; i < io.sourceLength; ++i) {
        const std::uint8_t b = src[i];
        dst[i] = map[b];
        seen |= suspect[b];
    }

    if (seen) {
        for (std::size_t i = 0; i < io.sourceLength; ++i) {
            const std::uint8_t converted = map[src[i]];
            const bool last = i + 1 == io.sourceLength;
            if ((converted == map[0] && !last) || (sourceWasDoubleByte && converted == '?'))
                errors.add(i);
        }
    }
    return {errors.any() ? kSomeNotConverted : kConverted,
            static_cast<std::uint32_t>(io.sourceLength)};
}

RoutineResult convertByteToTwoByte(const SingleByteView& view, const ConversionBuffers& io,
                                   ErrorTally& errors) {
    if (io.targetSize / 2 < io.sourceLength) return {kBufferTooSmall, 0};
    const std::uint8_t* zeroEntry = view.entry(0);
    for (std::size_t i = 0; i < io.sourceLength; ++i) {
        const std::uint8_t* entry = view.entry(io.source[i]);
        io.target[2 * i] = entry[0];
        io.target[2 * i + 1] = entry[1];
        if (i + 1 != io.sourceLength && std::memcmp(entry, zeroEntry, 2) == 0) errors.add(i);
    }
    return {errors.any() ? kSomeNotConverted : kConverted,
            static_cast<std::uint32_t>(2 * io.sourceLength)};
}

RoutineResult convertTwoByteToByte(const SingleByteView& view, const ConversionBuffers& io,
                                   ErrorTally& errors) {
    const std::size_t characters = io.sourceLength / 2;
    if (io.targetSize < characters) return {kBufferTooSmall, 0};
    for (std::size_t c = 0; c < characters; ++c) {
        const std::uint8_t* value = io.source + 2 * c;
        int found = -1;
        for (int b = 0; b < 256 && found < 0; ++b)
            if (view.entry(static_cast<std::uint8_t>(b))[0] == value[0] &&
                view.entry(static_cast<std::uint8_t>(b))[1] == value[1])
                found = b;
        if (found < 0) {
            errors.add(2 * c);
            found = 0;
        }
        io.target[c] = static_cast<std::uint8_t>(found);
    }
    return {errors.any() ? kSomeNotConverted : kConverted, static_cast<std::uint32_t>(characters)};
}

}  // namespace hlx::xlate
