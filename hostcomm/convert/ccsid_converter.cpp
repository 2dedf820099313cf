#include "convert/ccsid_converter.h"

#include <limits>

#include "base/exceptions.h"
#include "base/network_types.h"
#include "convert/code_page_rules.h"
#include "convert/conversion_failure.h"

namespace hlx {

CcsidConverter::CcsidConverter(std::unique_ptr<ConversionLibrary> library)
    : library_(std::move(library)), work_(kInitialWorkBufferSize) {
    workstationCodePage_ = library_->workstationCodePage();
}

std::string_view CcsidConverter::convert(std::string_view source, uint32_t fromCodePage,
                                         uint32_t toCodePage) {
    if (fromCodePage == toCodePage) return source;
    // The libraries count in 32 bits; the work buffer needs twice the source.
    constexpr std::size_t kMaxSource = (std::numeric_limits<uint32_t>::max() - 1) / 2;
    if (source.size() > kMaxSource)
        HLX_RAISE(WvccException("The text is too long to be converted.", 0));

    const std::size_t needed = 2 * source.size() + 1;
    if (work_.size() < needed) {
        // A source that lies in the work buffer (a previous result) must
        // survive the reallocation.
        const char* workBegin = work_.data();
        if (source.data() >= workBegin && source.data() < workBegin + work_.size()) {
            aliasedSource_.assign(source);
            source = aliasedSource_;
        }
        work_.resize(needed);
    }

    const CodePagePair pair = substituteCodePages({fromCodePage, toCodePage});
    ConversionCounts counts;
    const auto workSize = static_cast<uint32_t>(work_.size());
    const int rc = library_->convert(pair, source.data(), static_cast<uint32_t>(source.size()),
                                     work_.data(), workSize, counts);
    if (rc != 0) raiseConversionFailure(rc, pair, counts, library_->isHostAccessNls());
    // A library that claims more than the buffer holds has failed.
    if (counts.convertedLength > workSize)
        raiseConversionFailure(kConvertedLengthOverrun, pair, counts, library_->isHostAccessNls());
    return {work_.data(), counts.convertedLength};
}

void CcsidConverter::convertToCcsid(std::string& text, uint32_t ccsid) {
    text.assign(convert(text, workstationCodePage_, ccsid));
}

void CcsidConverter::convertFromCcsid(std::string& text, uint32_t ccsid) {
    text.assign(convert(text, ccsid, workstationCodePage_));
}

void CcsidConverter::convertCcsidToCcsid(std::string& text, uint32_t sourceCcsid, uint32_t targetCcsid) {
    text.assign(convert(text, sourceCcsid, targetCcsid));
}

uint16_t CcsidConverter::workstationCcsid() const {
    return static_cast<uint16_t>(reportedCcsid(workstationCodePage_));
}

CcsidConverter& ccsidConverter() {
    // Kept reachable until process end: teardowns may still convert.
    static CcsidConverter* converter = nullptr;
    if (!converter)
        converter = new CcsidConverter(loadConversionLibrary(networkTypes().lastTypeSet()));
    return *converter;
}

}  // namespace hlx
