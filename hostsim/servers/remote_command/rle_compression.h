#pragma once
// The run-length compression of program call parameters (usages 21, 22, 23
// and the replies to 22, 23, 33). The escape byte 0x1B starts a record:
//   1B b1 b2 hi lo  the byte pair b1 b2 repeated hi·256+lo times
//   1B 1B           one byte 0x1B
// every other byte stands for itself.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "byte_codec.h"

namespace halixsim {

enum class RleError { kNone, kTruncated, kTooLong };

// Expands `size` bytes into `out`, which holds `capacity` bytes, and never
// writes past it. Returns the number of bytes written, or the error: a
// record cut short (kTruncated) or an expansion longer than `capacity`
// (kTooLong).
struct RleExpansion {
    std::size_t length = 0;
    RleError error = RleError::kNone;
};
RleExpansion expandRle(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t capacity);

// The compressed form of `data`, written the way the host's clients write
// it (pairs repeated at least five times become a record); nothing when it
// is not shorter than the data itself.
std::optional<Bytes> compressRle(const Bytes& data);

}  // namespace halixsim
