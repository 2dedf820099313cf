/*
 * Converts EBCDIC text to a selectable workstation code page through iconv, inside the caller's
 * own buffer. Both exported conversions let convertText build the result in a separate string and
 * copy it back only once its size is accepted, so a refused call leaves the buffer as it was. The
 * target code page is one shared global, so useWorkstationCodePage has to run before the calls it
 * is meant to affect.
 */
#include "host_text_conversion.h"

#include <iconv.h>

#include <cstring>
#include <string>

#include "hlx4wvc9.h"

namespace impofuzz {

namespace {

struct CodePage {
    U2 ccsid;
    const char* name;
};

// Four entries, so that the two-bit mask in useWorkstationCodePage can't index past the end:
// selector 7 masks to 3.
constexpr CodePage kWorkstation[] = {{1252, "CP1252"}, {1208, "UTF-8"}, {932, "CP932"}, {1252, "CP1252"}};
CodePage gWorkstation = kWorkstation[0];

const char* hostCharset(U2 ccsid) {
    switch (ccsid) {
        case 37: return "IBM037";
        case 273: return "IBM273";
        case 930: return "IBM930";
        case 939: return "IBM939";
        default: return nullptr;
    }
}

// `text` converted from `ccsid`; false when it cannot be.
bool convertText(const std::string& text, U2 ccsid, std::string& result) {
    const char* from = hostCharset(ccsid);
    if (!from) return false;
    const iconv_t cd = iconv_open(gWorkstation.name, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = text;
    // Four output bytes for each input byte, plus 16 spare: 10 bytes of input get 56.
    std::string out(4 * in.size() + 16, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    // The second call, without input, writes out whatever the converter still holds and returns it
    // to its initial shift state.
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return false;
    result.assign(out.data(), out.size() - outLeft);
    return true;
}

}  // namespace

void useWorkstationCodePage(unsigned selector) { gWorkstation = kWorkstation[selector & 3]; }

}  // namespace impofuzz

using impofuzz::gWorkstation;

extern "C" {

int WVCR_Get_Workstation_Ccsid(U2* ccsid) {
    if (!ccsid) return WVCR_CONVERT_FAILED;
    *ccsid = gWorkstation.ccsid;
    return HLX4WVC9_OK;
}

int WVCR_Convert_String_From_Ccsid(char* buffer, int bufferSize, U2 ccsid) {
    if (!buffer || bufferSize < 0) return WVCR_CONVERT_FAILED;
    const std::size_t size = static_cast<std::size_t>(bufferSize);
    // The search stops at bufferSize, so a text without its NUL inside the buffer is refused, as
    // is a size of zero.
    const void* nul = std::memchr(buffer, '\0', size);
    if (!nul) return WVCR_CONVERT_TOO_LONG;
    std::string result;
    if (!impofuzz::convertText(std::string(buffer, static_cast<std::size_t>(static_cast<const char*>(nul) - buffer)), ccsid, result))
        return WVCR_CONVERT_NOT_CONVERTED;
    // The NUL needs room too: a buffer of 5 takes a result of 4 bytes, not 5.
    if (result.size() + 1 > size) return WVCR_CONVERT_TOO_LONG;
    std::memcpy(buffer, result.c_str(), result.size() + 1);
    return HLX4WVC9_OK;
}

int WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(char* buffer, int length, U2 ccsid) {
    if (!buffer || length < 0) return WVCR_CONVERT_FAILED;
    if (length % 2 != 0) return WVCR_CONVERT_NOT_PURE_DBCS;
    // Pure double-byte text is the text between a shift-out and a shift-in.
    std::string result;
    if (!impofuzz::convertText("\x0E" + std::string(buffer, static_cast<std::size_t>(length)) + "\x0F", ccsid, result))
        return WVCR_CONVERT_NOT_CONVERTED;
    // The text has no NUL, so its length can't change: 4 host bytes that become 6 in UTF-8 are
    // refused.
    if (result.size() != static_cast<std::size_t>(length)) return WVCR_CONVERT_NOT_PURE_DBCS;
    std::memcpy(buffer, result.data(), result.size());
    return HLX4WVC9_OK;
}

}  // extern "C"
