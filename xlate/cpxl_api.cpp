// The exported functions of libHLX4CPXL.so. Nothing throws across them: an
// unexpected failure is written to the error log and returns 31.
#include <memory>
#include <string>

#include "engine_log.h"
#include "engine_settings.h"
#include "hlx4cpxl.h"
#include "table_converter.h"

using namespace hlx::xlate;

namespace {

// The converter of the pair the process used last, kept at hand: programs
// convert field after field between the same two code pages.
std::unique_ptr<TableConverter>& lastConverter() {
    static auto* last = new std::unique_ptr<TableConverter>();  // kept until process end
    return *last;
}

// The converter for the pair, set up when it is not the last one; nullptr
// with the set-up's code when that fails.
TableConverter* converterFor(uint32_t sourceCodePage, uint32_t targetCodePage, int& setUpCode) {
    std::unique_ptr<TableConverter>& last = lastConverter();
    if (last && last->serves(sourceCodePage, targetCodePage)) return last.get();
    auto converter = std::make_unique<TableConverter>(processTableCache(), processAnsiCodePage());
    setUpCode = converter->setUp(sourceCodePage, targetCodePage);
    if (setUpCode != kConverted) return nullptr;
    last = std::move(converter);
    return last.get();
}

}  // namespace

extern "C" {

HLX4CPXL_API int FVDCXL_Convert(uint32_t sourceCodePage, uint32_t targetCodePage, const unsigned char* source,
                                unsigned char* target, uint32_t sourceLength, uint32_t targetSize,
                                uint32_t* errorCount, uint32_t* firstErrorPosition,
                                uint32_t* convertedLength) {
    try {
        if ((!source && sourceLength > 0) || (!target && targetSize > 0)) {
            logEngineMessage("Error occurred during translation.");
            return kInternalFailure;
        }
        int setUpCode = kConverted;
        TableConverter* converter = converterFor(sourceCodePage, targetCodePage, setUpCode);
        if (!converter) return setUpCode;
        const ConversionBuffers io{source, sourceLength, target, targetSize};
        return converter->convert(io, errorCount, firstErrorPosition, convertedLength);
    } catch (...) {
        try {
            logEngineMessage("Error occurred during translation.");
        } catch (...) {
        }
        return kInternalFailure;
    }
}

HLX4CPXL_API int FVDCXL_Ccsid_To_CodePage(uint16_t ccsid, uint32_t* codePage) {
    try {
        if (!codePage) {
            logEngineMessage("Error retrieving code page for ccsid " + std::to_string(ccsid) + ".");
            return kInternalFailure;
        }
        *codePage = ccsid;
        return 0;
    } catch (...) {
        return kInternalFailure;
    }
}

}  // extern "C"
