#pragma once
// What a conversion routine hands back to the per-call converter: the return
// code, the converted length, and the errors it met.
#include <cstddef>
#include <cstdint>

namespace hlx::xlate {

enum ReturnCode : int {
    kConverted = 0,
    kInternalFailure = 31,
    kBufferTooSmall = 111,
    kUnsupportedConversion = 6101,
    kNoTableSetUp = 6103,
    kSomeNotConverted = 6107,
    kEndsInsideDoubleByte = 6108,
};

// Errors met by a routine. They are always tallied; the caller reports the
// count and first position only when it asked for them.
struct ErrorTally {
    std::uint32_t count = 0;
    std::uint32_t firstPosition = 0;

    void add(std::size_t sourcePosition) {
        if (count == 0) firstPosition = static_cast<std::uint32_t>(sourcePosition);
        ++count;
    }
    bool any() const { return count != 0; }
};

struct RoutineResult {
    int code = kConverted;
    std::uint32_t convertedLength = 0;
};

// The source and target buffers of one call.
struct ConversionBuffers {
    const std::uint8_t* source;
    std::size_t sourceLength;
    std::uint8_t* target;
    std::size_t targetSize;
};

}  // namespace hlx::xlate
