#include "conversion_map_provider.h"

#include "table_builder.h"

namespace halixsim {

namespace {

// The maps of the host are the tables the project's generator builds from
// ICU: the file the client writes from the reply is the one the generator
// would write for the pair.
class GeneratedConversionMaps : public ConversionMapProvider {
public:
    std::optional<Bytes> tableFile(std::uint16_t sourceCcsid, std::uint16_t targetCcsid) const override {
        try {
            return hlx::tablegen::buildTableFile(sourceCcsid, targetCcsid);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

}  // namespace

std::unique_ptr<ConversionMapProvider> makeConversionMapProvider() {
    return std::make_unique<GeneratedConversionMaps>();
}

}  // namespace halixsim
