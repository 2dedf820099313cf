// The field conversions of hlx4flds.h.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "character_codec.h"
#include "codec_error.h"
#include "date_time_codec.h"
#include "hex_text.h"
#include "hlx4flds.h"
#include "number_codec.h"

namespace hlx::fields {
namespace {

// These three types go through number_codec; for a field, this and isCharacter are never both
// true, and a type that passes neither is handled as raw bytes in hex.
bool isNumber(const HlxfField& field) {
    return field.type == HLXF_TYPE_ZONED || field.type == HLXF_TYPE_PACKED || field.type == HLXF_TYPE_BINARY;
}

// Dates, times and timestamps count as characters, because they are stored as text in the field's
// CCSID.
bool isCharacter(const HlxfField& field) {
    return field.type == HLXF_TYPE_CHARACTER || field.type == HLXF_TYPE_DATE || field.type == HLXF_TYPE_TIME ||
           field.type == HLXF_TYPE_TIMESTAMP;
}

// A field CCSID of 0 or less means the field has none of its own, so the job's CCSID applies.
int ccsidOf(const HlxfField& field, int jobCcsid) { return field.ccsid > 0 ? field.ccsid : jobCcsid; }

// Negative offsets and lengths are refused here, since the callers add the offset to the record
// pointer and cast the length to size_t. A length of 0 passes.
bool usable(const HlxfField* field) { return field && field->offset >= 0 && field->byteLength >= 0; }

void appendShownAsHex(std::string& out, const unsigned char* bytes, std::size_t length) {
    out += "X'";
    appendHex(out, bytes, length);
    out += '\'';
}

// The field's text into `out`; HLXF_OK or HLXF_SHOWN_AS_HEX.
int fieldText(const HlxfField& field, const unsigned char* at, int jobCcsid, std::string& out) {
    const auto length = static_cast<std::size_t>(field.byteLength);
    if (isNumber(field) && appendNumberText(out, field, at)) return HLXF_OK;
    if (isCharacter(field) && appendCharacterText(out, at, length, ccsidOf(field, jobCcsid))) return HLXF_OK;
    // Either the type has no text form or its conversion failed, so drop whatever a failed attempt
    // may have left before writing the hex form.
    out.clear();
    appendShownAsHex(out, at, length);
    return HLXF_SHOWN_AS_HEX;
}

// Hex digits, alone or as HLXF_Field_To_Text shows them: X'C1C2'.
int putOther(const HlxfField& field, std::string_view text, unsigned char* at) {
    // The size test keeps the subtraction below from wrapping: X'' has 3 characters and gives an
    // empty digit string, X'C1C2' has 7 and gives the 4 in the middle.
    const bool shownAsHex = text.size() >= 3 && (text[0] == 'X' || text[0] == 'x') && text[1] == '\'' && text.back() == '\'';
    thread_local std::string bytes;
    // The byte count must match the field exactly; nothing is padded or cut, so the copy below
    // fills the field and no more.
    if (!bytesOfHex(shownAsHex ? text.substr(2, text.size() - 3) : text, bytes) ||
        bytes.size() != static_cast<std::size_t>(field.byteLength))
        return fail(HLXF_NOT_HEX, "a field of this type takes " + std::to_string(field.byteLength) + " bytes as hex digits");
    std::memcpy(at, bytes.data(), bytes.size());
    return HLXF_OK;
}

}  // namespace
}  // namespace hlx::fields

using namespace hlx::fields;

