/*
 * Runs one conversion through the library's C entry point and gathers its return code, error
 * counters and output in one result, with a guard byte behind the target to catch an overrun.
 */
#include "engine_convert.h"

#include <algorithm>

#include "hlx4cpxl.h"

namespace hlx::test {

EngineResult engineConvert(std::uint32_t from, std::uint32_t to, const ByteString& source,
                           std::size_t targetSize, bool countErrors) {
    EngineResult result;
    ByteString target(targetSize + 1, 0xEE);
    std::uint32_t length = 0;
    result.code = FVDCXL_Convert(from, to, source.data(), target.data(), static_cast<std::uint32_t>(source.size()),
                                 static_cast<std::uint32_t>(targetSize), countErrors ? &result.errors : nullptr,
                                 countErrors ? &result.firstError : nullptr, &length);
    result.convertedLength = length;
    // The byte past the target must never be touched.
    if (target[targetSize] != 0xEE) result.code = -2;
    // The reported length can exceed the target: when 3 bytes are needed and the target holds 2,
    // only those 2 are kept.
    target.resize(std::min<std::size_t>(length, targetSize));
    result.output = target;
    return result;
}

}  // namespace hlx::test
