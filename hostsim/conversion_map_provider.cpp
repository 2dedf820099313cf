#include "conversion_map_provider.h"

namespace halixsim {

namespace {

// Until the table generator is linked in, the central server has no maps and
// answers every request with its "no conversion map" return code.
class NoConversionMaps : public ConversionMapProvider {
public:
    std::optional<Bytes> tableFile(std::uint16_t, std::uint16_t) const override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<ConversionMapProvider> makeConversionMapProvider() { return std::make_unique<NoConversionMaps>(); }

}  // namespace halixsim