extern "C" {

HLX4FLDS_API int HLXF_Text_Size(const HlxfField* field) {
    if (!usable(field)) return 0;
    // UTF-8 takes at most 3 bytes for a character of one or two host bytes;
    // hex twice the bytes and X''; a number its digits, sign and point.
    const int hex = 2 * field->byteLength + 3, digits = 2 * field->byteLength + 24;
    const int text = 3 * field->byteLength;
    // The largest bound wins, plus one for the NUL. For 5 bytes that is max(13, 34, 15) + 1 = 35;
    // from 25 bytes on the 3-byte text bound is the largest.
    return std::max(hex, std::max(digits, text)) + 1;
}

HLX4FLDS_API int HLXF_Field_To_Text(const HlxfField* field, const unsigned char* record, int jobCcsid, char* text,
                                    int textSize, int* textLength) {
    // A NULL text is accepted with a size of 0, which lets a caller ask for the length alone.
    if (!usable(field) || !record || (!text && textSize > 0)) return HLXF_BAD_ARGUMENT;
    thread_local std::string out;
    out.clear();
    int rc;
    // Exceptions must not cross the C interface, so they become a return code here.
    try {
        rc = fieldText(*field, record + field->offset, jobCcsid, out);
    } catch (...) {
        return HLXF_BAD_ARGUMENT;
    }
    const int length = static_cast<int>(out.size());
    // The length, without the NUL, is set before the size check, so a caller told
    // HLXF_BUFFER_TOO_SMALL knows to allocate length + 1.
    if (textLength) *textLength = length;
    if (length + 1 > textSize) return HLXF_BUFFER_TOO_SMALL;
    std::memcpy(text, out.data(), out.size());
    text[length] = '\0';
    return rc;
}

HLX4FLDS_API int HLXF_Text_To_Field(const HlxfField* field, const char* text, size_t length, int jobCcsid,
                                    unsigned char* record) {
    if (!usable(field) || !record || (!text && length > 0)) return fail(HLXF_BAD_ARGUMENT, "a NULL argument");
    const std::string_view value(text ? text : "", length);
    unsigned char* at = record + field->offset;
    const auto bytes = static_cast<std::size_t>(field->byteLength);
    try {
        if (isNumber(*field)) return putNumber(*field, value, at);
        // Types outside the known set are treated like HLXF_TYPE_OTHER and take hex digits.
        if (field->type == HLXF_TYPE_OTHER || !isCharacter(*field)) return putOther(*field, value, at);
        // A date, time or timestamp is checked against its format first, so a bad value leaves the
        // record unchanged.
        if (field->type != HLXF_TYPE_CHARACTER)
            if (const int rc = checkDateTime(*field, value); rc != HLXF_OK) return rc;
        return putCharacterText(value, at, bytes, ccsidOf(*field, jobCcsid));
    } catch (...) {
        return fail(HLXF_BAD_ARGUMENT, "out of memory");
    }
}

HLX4FLDS_API int HLXF_Clear_Field(const HlxfField* field, int jobCcsid, unsigned char* record) {
    if (!usable(field) || !record) return HLXF_BAD_ARGUMENT;
    unsigned char* at = record + field->offset;
    try {
        // Zero is written through putNumber so that the field gets valid digits and a sign; a
        // field description it refuses gives its error code.
        if (isNumber(*field)) return putNumber(*field, "0", at);
        if (field->type != HLXF_TYPE_CHARACTER)
            if (const std::string first = firstValue(*field); !first.empty())
                return putCharacterText(first, at, static_cast<std::size_t>(field->byteLength), ccsidOf(*field, jobCcsid));
        // Reached by character fields, and by dates and times whose format has no first value.
        if (isCharacter(*field)) return putBlanks(at, static_cast<std::size_t>(field->byteLength), ccsidOf(*field, jobCcsid));
    } catch (...) {
        return HLXF_BAD_ARGUMENT;
    }
    std::memset(at, 0, static_cast<std::size_t>(field->byteLength));
    return HLXF_OK;
}

HLX4FLDS_API int HLXF_Last_Error_Text(char* buffer, int bufferSize) {
    const std::string& text = lastError();
    const int needed = static_cast<int>(text.size()) + 1;
    // The text is copied whole or not at all. The return value counts the NUL, so a call with a
    // NULL buffer gives the size to allocate.
    if (buffer && bufferSize >= needed) std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(needed));
    return needed;
}

}  // extern "C"
