#pragma once
// Calling FVDCXL_Convert from a test.
#include <cstdint>
#include <string>
#include <vector>

namespace hlx::test {

using ByteString = std::vector<std::uint8_t>;

struct EngineResult {
    int code = -1;
    ByteString output;           // the converted bytes (convertedLength of them, when written)
    std::uint32_t errors = 0;
    std::uint32_t firstError = 0;
    std::uint32_t convertedLength = 0;
};

// Converts with error counting on (all three outputs given) or off.
EngineResult engineConvert(std::uint32_t from, std::uint32_t to, const ByteString& source,
                           std::size_t targetSize, bool countErrors = true);

// With a target four times the source plus a little.
inline EngineResult engineConvert(std::uint32_t from, std::uint32_t to, const ByteString& source) {
    return engineConvert(from, to, source, source.size() * 4 + 16);
}

}  // namespace hlx::test
