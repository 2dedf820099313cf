#include "convert/conversion_failure.h"

#include <string>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_text.h"

namespace hlx {

void raiseConversionFailure(int returnCode, CodePagePair pair, const ConversionCounts& counts,
                            bool hostAccessNls) {
    const std::string a = std::to_string(pair.from);
    const std::string b = std::to_string(pair.to);
    switch (returnCode) {
        case 6101:
        case 6103: {
            std::string text = returnCode == 6101
                                   ? "The conversion from code page " + a + " to " + b + " is not supported."
                                   : "Conversion table for converting from code page " + a + " to " + b +
                                         " was not found.";
            if (hostAccessNls)
                text += returnCode == 6101 ? " See Tekaxis Message TKXNL0101." : " See Tekaxis Message TKXNL0103.";
            diag::errorLog().writeLine(text);
            HLX_RAISE(DdmUnsupportedCcsid(text, 0));
        }
        case 8: {
            const std::string text = diag::messageText(202);
            diag::errorLog().writeLine(text);
            HLX_RAISE(DdmTranslationFailure(text, 202));
        }
        default: {
            const std::string text = diag::messageText(
                200, {std::to_string(counts.errorCount), std::to_string(counts.firstErrorPosition)});
            diag::errorLog().writeLine(text);
            HLX_RAISE(DdmTranslationFailure(text, 200));
        }
    }
}

}  // namespace hlx
