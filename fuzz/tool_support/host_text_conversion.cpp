/*
 * Converts text in place between the workstation code page and a host CCSID. The exported
 * functions fix the direction and go to convertField for padded fields or convertString for
 * NUL-terminated ones; these take a copy of the text, convert it through toHost or fromHost, and
 * write the buffer only once every check has passed. They share gWorkstation, which
 * useWorkstationCodePage sets beforehand, and the table of open converters. Neither is locked, so
 * calls belong on one thread.
 */
#include "host_text_conversion.h"

#include <iconv.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "hlx4wvc9.h"

namespace toolfuzz {

namespace {

// The ccsid is what callers are told and the name is what iconv is given, so both must describe
// the same code page.
struct CodePage {
    U2 ccsid;
    const char* name;
};

constexpr CodePage kWorkstation[] = {{1252, "CP1252"}, {1208, "UTF-8"}, {932, "CP932"}, {1252, "CP1252"}};
CodePage gWorkstation = kWorkstation[0];

// A CCSID without a charset, such as 0, gives nullptr, which toHost and fromHost turn into a
// failed conversion.
const char* hostCharset(U2 ccsid) {
    switch (ccsid) {
        case 37: return "IBM037";
        case 273: return "IBM273";
        case 500: return "IBM500";
        case 930: return "IBM930";
        case 939: return "IBM939";
        case 1200:
        case 13488: return "UTF-16BE";
        default: return nullptr;
    }
}

bool isUtf16(U2 ccsid) { return ccsid == 1200 || ccsid == 13488; }

// One converter per pair, kept open for the whole run (opening one costs
// more than a conversion of a field); never destroyed, so still reachable
// when the leak check runs at exit.
iconv_t converter(const char* to, const char* from) {
    static auto* open = new std::map<std::pair<std::string, std::string>, iconv_t>();
    const auto key = std::make_pair(std::string(to), std::string(from));
    auto it = open->find(key);
    // A failed iconv_open is stored too, as -1, so an unsupported pair is tried once and convert
    // refuses it from then on.
    if (it == open->end()) it = open->emplace(key, iconv_open(to, from)).first;
    return it->second;
}

// `text` converted; false when it cannot be.
bool convert(const std::string& text, const char* to, const char* from, std::string& result) {
    const iconv_t cd = converter(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Puts the converter back in its initial shift state, since an earlier conversion that failed
    // midway may have left it in double-byte mode.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in = text;
    // Text of 10 bytes gets 56 bytes of room. If that were too little, iconv would fail and the
    // text would count as not converted.
    std::string out(4 * in.size() + 16, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    // The second call flushes the converter: IBM930 or IBM939 text that ends in double-byte
    // characters gets its closing shift-in only there.
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    if (!ok) return false;
    result.assign(out.data(), out.size() - outLeft);
    return true;
}

bool fromHost(const std::string& text, U2 ccsid, std::string& result) {
    const char* from = hostCharset(ccsid);
    return from && convert(text, gWorkstation.name, from, result);
}

bool toHost(const std::string& text, U2 ccsid, std::string& result) {
    const char* to = hostCharset(ccsid);
    return to && convert(text, to, gWorkstation.name, result);
}

// The text of a field: up to its NUL (a 2-byte NUL unit in UTF-16).
std::string fieldText(const char* buffer, std::size_t length, bool units) {
    if (!units) return std::string(buffer, strnlen(buffer, length));
    // Steps by whole units, because one zero byte is only half a character: 00 41 00 00 stops at 2
    // and yields 00 41.
    std::size_t end = 0;
    while (end + 1 < length && (buffer[end] != 0 || buffer[end + 1] != 0)) end += 2;
    return std::string(buffer, std::min(end, length));
}

// Converts a blank-padded field and pads it with `blank`.
int convertField(char* buffer, int fieldLength, bool toHostForm, U2 ccsid) {
    if (!buffer || fieldLength < 0) return WVCR_CONVERT_FAILED;
    const auto length = static_cast<std::size_t>(fieldLength);
    const bool sourceUnits = !toHostForm && isUtf16(ccsid), targetUnits = toHostForm && isUtf16(ccsid);
    if ((sourceUnits || targetUnits) && length % 2 != 0) return WVCR_CONVERT_ODD_LENGTH;
    const std::string text = fieldText(buffer, length, sourceUnits);
    // Returns before the CCSID is looked up, so a field without text succeeds for any CCSID and
    // keeps its bytes.
    if (text.empty()) return HLX4WVC9_OK;
    std::string result;
    if (!(toHostForm ? toHost(text, ccsid, result) : fromHost(text, ccsid, result)))
        return WVCR_CONVERT_NOT_CONVERTED;
    // The UTF-16 blank is 00 20, and its length is given because the string starts with a NUL.
    std::string blank = !toHostForm ? " " : targetUnits ? std::string("\0 ", 2) : "\x40";
    // Padding that grew in the conversion may go, text may not. "ABC" padded to 10 bytes becomes
    // 20 in UTF-16, and dropping five blanks makes it fit; "ABCDEF" padded to 10 still needs 12
    // and is refused.
    while (result.size() > length && result.size() >= blank.size() &&
           result.compare(result.size() - blank.size(), blank.size(), blank) == 0)
        result.resize(result.size() - blank.size());
    if (result.size() > length) return WVCR_CONVERT_TOO_LONG;
    while (result.size() + blank.size() <= length) result += blank;
    result.resize(length, blank.back());
    std::memcpy(buffer, result.data(), length);
    return HLX4WVC9_OK;
}

int convertString(char* buffer, int bufferSize, bool toHostForm, U2 ccsid) {
    if (!buffer || bufferSize < 0) return WVCR_CONVERT_FAILED;
    const std::size_t size = static_cast<std::size_t>(bufferSize);
    const void* nul = std::memchr(buffer, '\0', size);
    // Without a NUL inside bufferSize there is no end to the text; a size of 0 ends here too.
    if (!nul) return WVCR_CONVERT_TOO_LONG;
    const std::string text(buffer, static_cast<std::size_t>(static_cast<const char*>(nul) - buffer));
    std::string result;
    if (!(toHostForm ? toHost(text, ccsid, result) : fromHost(text, ccsid, result)))
        return WVCR_CONVERT_NOT_CONVERTED;
    // The NUL needs a byte of its own: a buffer of 4 takes a result of 3 bytes, not 4.
    if (result.size() + 1 > size) return WVCR_CONVERT_TOO_LONG;
    std::memcpy(buffer, result.c_str(), result.size() + 1);
    return HLX4WVC9_OK;
}

}  // namespace

// The mask keeps the index inside the four entries.
void useWorkstationCodePage(unsigned selector) { gWorkstation = kWorkstation[selector & 3]; }

}  // namespace toolfuzz

using toolfuzz::gWorkstation;

extern "C" {

int WVCR_Get_Workstation_Ccsid(U2* ccsid) {
    if (!ccsid) return WVCR_CONVERT_FAILED;
    *ccsid = gWorkstation.ccsid;
    return HLX4WVC9_OK;
}

int WVCR_Convert_BPString_To_Ccsid(char* buffer, int fieldLength, U2 ccsid) {
    return toolfuzz::convertField(buffer, fieldLength, true, ccsid);
}

int WVCR_Convert_BPString_From_Ccsid(char* buffer, int fieldLength, U2 ccsid) {
    return toolfuzz::convertField(buffer, fieldLength, false, ccsid);
}

int WVCR_Convert_String_To_Ccsid(char* buffer, int bufferSize, U2 ccsid) {
    return toolfuzz::convertString(buffer, bufferSize, true, ccsid);
}

int WVCR_Convert_String_From_Ccsid(char* buffer, int bufferSize, U2 ccsid) {
    return toolfuzz::convertString(buffer, bufferSize, false, ccsid);
}

int WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(char* buffer, int length, U2 ccsid) {
    if (!buffer || length < 0) return WVCR_CONVERT_FAILED;
    if (length % 2 != 0) return WVCR_CONVERT_NOT_PURE_DBCS;
    // Pure double-byte text is the text between a shift-out and a shift-in.
    std::string result;
    if (!toolfuzz::fromHost("\x0E" + std::string(buffer, static_cast<std::size_t>(length)) + "\x0F", ccsid, result))
        return WVCR_CONVERT_NOT_CONVERTED;
    // The result must fill the buffer exactly, two bytes per character. A kanji that takes 3 bytes
    // in UTF-8 fails here, as does a single-byte CCSID, where the two shift bytes come through as
    // characters.
    if (result.size() != static_cast<std::size_t>(length)) return WVCR_CONVERT_NOT_PURE_DBCS;
    std::memcpy(buffer, result.data(), result.size());
    return HLX4WVC9_OK;
}

}  // extern "C"
