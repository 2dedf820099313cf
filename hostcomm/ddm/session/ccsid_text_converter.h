#pragma once
// The datastream objects' text converter over the library's conversion
// service (convert/ccsid_converter.h): user IDs, passwords, names and host
// messages are converted for whatever CCSID the session uses, not only the
// two of the built-in table. Installed by the DDM conversation table.
#include "ddm/codec/ds_text_converter.h"

namespace hlx::ddm {

class CcsidTextConverter : public DsTextConverter {
public:
    // Both raise the conversion service's exceptions (DdmUnsupportedCcsid,
    // DdmTranslationFailure).
    std::string toHost(std::string_view text, U2 ccsid) const override;
    std::string toWorkstation(std::string_view text, U2 ccsid) const override;
};

// The process's instance, installed as the datastream's converter on first
// use (installTextConverter).
const CcsidTextConverter& installCcsidTextConverter();

}  // namespace hlx::ddm
