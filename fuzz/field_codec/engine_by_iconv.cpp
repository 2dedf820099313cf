// FVDCXL_Convert of the translation engine, stood in for by iconv for the
// code pages the codec target picks: UTF-8 (1208), single-byte EBCDIC 37,
// 273 and 500, and mixed EBCDIC 930. As the engine does, a character the
// target lacks (or a byte sequence the source cannot hold) becomes the
// target's substitute and is counted; a target that is too small is told.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "hlx4cpxl.h"

namespace {

const char* charsetOf(uint32_t codePage) {
    switch (codePage) {
        case 1208: return "UTF-8";
        case 37: return "IBM037";
        case 273: return "IBM273";
        case 500: return "IBM500";
        case 930: return "IBM930";
        default: return nullptr;
    }
}

// One converter per pair for the whole run; the table is never destroyed,
// so that the converters stay reachable at exit.
iconv_t converter(uint32_t from, uint32_t to) {
    static auto& open = *new std::map<std::pair<uint32_t, uint32_t>, iconv_t>;
    const auto key = std::make_pair(from, to);
    if (auto it = open.find(key); it != open.end()) return it->second;
    const char* source = charsetOf(from);
    const char* target = charsetOf(to);
    iconv_t cd = source && target ? iconv_open(target, source) : reinterpret_cast<iconv_t>(-1);
    open.emplace(key, cd);
    return cd;
}

}  // namespace

extern "C" int FVDCXL_Convert(uint32_t sourceCodePage, uint32_t targetCodePage, const unsigned char* source,
                              unsigned char* target, uint32_t sourceLength, uint32_t targetSize,
                              uint32_t* errorCount, uint32_t* firstErrorPosition, uint32_t* convertedLength) {
    iconv_t cd = converter(sourceCodePage, targetCodePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return FVDCXL_UNSUPPORTED;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const char substitute = targetCodePage == 1208 ? 0x1A : 0x3F;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(source));
    std::size_t inLeft = sourceLength;
    char* out = reinterpret_cast<char*>(target);
    std::size_t outLeft = targetSize;
    uint32_t errors = 0, first = 0;
    int rc = FVDCXL_OK;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            rc = FVDCXL_BUFFER_TOO_SMALL;
            break;
        }
        // EILSEQ, EINVAL: the substitute for one source byte.
        if (errors++ == 0) first = static_cast<uint32_t>(in - reinterpret_cast<const char*>(source));
        if (outLeft == 0) {
            rc = FVDCXL_BUFFER_TOO_SMALL;
            break;
        }
        *out++ = substitute;
        --outLeft;
        ++in;
        --inLeft;
    }
    if (rc == FVDCXL_OK && iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
        rc = FVDCXL_BUFFER_TOO_SMALL;
    if (errorCount) *errorCount = errors;
    if (firstErrorPosition) *firstErrorPosition = first;
    if (convertedLength) *convertedLength = static_cast<uint32_t>(out - reinterpret_cast<char*>(target));
    if (rc == FVDCXL_OK && errors > 0) rc = FVDCXL_SOME_NOT_CONVERTED;
    return rc;
}
