// The exported functions of libHLX4CPXL.so. Nothing throws across them: an
// unexpected failure is written to the error log and returns 31.
#include <string>

#include "engine_log.h"
#include "hlx4cpxl.h"
#include "platform/system_paths.h"
#include "table_converter.h"

using namespace hlx::xlate;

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
        TableConverter converter(processTableCache(), hlx::platform::ansiCodePage());
        const int setUp = converter.setUp(sourceCodePage, targetCodePage);
        if (setUp != kConverted) return setUp;
        const ConversionBuffers io{source, sourceLength, target, targetSize};
        return converter.convert(io, errorCount, firstErrorPosition, convertedLength);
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
