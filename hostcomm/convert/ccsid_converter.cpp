/*
 * Converts text between code pages with one conversion library shared by the process and one
 * converter object per thread. ccsidConverter() hands the calling thread its converter, which
 * passes the text, under a possibly substituted code page pair, through the library into its own
 * work buffer. The string methods copy the result out of that buffer, while callers of convert()
 * get a view that the next conversion may overwrite. Blanks and trace text go to the library
 * directly with buffers of their own, so neither disturbs such a view.
 */
#include "convert/ccsid_converter.h"

#include <limits>

#include "base/exceptions.h"
#include "base/network_types.h"
#include "base/thread_object.h"
#include "base/trace.h"
#include "convert/code_page_rules.h"
#include "convert/conversion_failure.h"

namespace hlx {

// The code page is asked through library_, because the parameter is empty once moved from.
CcsidConverter::CcsidConverter(std::shared_ptr<ConversionLibrary> library)
    : library_(std::move(library)), work_(kInitialWorkBufferSize) {
    workstationCodePage_ = library_->workstationCodePage();
}

std::string_view CcsidConverter::convert(std::string_view source, uint32_t fromCodePage,
                                         uint32_t toCodePage) {
    if (fromCodePage == toCodePage) return source;
    // The libraries count in 32 bits; the work buffer needs up to three
    // times the source.
    constexpr std::size_t kMaxSource = (std::numeric_limits<uint32_t>::max() - 1) / 3;
    if (source.size() > kMaxSource)
        HLX_RAISE(WvccException("The text is too long to be converted.", 0));

    // Sized for the worst case before the call: 100 source bytes need 201, or 301 into UTF-8. The
    // initial 257 bytes thus serve up to 128 source bytes, or 85 into UTF-8.
    const std::size_t needed = growthLimit(toCodePage) * source.size() + 1;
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

    // The initial {0, 0} cannot match by mistake, since equal code pages have already returned.
    if (lastAsked_ != CodePagePair{fromCodePage, toCodePage}) {
        lastAsked_ = {fromCodePage, toCodePage};
        lastSubstituted_ = substituteCodePages(lastAsked_);
    }
    const CodePagePair pair = lastSubstituted_;
    ConversionCounts counts;
    // The cast loses nothing: the largest size is 3 * 1431655764 + 1 = 4294967293.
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
    // When convert raises, assign is not reached and the text keeps its old bytes.
    text.assign(convert(text, workstationCodePage_, ccsid));
}

void CcsidConverter::convertFromCcsid(std::string& text, uint32_t ccsid) {
    text.assign(convert(text, ccsid, workstationCodePage_));
}

void CcsidConverter::convertCcsidToCcsid(std::string& text, uint32_t sourceCcsid, uint32_t targetCcsid) {
    text.assign(convert(text, sourceCcsid, targetCcsid));
}

const std::string& CcsidConverter::findBlank(uint32_t codePage) {
    auto it = blanks_.find(codePage);
    if (it == blanks_.end()) {
        // The explicit count of 2 keeps the leading zero byte, which would otherwise end the
        // literal.
        const std::string workstationBlank = unitWidth(workstationCodePage_) == 2 ? std::string("\0 ", 2) : " ";
        std::string blank = workstationBlank;
        if (codePage != workstationCodePage_) {
            // A local target, not work_: convertBlankPaddedField asks for the blank while it still
            // holds a view of its converted text.
            char converted[16];
            ConversionCounts counts;
            const int rc = library_->convert(substituteCodePages({workstationCodePage_, codePage}),
                                             workstationBlank.data(), static_cast<uint32_t>(workstationBlank.size()),
                                             converted, sizeof converted, counts);
            const bool fits = counts.convertedLength > 0 && counts.convertedLength <= sizeof converted;
            // A failure raises nothing here, and the 0x40 fallback is kept like a converted blank,
            // so the library is not asked again for this code page.
            blank = rc == 0 && fits ? std::string(converted, counts.convertedLength) : std::string("\x40");
        }
        // Elements of an unordered_map stay in place when it rehashes, so lastBlank_ and
        // references returned earlier survive later insertions.
        it = blanks_.emplace(codePage, std::move(blank)).first;
    }
    lastBlankCodePage_ = codePage;
    lastBlank_ = &it->second;
    return it->second;
}

uint16_t CcsidConverter::workstationCcsid() const {
    return static_cast<uint16_t>(reportedCcsid(workstationCodePage_));
}

namespace {

// The conversion library of the process, loaded by the first thread that
// converts (a failed load raises, and the next conversion tries again). Kept
// reachable until process end: teardowns may still convert.
const std::shared_ptr<ConversionLibrary>& processLibrary() {
    static const auto* library =
        new std::shared_ptr<ConversionLibrary>(loadConversionLibrary(networkTypes().lastTypeSet()));
    return *library;
}

// Lets a thread's slot start out empty, as a CcsidConverter cannot be built without a library.
struct ThreadConverter {
    std::unique_ptr<CcsidConverter> converter;
};

// The text column of the trace's dumps: single-byte host text as the
// workstation's 1252, byte for byte.
bool traceText(unsigned ccsid, const unsigned char* bytes, std::size_t length, std::string& out) {
    constexpr std::uint32_t kTraceCodePage = 1252;
    try {
        std::vector<char> target(length + 16);
        ConversionCounts counts;
        const int rc = processLibrary()->convert(CodePagePair{ccsid, kTraceCodePage}, reinterpret_cast<const char*>(bytes),
                                                 static_cast<std::uint32_t>(length), target.data(),
                                                 static_cast<std::uint32_t>(target.size()), counts);
        constexpr int kSomeNotConverted = 6107;
        // The text must match the dumped bytes one for one, so any other length is refused even
        // when the library reports success.
        if ((rc != 0 && rc != kSomeNotConverted) || counts.convertedLength != length) return false;
        out.assign(target.data(), length);
        return true;
    } catch (...) {
        return false;
    }
}

// The constant exists only for its initializer, which registers traceText during static
// initialization; the comma operator supplies the value.
[[maybe_unused]] const bool kTraceTextRegistered = (setTraceTextConverter(&traceText), true);

}  // namespace

CcsidConverter& ccsidConverter() {
    std::unique_ptr<CcsidConverter>& converter = threadObject<ThreadConverter>().converter;
    // If loading the library raises, the slot stays empty and the thread's next call tries again.
    if (!converter) converter = std::make_unique<CcsidConverter>(processLibrary());
    return *converter;
}

}  // namespace hlx
