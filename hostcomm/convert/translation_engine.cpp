/*
 * Loads a translation library at run time, looks up its FVDCXL_Convert entry and wraps that
 * function pointer as a ConversionLibrary. The wrapper holds nothing but the pointer, so the
 * library must stay mapped for as long as a wrapper can be called.
 */
#include "convert/translation_engine.h"

#include "convert/kept_libraries.h"
#include "hlx4cpxl.h"
#include "platform/dynamic_library.h"
#include "platform/system_paths.h"

namespace hlx {
namespace {

class TranslationEngine final : public ConversionLibrary {
public:
    explicit TranslationEngine(FVDCXL_Convert_Fn convertFn) : convert_(convertFn) {}

    bool isHostAccessNls() const override { return false; }

    int convert(CodePagePair pair, const char* source, uint32_t length, char* target,
                uint32_t targetSize, ConversionCounts& counts) override {
        // The engine takes both buffers before the two lengths, unlike this method's own parameter
        // order. Its return value is passed on unchanged.
        return convert_(pair.from, pair.to, reinterpret_cast<const unsigned char*>(source),
                        reinterpret_cast<unsigned char*>(target), length, targetSize, &counts.errorCount,
                        &counts.firstErrorPosition, &counts.convertedLength);
    }

    uint32_t workstationCodePage() override { return static_cast<uint32_t>(platform::ansiCodePage()); }

private:
    FVDCXL_Convert_Fn convert_;
};

}  // namespace

std::unique_ptr<ConversionLibrary> loadTranslationEngine(const std::string& engineName) {
    platform::DynamicLibrary engine;
    if (!engine.load(engineName)) return nullptr;
    auto convertFn = engine.entry<FVDCXL_Convert_Fn>("FVDCXL_Convert");
    if (!convertFn) return nullptr;
    // Handed over only after the entry was found, so a library without it is not kept.
    keepLoaded(std::move(engine));
    return std::make_unique<TranslationEngine>(convertFn);
}

}  // namespace hlx
