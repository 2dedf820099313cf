#include "single_byte_routines.h"

#include <cstring>

namespace hlx::xlate {

RoutineResult convertByteMap(const SingleByteView& view, const ConversionBuffers& io,
                             bool sourceWasDoubleByte, ErrorTally& errors) {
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

    // Errors are rare: look for them in the output only when a suspect byte
    // is there at all.
    const std::uint8_t zero = map[0];
    const bool suspect = (n > 1 && std::memchr(dst, zero, n - 1) != nullptr) ||
                         (sourceWasDoubleByte && n > 0 && std::memchr(dst, '?', n) != nullptr);
    if (suspect) {
        for (std::size_t k = 0; k < n; ++k) {
            const bool last = k + 1 == n;
            if ((dst[k] == zero && !last) || (sourceWasDoubleByte && dst[k] == '?')) errors.add(k);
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
