/*
 * Picks the process's conversion library by preference and never returns null. Host-access NLS is
 * tried first unless the last network type is TCP, the translation engine is the fallback, and an
 * exception is raised when neither loads.
 */
#include "convert/conversion_library.h"

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "base/network_types.h"
#include "base/trace.h"
#include "convert/host_access_nls.h"
#include "convert/translation_engine.h"

namespace hlx {

std::unique_ptr<ConversionLibrary> loadConversionLibrary(int lastNetworkType,
                                                         const ConversionLibraryNames& names) {
    std::unique_ptr<ConversionLibrary> library;
    if (lastNetworkType != kNetworkTcp) library = loadHostAccessNls(names.nls, names.nlsService);
    // Taken before the engine is tried: afterwards a non-null library no longer tells which of the
    // two it is, and the trace line names it.
    const bool nls = library != nullptr;
    if (!library) library = loadTranslationEngine(names.engine);
    traceLine(TraceCategory::kConversion, library ? std::string("conversion library loaded: ") +
                                                        (nls ? names.nls : names.engine)
                                                  : std::string("no conversion library could be loaded"));
    if (!library) {
        const std::string text =
            diag::messageText(msg::kLibraryNotLoaded, {"Loading TKXAPI.DLL or HLX4CPXL.DLL failed."});
        diag::errorLog().writeLine(text);
        HLX_RAISE(DdmTranslationFailure(text, msg::kLibraryNotLoaded));
    }
    return library;
}

}  // namespace hlx
