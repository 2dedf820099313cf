/*
 * Converts character fields between their CCSID and UTF-8, with CCSID 65535 handled apart as hex
 * digits and zero bytes. Reading and writing both go through convert() into a work buffer that the
 * thread reuses, and writing then pads with the blank that blankOf() finds and remembers. Writing
 * checks the text, its converted length and the blank before it touches the field, so a failed
 * call leaves the field as it was.
 */
#include "character_codec.h"

#include <cstring>
#include <utility>
#include <vector>

#include "codec_error.h"
#include "hex_text.h"
#include "hlx4cpxl.h"
#include "hlx4flds.h"

namespace hlx::fields {

namespace {

constexpr std::uint32_t kUtf8 = 1208;

// The calling thread's work buffer for one conversion: it keeps its room.
std::vector<unsigned char>& workBuffer(std::size_t size) {
    // The buffer grows but does not shrink, and it keeps old bytes, so only the first `written`
    // bytes mean anything. The next call on the same thread reuses it.
    thread_local std::vector<unsigned char> buffer;
    if (buffer.size() < size) buffer.resize(size);
    return buffer;
}

int convert(std::uint32_t from, std::uint32_t to, const unsigned char* bytes, std::size_t length,
            std::vector<unsigned char>& target, std::uint32_t& written) {
    std::uint32_t errors = 0, firstError = 0;
    written = 0;
    return FVDCXL_Convert(from, to, bytes, target.data(), static_cast<std::uint32_t>(length),
                          static_cast<std::uint32_t>(target.size()), &errors, &firstError, &written);
}

// The blank of a CCSID (one or two bytes), found once per thread and CCSID.
const std::string* blankOf(int ccsid) {
    // The pointer returned leads into this vector, and adding another CCSID can move its elements,
    // so callers use it before they call again.
    thread_local std::vector<std::pair<int, std::string>> blanks;
    for (const auto& [known, blank] : blanks)
        if (known == ccsid) return &blank;
    // A buffer of its own, not workBuffer(): putCharacterText() still holds its converted text
    // there when it asks for the blank.
    std::vector<unsigned char> target(16);
    std::uint32_t written = 0;
    const unsigned char space = ' ';
    if (convert(kUtf8, static_cast<std::uint32_t>(ccsid), &space, 1, target, written) != FVDCXL_OK || written == 0)
        return nullptr;
    blanks.emplace_back(ccsid, std::string(reinterpret_cast<const char*>(target.data()), written));
    return &blanks.back().second;
}

}  // namespace

bool appendCharacterText(std::string& out, const unsigned char* bytes, std::size_t length, int ccsid) {
    if (ccsid == kBinaryCcsid) {
        appendHex(out, bytes, length);
        return true;
    }
    if (length == 0) return true;
    // Room for three UTF-8 bytes per input byte, plus a little for short fields.
    std::vector<unsigned char>& target = workBuffer(length * 3 + 16);
    std::uint32_t written = 0;
    const int rc = convert(static_cast<std::uint32_t>(ccsid), kUtf8, bytes, length, target, written);
    // Reading accepts text in which some characters had no match, while putCharacterText() refuses
    // it.
    if (rc != FVDCXL_OK && rc != FVDCXL_SOME_NOT_CONVERTED) return false;
    while (written > 0 && target[written - 1] == ' ') --written;
    out.append(reinterpret_cast<const char*>(target.data()), written);
    return true;
}

int putBlanks(unsigned char* bytes, std::size_t length, int ccsid) {
    if (ccsid == kBinaryCcsid) {
        std::memset(bytes, 0, length);
        return HLXF_OK;
    }
    const std::string* blank = blankOf(ccsid);
    if (!blank) return fail(HLXF_CONVERSION_FAILED, "no blank in CCSID " + std::to_string(ccsid));
    // Repeats the blank from its first byte on; a two-byte blank is cut in half at the end of an
    // odd length.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>((*blank)[i % blank->size()]);
    return HLXF_OK;
}

int putCharacterText(std::string_view text, unsigned char* bytes, std::size_t length, int ccsid) {
    if (ccsid == kBinaryCcsid) {
        thread_local std::string decoded;
        if (!bytesOfHex(text, decoded))
            return fail(HLXF_NOT_HEX, quoted(text) + " is not hex digits (a field of CCSID 65535)");
        if (decoded.size() > length)
            return fail(HLXF_TOO_LONG, quoted(text) + " is longer than the field (" + std::to_string(length) + " bytes)");
        // "C1C2" in a field of four bytes gives C1 C2 00 00.
        std::memcpy(bytes, decoded.data(), decoded.size());
        std::memset(bytes + decoded.size(), 0, length - decoded.size());
        return HLXF_OK;
    }
    // Stays 0 for an empty text, which skips the conversion and makes the whole field blank.
    std::uint32_t written = 0;
    std::vector<unsigned char>& target = workBuffer(text.size() * 4 + 16);
    if (!text.empty()) {
        const int rc = convert(kUtf8, static_cast<std::uint32_t>(ccsid), reinterpret_cast<const unsigned char*>(text.data()),
                               text.size(), target, written);
        if (rc == FVDCXL_SOME_NOT_CONVERTED)
            return fail(HLXF_MISSING_CHARACTER, quoted(text) + " holds characters CCSID " + std::to_string(ccsid) + " lacks");
        if (rc != FVDCXL_OK)
            return fail(HLXF_CONVERSION_FAILED,
                        "text cannot be converted to CCSID " + std::to_string(ccsid) + " (code " + std::to_string(rc) + ")");
    }
    // The length that counts is the one in the target CCSID, known only after the conversion.
    if (written > length)
        return fail(HLXF_TOO_LONG, quoted(text) + " is longer than the field (" + std::to_string(length) +
                                       " bytes in CCSID " + std::to_string(ccsid) + ")");
    const std::string* blank = blankOf(ccsid);
    if (!blank) return fail(HLXF_CONVERSION_FAILED, "no blank in CCSID " + std::to_string(ccsid));
    std::memcpy(bytes, target.data(), written);
    // The blank is counted from the end of the text, so a two-byte blank begins with its first
    // byte there.
    for (std::size_t i = written; i < length; ++i)
        bytes[i] = static_cast<unsigned char>((*blank)[(i - written) % blank->size()]);
    return HLXF_OK;
}

}  // namespace hlx::fields
