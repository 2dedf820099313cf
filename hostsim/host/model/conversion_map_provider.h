#pragma once
// Where the central server gets its conversion maps: the bytes of the table
// file for a CCSID pair (4-byte little-endian total length, 2 bytes, the map).
#include <cstdint>
#include <memory>
#include <optional>

#include "byte_codec.h"

namespace halixsim {

class ConversionMapProvider {
public:
    virtual ~ConversionMapProvider() = default;
    // The table file for the pair, or nothing when there is no map for it.
    virtual std::optional<Bytes> tableFile(std::uint16_t sourceCcsid, std::uint16_t targetCcsid) const = 0;
};

// The provider of this build.
std::unique_ptr<ConversionMapProvider> makeConversionMapProvider();

}  // namespace halixsim
