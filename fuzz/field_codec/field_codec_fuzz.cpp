// Random bytes as a field of a record format and what it holds, for the
// record codec. The first bytes describe the field: its type, digits,
// decimals, CCSID and date format, with the byte length its type takes or,
// when the input says so, any byte length (a caller's own description may
// be wrong). The rest is read as the host bytes of records and written as
// the text of a value. What must hold:
//   - a field read into HLXF_Text_Size bytes always fits, as a value or as
//     X'..' hex, and never reads past the field;
//   - text written and read back is valid, and is a fixed point: written
//     again and read again it is the same text;
//   - a character, zoned or packed value read as valid from a field
//     described as its type takes it writes back as the same text;
//   - the batch read of many records gives each record's text as one read
//     does, and the null map's marks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlx4flds.h"

namespace {

constexpr int kJobCcsid = 37;
constexpr int kCcsids[] = {0, 37, 273, 500, 930, 65535};

struct DateFormat {
    int type;
    const char* format;
    char separator;
    int byteLength;
};
constexpr DateFormat kDateFormats[] = {
    {HLXF_TYPE_DATE, "*ISO", '-', 10}, {HLXF_TYPE_DATE, "*USA", '/', 10}, {HLXF_TYPE_DATE, "*EUR", '.', 10},
    {HLXF_TYPE_DATE, "*JIS", '-', 10}, {HLXF_TYPE_DATE, "*MDY", '/', 8},  {HLXF_TYPE_DATE, "*DMY", '-', 8},
    {HLXF_TYPE_DATE, "*YMD", '.', 8},  {HLXF_TYPE_DATE, "*JUL", '/', 6},  {HLXF_TYPE_TIME, "*ISO", '.', 8},
    {HLXF_TYPE_TIME, "*EUR", '.', 8},  {HLXF_TYPE_TIME, "*HMS", ':', 8},  {HLXF_TYPE_TIME, "*JIS", ':', 8},
    {HLXF_TYPE_TIMESTAMP, "*ISO", 0, 26}};

void trap(bool failed) {
    if (failed) __builtin_trap();
}

// The field the input's first six bytes describe.
HlxfField fieldOf(const std::uint8_t* d) {
    HlxfField field{};
    std::memcpy(field.name, "F", 2);
    field.type = 1 + d[0] % 8;
    field.length = 1 + d[1] % 40;
    field.ccsid = kCcsids[d[3] % (sizeof kCcsids / sizeof kCcsids[0])];
    switch (field.type) {
        case HLXF_TYPE_CHARACTER: field.byteLength = field.length; break;
        case HLXF_TYPE_ZONED:
            field.length = 1 + d[1] % 31;
            field.byteLength = field.length;
            break;
        case HLXF_TYPE_PACKED:
            field.length = 1 + d[1] % 31;
            field.byteLength = field.length / 2 + 1;
            break;
        case HLXF_TYPE_BINARY:
            field.length = 1 + d[1] % 18;
            field.byteLength = field.length <= 4 ? 2 : field.length <= 9 ? 4 : 8;
            break;
        case HLXF_TYPE_DATE:
        case HLXF_TYPE_TIME:
        case HLXF_TYPE_TIMESTAMP: {
            const DateFormat& f = kDateFormats[d[4] % (sizeof kDateFormats / sizeof kDateFormats[0])];
            field.type = f.type;
            std::memcpy(field.dateFormat, f.format, 5);
            field.separator = f.separator;
            field.byteLength = f.byteLength;
            field.length = f.byteLength;
            break;
        }
        default: field.byteLength = field.length; break;
    }
    field.decimals = field.type == HLXF_TYPE_ZONED || field.type == HLXF_TYPE_PACKED || field.type == HLXF_TYPE_BINARY
                         ? d[2] % (field.length + 1)
                         : 0;
    if (d[5] & 0x80) field.byteLength = d[5] & 0x3F;  // a description that may not match its type
    return field;
}

bool isCharacter(const HlxfField& field) { return field.type == HLXF_TYPE_CHARACTER; }

// Reads the field of `record` (exactly the field's bytes); traps when the
// text does not fit the room HLXF_Text_Size promises.
int readField(const HlxfField& field, const unsigned char* record, std::string& text) {
    const int room = HLXF_Text_Size(&field);
    std::vector<char> buffer(static_cast<std::size_t>(room));
    int length = -1;
    const int rc = HLXF_Field_To_Text(&field, record, kJobCcsid, buffer.data(), room, &length);
    trap(rc != HLXF_OK && rc != HLXF_SHOWN_AS_HEX);
    trap(length < 0 || length >= room || buffer[static_cast<std::size_t>(length)] != '\0');
    text.assign(buffer.data(), static_cast<std::size_t>(length));
    return rc;
}

int writeField(const HlxfField& field, const std::string& text, std::vector<unsigned char>& record) {
    record.assign(static_cast<std::size_t>(field.byteLength), 0xEE);
    return HLXF_Text_To_Field(&field, text.data(), text.size(), kJobCcsid, record.data());
}

// A value written, read back valid, written and read again the same.
void checkWritten(const HlxfField& field, const std::vector<unsigned char>& record) {
    std::string text, again;
    const int rc = readField(field, record.data(), text);
    if (field.type == HLXF_TYPE_OTHER || field.ccsid == 65535) return;
    trap(rc != HLXF_OK);
    std::vector<unsigned char> second;
    trap(writeField(field, text, second) != HLXF_OK);
    trap(readField(field, second.data(), again) != HLXF_OK || again != text);
}

void checkBatch(const HlxfField& field, const std::uint8_t* data, std::size_t size) {
    const int stride = field.byteLength + 1;  // the field, then its null-map byte
    const int count = static_cast<int>(size / static_cast<std::size_t>(stride));
    if (count == 0 || count > 64) return;
    std::vector<unsigned char> records(data, data + static_cast<std::size_t>(count * stride));
    std::vector<char> text(static_cast<std::size_t>(count) * static_cast<std::size_t>(HLXF_Text_Size(&field)));
    std::vector<int> lengths(static_cast<std::size_t>(count));
    std::vector<unsigned char> cells(static_cast<std::size_t>(count));
    std::size_t used = 0;
    const int rc = HLXF_Records_To_Text(&field, 1, records.data(), count, stride, field.byteLength, kJobCcsid,
                                        text.data(), text.size(), &used, lengths.data(), cells.data());
    trap(rc != HLXF_OK || used > text.size());
    std::size_t at = 0;
    for (int r = 0; r < count; ++r) {
        const unsigned char* record = records.data() + r * stride;
        const std::string cell(text.data() + at, static_cast<std::size_t>(lengths[static_cast<std::size_t>(r)]));
        at += cell.size() + 1;
        if (record[field.byteLength] == 0xF1) {
            trap(cells[static_cast<std::size_t>(r)] != HLXF_CELL_NULL || !cell.empty());
            continue;
        }
        std::string one;
        const int readRc = readField(field, record, one);
        trap(one != cell);
        trap(cells[static_cast<std::size_t>(r)] != (readRc == HLXF_SHOWN_AS_HEX ? HLXF_CELL_SHOWN_AS_HEX : HLXF_CELL_VALUE));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    const HlxfField field = fieldOf(data);
    const bool consistent = !(data[5] & 0x80);
    data += 6;
    size -= 6;
    if (field.byteLength == 0) {
        std::string text;
        unsigned char none = 0;
        readField(field, &none, text);
        return 0;
    }

    // As host bytes: one record of exactly the field, then many.
    if (size >= static_cast<std::size_t>(field.byteLength)) {
        std::vector<unsigned char> record(data, data + field.byteLength);
        std::string text;
        const int rc = readField(field, record.data(), text);
        const bool writesBack = consistent && rc == HLXF_OK && field.ccsid != 930 &&
                                (isCharacter(field) || field.type == HLXF_TYPE_ZONED || field.type == HLXF_TYPE_PACKED);
        if (writesBack) {
            std::vector<unsigned char> written;
            trap(writeField(field, text, written) != HLXF_OK);
            std::string again;
            trap(readField(field, written.data(), again) != HLXF_OK || again != text);
        }
    }
    checkBatch(field, data, size);

    // As the text of a value.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<unsigned char> record;
    if (writeField(field, text, record) == HLXF_OK) checkWritten(field, record);
    if (HLXF_Clear_Field(&field, kJobCcsid, record.data()) == HLXF_OK) checkWritten(field, record);
    return 0;
}
