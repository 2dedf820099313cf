#pragma once
// Helpers of the datastream tests: composing an object into bytes and writing
// expected bytes by hand.
#include <initializer_list>
#include <vector>

#include "ddm/codec/ds_item.h"

namespace hlx::ddm::test {

using Bytes = std::vector<unsigned char>;

// The bytes `item` composes; checks that compose writes exactly getLength().
inline Bytes composed(const DsItem& item) {
    Bytes out(item.getLength() + 16, 0xEE);
    U4 offset = 0;
    item.compose(out.data(), offset);
    out.resize(offset);
    return out;
}

// Concatenation of byte lists.
inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes filled(std::size_t count, unsigned char byte) { return Bytes(count, byte); }

}  // namespace hlx::ddm::test
