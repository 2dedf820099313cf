// Fuzzes halixsim's run-length expander: the first two bytes are the
// parameter's announced length, the rest its compressed data. The expansion
// goes into a buffer of exactly that length (AddressSanitizer sees any byte
// written past it); what expanded is then compressed and must expand back
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>

#include "rle_compression.h"

using namespace halixsim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t capacity = (std::size_t{data[0]} << 8) | data[1];
    auto buffer = std::make_unique<std::uint8_t[]>(capacity);
    RleExpansion expansion = expandRle(data + 2, size - 2, buffer.get(), capacity);
    if (expansion.length > capacity) __builtin_trap();
    Bytes expanded(buffer.get(), buffer.get() + expansion.length);
    auto compressed = compressRle(expanded);
    if (!compressed) return 0;
    if (compressed->size() >= expanded.size()) __builtin_trap();
    auto again = std::make_unique<std::uint8_t[]>(expanded.size());
    RleExpansion back = expandRle(compressed->data(), compressed->size(), again.get(), expanded.size());
    if (back.error != RleError::kNone || back.length != expanded.size() ||
        !std::equal(expanded.begin(), expanded.end(), again.get()))
        __builtin_trap();
    return 0;
}
