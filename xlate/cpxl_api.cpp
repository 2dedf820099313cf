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

// The engine is loaded by name: its thread-local state is in the static TLS
// block (initial-exec) rather than allocated at each thread's first call,
// a block the leak checker's TLS tracking misreads on this glibc (a block
// at page offset 16 is read as an old glibc's header, and the garbage range
// scanned crashes the checker).
#define HLX_STATIC_TLS __attribute__((tls_model("initial-exec")))

// Set when the calling thread's converter below is gone (its thread is
// ending); trivially destructible, so that it can be asked after that.
HLX_STATIC_TLS thread_local bool threadConverterGone = false;

struct ThreadConverter {
    std::unique_ptr<TableConverter> converter;
    ~ThreadConverter() { threadConverterGone = true; }
};

// The converter of the pair the calling thread used last, kept at hand:
// programs convert field after field between the same two code pages, each
// thread with a converter of its own over the process's tables. Null once
// the thread is ending.
std::unique_ptr<TableConverter>* lastConverter() {
    if (threadConverterGone) return nullptr;
    HLX_STATIC_TLS thread_local ThreadConverter last;
    return &last.converter;
}

// The converter for the pair, set up when it is not the last one (kept in
// `once` when the thread's is gone); nullptr with the set-up's code when
// that fails.
TableConverter* converterFor(uint32_t sourceCodePage, uint32_t targetCodePage, int& setUpCode,
                             std::unique_ptr<TableConverter>& once) {
    std::unique_ptr<TableConverter>* last = lastConverter();
    if (last && *last && (*last)->serves(sourceCodePage, targetCodePage)) return last->get();
    auto converter = std::make_unique<TableConverter>(processTableCache(), processAnsiCodePage());
    setUpCode = converter->setUp(sourceCodePage, targetCodePage);
    if (setUpCode != kConverted) return nullptr;
    std::unique_ptr<TableConverter>& kept = last ? *last : once;
    kept = std::move(converter);
    return kept.get();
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
        std::unique_ptr<TableConverter> once;
        TableConverter* converter = converterFor(sourceCodePage, targetCodePage, setUpCode, once);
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
