/*
 * Turns a library's non-zero return code into a trace line, an error log line and an exception.
 * Each branch logs its text before raising with the same text, so log and exception agree. A code
 * without a branch of its own, kConvertedLengthOverrun among them, is reported as a count of
 * characters that could not be converted.
 */
#include "convert/conversion_failure.h"

#include <string>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "base/trace.h"
#include "hlx4cpxl.h"

namespace hlx {

// The translation engine names its codes in its public header.
static_assert(kConversionUnsupported == FVDCXL_UNSUPPORTED);
// A renumbered code in the engine's header stops the build here; otherwise the switch would miss
// it and report it as character errors.
static_assert(kConversionTableMissing == FVDCXL_NO_TABLE);

void raiseConversionFailure(int returnCode, CodePagePair pair, const ConversionCounts& counts,
                            bool hostAccessNls) {
    const std::string a = std::to_string(pair.from);
    const std::string b = std::to_string(pair.to);
    // Traced before the switch, because every branch leaves by an exception.
    traceLine(TraceCategory::kConversion, "conversion from " + a + " to " + b + " failed: return code " +
                                              std::to_string(returnCode) + ", " + std::to_string(counts.errorCount) +
                                              " characters not converted");
    switch (returnCode) {
        case kConversionUnsupported:
        case kConversionTableMissing: {
            std::string text = returnCode == kConversionUnsupported
                                   ? "The conversion from code page " + a + " to " + b + " is not supported."
                                   : "Conversion table for converting from code page " + a + " to " + b +
                                         " was not found.";
            if (hostAccessNls)
                text += returnCode == kConversionUnsupported ? " See Tekaxis Message TKXNL0101." : " See Tekaxis Message TKXNL0103.";
            diag::errorLog().writeLine(text);
            HLX_RAISE(DdmUnsupportedCcsid(text, 0));
        }
        case kConversionServiceFailed: {
            const std::string text = diag::messageText(msg::kConversionServiceError);
            diag::errorLog().writeLine(text);
            HLX_RAISE(DdmTranslationFailure(text, msg::kConversionServiceError));
        }
        // An errorCount of 3 with firstErrorPosition 12 gives message 200 the inserts "3" and
        // "12".
        default: {
            const std::string text = diag::messageText(
                msg::kConversionErrors, {std::to_string(counts.errorCount), std::to_string(counts.firstErrorPosition)});
            diag::errorLog().writeLine(text);
            HLX_RAISE(DdmTranslationFailure(text, msg::kConversionErrors));
        }
    }
}

}  // namespace hlx
