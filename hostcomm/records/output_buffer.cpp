/*
 * Compacts a partly sent block by rotating the first untaken record behind the later ones.
 */
#include "records/output_buffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hlx::records {

namespace {
constexpr unsigned char kHostBlank = 0x40;
}  // namespace

BlockLeft keepUnprocessed(unsigned char* block, std::size_t size, std::size_t recordLength, std::size_t count,
                          std::size_t processed) {
    if (count == 0 || processed >= count || recordLength == 0) {
        std::fill(block, block + size, kHostBlank);
        return {0, 0};
    }
    const std::size_t left = count - processed;
    // Saved first, because the move may overwrite it. Of records A to E with 2 processed, C is
    // saved, D and E move to 0 and 1, C lands at 2, and count and position are both 2.
    const std::vector<unsigned char> current(block + processed * recordLength,
                                             block + (processed + 1) * recordLength);
    // Source and target can overlap, hence memmove.
    std::memmove(block, block + (processed + 1) * recordLength, (left - 1) * recordLength);
    std::memcpy(block + (left - 1) * recordLength, current.data(), recordLength);
    std::fill(block + left * recordLength, block + size, kHostBlank);
    return {left - 1, left - 1};
}

}  // namespace hlx::records
