/*
 * Converts host text in three steps: converted() changes the code page, by one of two calls chosen
 * by kind, convertHostText then cuts trailing blanks, and last it replaces what is left of blanks
 * and control characters by kBlankMark. convertHostName runs a 10-byte name through the same path
 * and turns the marks back into blanks. The source CCSID is read from the global IMDspfCCSID at
 * each conversion, so it must be set first.
 */
#include "host_texts.h"

#include <vector>

#include "hlx/tool_display_replies.h"
#include "hlx4impo.h"
#include "hlx4wvc9.h"

namespace hlx::impo {

namespace {

// The double-byte blank of the workstation code page; 0 when it has none.
unsigned doubleByteBlank() {
    U2 ccsid = 0;
    WVCR_Get_Workstation_Ccsid(&ccsid);
    switch (ccsid) {
        case 932: case 938: case 942: case 948: return 0x8140;
        case 936: case 949: case 1381: return 0xA1A1;
        case 950: return 0xA140;
        default: return 0;
    }
}

void trimDoubleByteBlanks(std::string& text) {
    const unsigned blank = doubleByteBlank();
    if (blank == 0) return;
    const char high = static_cast<char>(blank >> 8), low = static_cast<char>(blank & 0xFF);
    while (text.size() >= 2 && text[text.size() - 2] == high && text.back() == low) text.resize(text.size() - 2);
}

// The text in the workstation code page; "" when it cannot be converted.
std::string converted(const unsigned char* text, std::size_t length, int kind) {
    const auto ccsid = static_cast<U2>(IMDspfCCSID);
    if (kind == HLX_QVDEDSPF_TEXT_PURE_DBCS) {
        std::string buffer(reinterpret_cast<const char*>(text), length);
        if (WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(buffer.data(), static_cast<int>(length), ccsid) != 0) return {};
        return buffer;
    }
    // Room for texts that grow in the workstation code page.
    std::vector<char> buffer(4 * length + 1, '\0');
    // The buffer has 4 * length + 1 bytes, 41 for a text of 10, so zeros follow the text and end
    // it for the string call.
    std::copy(text, text + length, buffer.begin());
    for (std::size_t i = 0; i < length; ++i)
        if (buffer[i] == '\0') buffer[i] = '\x40';  // a NUL would end the text early
    if (WVCR_Convert_String_From_Ccsid(buffer.data(), static_cast<int>(buffer.size()), ccsid) != 0) return {};
    return std::string(buffer.data());
}

}  // namespace

std::string convertHostText(const unsigned char* text, std::size_t length, int kind, bool trim) {
    std::string result = length == 0 ? std::string() : converted(text, length, kind);
    if (trim) {
        // For a text of blanks only, find_last_not_of gives npos; adding 1 wraps to 0 and
        // everything is erased.
        if (kind != HLX_QVDEDSPF_TEXT_PURE_DBCS) result.erase(result.find_last_not_of(' ') + 1);
        if (kind == HLX_QVDEDSPF_TEXT_PURE_DBCS || kind == HLX_QVDEDSPF_TEXT_DBCS_OPEN) trimDoubleByteBlanks(result);
    }
    // This must follow the trimming, which looks for real blanks and would not find marks.
    for (char& c : result) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) c = kBlankMark;
    }
    if (result.empty()) result.assign(length == 0 ? 1 : length, kBlankMark);
    return result;
}

std::string convertHostName(const unsigned char* name) {
    std::string text = convertHostText(name, 10, HLX_QVDEDSPF_TEXT_SINGLE, true);
    for (char& c : text)
        if (c == kBlankMark) c = ' ';
    // Also cuts a name that grew beyond 10 in the conversion.
    text.resize(10, ' ');
    return text;
}

}  // namespace hlx::impo
