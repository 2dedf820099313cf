// HLXF_Records_To_Text and HLXF_Texts_To_Records: the field conversions of
// hlx4flds.h over many records in one call, for callers to whom each call
// costs (a binding from another language pays for every crossing).
#include <cstring>

#include "codec_error.h"
#include "hlx4flds.h"

namespace {

constexpr unsigned char kNullMark = 0xF1;     // the host's null-field map: null
constexpr unsigned char kNotNullMark = 0xF0;  // and not null

// The fields and the null map lie within a record's stride.
bool fitsStride(const HlxfField* fields, int fieldCount, int recordStride, int nullMapOffset) {
    if (!fields || fieldCount <= 0 || recordStride <= 0) return false;
    for (int f = 0; f < fieldCount; ++f) {
        const HlxfField& field = fields[f];
        // Comparing with the remaining space avoids overflow in offset + byteLength. With stride
        // 10 and offset 8, 2 bytes fit and 3 do not; an offset past the stride leaves a negative
        // remainder, which no length satisfies.
        if (field.offset < 0 || field.byteLength < 0 || field.byteLength > recordStride - field.offset) return false;
    }
    // The map has one byte per field. With stride 20 and 3 fields the last possible offset is 17;
    // a negative offset means there is no map.
    return nullMapOffset < 0 || nullMapOffset <= recordStride - fieldCount;
}

}  // namespace

extern "C" {

HLX4FLDS_API int HLXF_Records_To_Text(const HlxfField* fields, int fieldCount, const unsigned char* records,
                                      int recordCount, int recordStride, int nullMapOffset, int jobCcsid, char* text,
                                      size_t textSize, size_t* textLength, int* lengths, unsigned char* cells) {
    if (!fitsStride(fields, fieldCount, recordStride, nullMapOffset) || recordCount < 0 || !textLength || !cells ||
        (recordCount > 0 && !records) || (!text && textSize > 0))
        return HLXF_BAD_ARGUMENT;
    // Counts the space needed, a NUL per cell included, even after the buffer is full. A first
    // call with a NULL text and size 0 thus yields the size for a second one.
    size_t used = 0;
    bool fits = true;
    for (int r = 0; r < recordCount; ++r) {
        const unsigned char* record = records + static_cast<size_t>(r) * static_cast<size_t>(recordStride);
        for (int f = 0; f < fieldCount; ++f) {
            // Cells run record by record: with 3 fields, field 2 of record 1 is cell 5.
            const size_t cell = static_cast<size_t>(r) * static_cast<size_t>(fieldCount) + static_cast<size_t>(f);
            int length = 0;
            // The map decides before the bytes are looked at, so a null field's content is not
            // converted; its text is empty.
            if (nullMapOffset >= 0 && record[nullMapOffset + f] == kNullMark) {
                cells[cell] = HLXF_CELL_NULL;
            } else {
                // Once a cell has failed to fit, later ones are only measured, with a NULL buffer
                // and no room. Otherwise a shorter cell could land at a wrong place.
                const size_t room = fits ? textSize - used : 0;
                const int rc = HLXF_Field_To_Text(&fields[f], record, jobCcsid, fits ? text + used : nullptr,
                                                  room > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(room), &length);
                // A full buffer does not stop the loop, because the remaining lengths are still
                // wanted; other errors end the call at once, with textLength unset.
                if (rc == HLXF_BUFFER_TOO_SMALL) fits = false;
                else if (rc != HLXF_OK && rc != HLXF_SHOWN_AS_HEX) return rc;
                cells[cell] = rc == HLXF_SHOWN_AS_HEX ? HLXF_CELL_SHOWN_AS_HEX : HLXF_CELL_VALUE;
            }
            if (lengths) lengths[cell] = length;
            // Needed for null cells, which skip the conversion and its own size check but still
            // take one byte for the NUL.
            if (fits && used + static_cast<size_t>(length) + 1 > textSize) fits = false;
            if (fits && cells[cell] == HLXF_CELL_NULL) text[used] = '\0';
            used += static_cast<size_t>(length) + 1;
        }
    }
    *textLength = used;
    return fits ? HLXF_OK : HLXF_BUFFER_TOO_SMALL;
}

HLX4FLDS_API int HLXF_Texts_To_Records(const HlxfField* fields, int fieldCount, const char* texts, const int* lengths,
                                       const unsigned char* cells, int recordCount, int jobCcsid,
                                       unsigned char* records, int recordStride, int nullMapOffset, int* failedCell) {
    // Stays -1 when the arguments themselves are refused, so a caller can tell that from a bad
    // cell.
    if (failedCell) *failedCell = -1;
    if (!fitsStride(fields, fieldCount, recordStride, nullMapOffset) || recordCount < 0 ||
        (recordCount > 0 && (!records || !lengths || !cells)))
        return hlx::fields::fail(HLXF_BAD_ARGUMENT, "a NULL argument, or fields past the record's stride");
    const char* next = texts;
    for (int r = 0; r < recordCount; ++r) {
        unsigned char* record = records + static_cast<size_t>(r) * static_cast<size_t>(recordStride);
        // Clears bytes that belong to no field, so the gaps between fields do not keep old buffer
        // content.
        std::memset(record, 0, static_cast<size_t>(recordStride));
        for (int f = 0; f < fieldCount; ++f) {
            const int cell = r * fieldCount + f;
            const int length = lengths[cell];
            // Lengths are checked for null and empty cells too, because next moves on by them as
            // well.
            if (length < 0 || (length > 0 && !next)) {
                if (failedCell) *failedCell = cell;
                return hlx::fields::fail(HLXF_BAD_ARGUMENT, "a negative length, or no texts");
            }
            int rc;
            if (cells[cell] == HLXF_CELL_VALUE)
                rc = HLXF_Text_To_Field(&fields[f], next, static_cast<size_t>(length), jobCcsid, record);
            else if (cells[cell] == HLXF_CELL_NULL || cells[cell] == HLXF_CELL_EMPTY)
                rc = HLXF_Clear_Field(&fields[f], jobCcsid, record);
            else
                rc = hlx::fields::fail(HLXF_BAD_ARGUMENT, "a cell that is no value, null or empty");
            // Stops at the first bad cell. Earlier records are complete by then, and this one may
            // be partly filled.
            if (rc != HLXF_OK) {
                if (failedCell) *failedCell = cell;
                return rc;
            }
            // Null fields are also given a cleared value above, so the field's bytes are set
            // whatever the map says.
            if (nullMapOffset >= 0)
                record[nullMapOffset + f] = cells[cell] == HLXF_CELL_NULL ? kNullMark : kNotNullMark;
            // The texts lie back to back without a NUL between them, unlike the output of
            // HLXF_Records_To_Text.
            next += length;
        }
    }
    return HLXF_OK;
}

}  // extern "C"
