/*
 * Converts whole strings directly through ICU and produces runs of byte values, giving tests input
 * and expected results.
 */
#include "icu_text_conversion.h"

#include <unicode/ucnv.h>

#include <vector>

namespace hlx::test {

std::string icuConvert(const std::string& fromName, const std::string& toName, const std::string& text) {
    // Six input bytes get 40 bytes of output, and empty text still gets 16. A result that does not
    // fit is an ICU failure and returns "".
    std::vector<char> out(4 * text.size() + 16);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_convert(toName.c_str(), fromName.c_str(), out.data(),
                                        static_cast<int32_t>(out.size()), text.data(),
                                        static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return "";
    return std::string(out.data(), static_cast<std::size_t>(length));
}

std::string byteRange(int first) {
    std::string bytes;
    for (int b = first; b <= 0xFF; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

}  // namespace hlx::test
