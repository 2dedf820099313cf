#include "convert/translation_engine.h"

#include "convert/kept_libraries.h"
#include "platform/dynamic_library.h"
#include "platform/system_paths.h"

namespace hlx {
namespace {

// FVDCXL_Convert(source code page, target code page, source, target, source
// length, target size, number of errors, first error position, converted
// length) -> return code.
using FvdcxlConvertFn = int (*)(uint32_t, uint32_t, const char*, char*, uint32_t, uint32_t,
                                uint32_t*, uint32_t*, uint32_t*);

class TranslationEngine final : public ConversionLibrary {
public:
    explicit TranslationEngine(FvdcxlConvertFn convertFn) : convert_(convertFn) {}

    bool isHostAccessNls() const override { return false; }

    int convert(CodePagePair pair, const char* source, uint32_t length, char* target,
                uint32_t targetSize, ConversionCounts& counts) override {
        return convert_(pair.from, pair.to, source, target, length, targetSize, &counts.errorCount,
                        &counts.firstErrorPosition, &counts.convertedLength);
    }

    uint32_t workstationCodePage() override { return static_cast<uint32_t>(platform::ansiCodePage()); }

private:
    FvdcxlConvertFn convert_;
};

}  // namespace

std::unique_ptr<ConversionLibrary> loadTranslationEngine(const std::string& engineName) {
    platform::DynamicLibrary engine;
    if (!engine.load(engineName)) return nullptr;
    auto convertFn = engine.entry<FvdcxlConvertFn>("FVDCXL_Convert");
    if (!convertFn) return nullptr;
    keepLoaded(std::move(engine));
    return std::make_unique<TranslationEngine>(convertFn);
}

}  // namespace hlx
