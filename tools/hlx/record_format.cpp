#include "record_format.h"

#include <algorithm>
#include <cctype>

#include "hlx4recl.h"

namespace hlx::cli {
namespace {

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string lastCodecError() {
    char text[512];
    const int needed = HLXF_Last_Error_Text(text, sizeof text);
    return needed <= static_cast<int>(sizeof text) ? std::string(text) : std::string("the value does not fit");
}

}  // namespace

bool RecordFormat::numeric(std::size_t field) const {
    const int type = fields[field].type;
    return type == HLXF_TYPE_ZONED || type == HLXF_TYPE_PACKED || type == HLXF_TYPE_BINARY;
}

int RecordFormat::fieldNamed(const std::string& name) const {
    const std::string wanted = upper(name);
    // Only the wanted name is folded to upper case; stored names are compared as the host gave
    // them.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == wanted) return static_cast<int>(i);
    return -1;
}

int describeRecordFormat(const std::string& location, const std::string& library, const std::string& file,
                         RecordFormat& format) {
    format = RecordFormat{};
    HlxfFormat described{};
    int hostCode = 0;
    if (HLXF_Describe_File(location.c_str(), library.c_str(), file.c_str(), &described, &hostCode) != HLXF_OK)
        return hostCode != 0 ? hostCode : RECL_RC_NOTHING_LISTED;
    format.fields.assign(described.fields, described.fields + described.fieldCount);
    format.keyFields.assign(described.keyFields, described.keyFields + described.keyCount);
    format.recordLength = described.recordLength;
    HLXF_Free_Format(&described);
    return 0;
}

void fieldTextInto(std::string& out, const HlxfField& field, const unsigned char* record, int jobCcsid) {
    out.resize(static_cast<std::size_t>(HLXF_Text_Size(&field)));
    int length = 0;
    if (HLXF_Field_To_Text(&field, record, jobCcsid, out.data(), static_cast<int>(out.size()), &length) ==
        HLXF_BUFFER_TOO_SMALL) {
        out.resize(static_cast<std::size_t>(length) + 1);
        HLXF_Field_To_Text(&field, record, jobCcsid, out.data(), static_cast<int>(out.size()), &length);
    }
    out.resize(static_cast<std::size_t>(std::max(length, 0)));
}

std::string putFieldText(const HlxfField& field, const std::string& text, unsigned char* record, int jobCcsid) {
    return HLXF_Text_To_Field(&field, text.data(), text.size(), jobCcsid, record) == HLXF_OK ? "" : lastCodecError();
}

std::string clearField(const HlxfField& field, unsigned char* record, int jobCcsid) {
    return HLXF_Clear_Field(&field, jobCcsid, record) == HLXF_OK ? "" : lastCodecError();
}

std::size_t displayWidthOf(const HlxfField& field) {
    const auto bytes = static_cast<std::size_t>(std::max(field.byteLength, 0));
    std::size_t width = bytes;
    const auto digits = static_cast<std::size_t>(std::max(field.length, 0));
    const std::size_t point = field.decimals > 0 ? 1 + (field.decimals >= field.length ? 1 : 0) : 0;
    switch (field.type) {
    case HLXF_TYPE_CHARACTER: width = field.ccsid == 65535 ? 2 * bytes : bytes; break;
    case HLXF_TYPE_ZONED:
    case HLXF_TYPE_PACKED: width = digits + 1 + point; break;
    case HLXF_TYPE_BINARY: width = (bytes == 2 ? 6 : bytes == 4 ? 11 : 20) + point; break;
    case HLXF_TYPE_OTHER: width = 2 * bytes + 3; break;
    default: break;
    }
    return std::max<std::size_t>(width, field.allowsNull ? 6 : 1);
}

HlxfField wholeRecordField(std::size_t length, int ccsid) {
    HlxfField field{};
    field.type = HLXF_TYPE_CHARACTER;
    field.length = field.byteLength = static_cast<int>(length);
    field.ccsid = ccsid;
    return field;
}

}  // namespace hlx::cli
