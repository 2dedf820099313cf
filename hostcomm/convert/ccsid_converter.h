#pragma once
// The conversion service of the library: converts text between the
// workstation's ANSI code page and host CCSIDs through the conversion library
// chosen for the process (conversion_library.h). One per thread, reached
// through DdmGlobal::ccsidConverter(): each owns its work buffer and the
// pairs and blanks it asked, over the one library of the process, which
// converts for every thread at once without a lock.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert/conversion_library.h"

namespace hlx {

class CcsidConverter {
public:
    // Shares the chosen library; asks it for the workstation code page.
    explicit CcsidConverter(std::shared_ptr<ConversionLibrary> library);

    // Replace `text` by its conversion. A CCSID is used as the code page.
    // All raise DdmUnsupportedCcsid or DdmTranslationFailure (logged first).
    void convertToCcsid(std::string& text, uint32_t ccsid);    // workstation -> CCSID
    void convertFromCcsid(std::string& text, uint32_t ccsid);  // CCSID -> workstation
    void convertCcsidToCcsid(std::string& text, uint32_t sourceCcsid, uint32_t targetCcsid);

    // The bytes of `source` converted from one code page to another, without
    // copying them out: a view of the work buffer valid until the next
    // conversion, or `source` itself when the code pages are equal.
    std::string_view convert(std::string_view source, uint32_t fromCodePage, uint32_t toCodePage);

    // The blank of a code page in its own bytes: the workstation's blank
    // (0x20; U+0020 under UTF-16), and for any other code page that blank
    // converted (0x40 in EBCDIC, U+0020 in UCS-2). Asked once per code page
    // and kept; the EBCDIC blank when the conversion fails.
    // REQUIRES for a code page other than the workstation's: its conversion
    // from the workstation's is supported (so that asking logs nothing).
    const std::string& blankIn(uint32_t codePage) {
        return lastBlank_ && codePage == lastBlankCodePage_ ? *lastBlank_ : findBlank(codePage);
    }

    // The workstation code page as a CCSID (930 -> 5026, 939 -> 5035).
    uint16_t workstationCcsid() const;
    uint32_t workstationCodePage() const { return workstationCodePage_; }
    bool usesHostAccessNls() const { return library_->isHostAccessNls(); }
    std::size_t workBufferSize() const { return work_.size(); }

    static constexpr std::size_t kInitialWorkBufferSize = 257;

private:
    const std::string& findBlank(uint32_t codePage);

    std::shared_ptr<ConversionLibrary> library_;
    uint32_t workstationCodePage_ = 0;
    std::vector<char> work_;  // grows, never shrinks
    std::string aliasedSource_;
    CodePagePair lastAsked_{0, 0};  // the pair converted last and what the libraries were asked
    CodePagePair lastSubstituted_{0, 0};
    std::unordered_map<uint32_t, std::string> blanks_;
    uint32_t lastBlankCodePage_ = 0;      // the code page asked last, at hand
    const std::string* lastBlank_ = nullptr;
};

// The calling thread's converter, created on its first use. The library is
// chosen by the network type set last when the process first converts and
// loaded once; DdmTranslationFailure (188) when no library loads (a later
// call tries again).
CcsidConverter& ccsidConverter();

}  // namespace hlx
