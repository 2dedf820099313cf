#pragma once
#include <cstdint>

namespace hlx {

// Source and target code page of one conversion.
struct CodePagePair {
    uint32_t from;
    uint32_t to;
    bool operator==(const CodePagePair&) const = default;
};

}  // namespace hlx
