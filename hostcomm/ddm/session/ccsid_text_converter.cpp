/*
 * Converts text by copying it and letting the shared conversion service change the copy in place;
 * empty text skips the service.
 */
#include "ddm/session/ccsid_text_converter.h"

#include "convert/ccsid_converter.h"

namespace hlx::ddm {

std::string CcsidTextConverter::toHost(std::string_view text, U2 ccsid) const {
    std::string converted(text);
    if (!converted.empty()) ccsidConverter().convertToCcsid(converted, ccsid);
    return converted;
}

std::string CcsidTextConverter::toWorkstation(std::string_view text, U2 ccsid) const {
    std::string converted(text);
    if (!converted.empty()) ccsidConverter().convertFromCcsid(converted, ccsid);
    return converted;
}

const CcsidTextConverter& installCcsidTextConverter() {
    static const CcsidTextConverter converter;
    // The converter is declared first so that it exists when its address is installed; the static
    // flag makes the installation happen once.
    static const bool installed = (installTextConverter(&converter), true);
    (void)installed;
    return converter;
}

}  // namespace hlx::ddm
