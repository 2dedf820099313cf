#pragma once
// The record format of a host database file as libHLX4FLDS.so describes
// it: its fields in record order, its key fields in key order.
#include <string>
#include <vector>

#include "hlx4flds.h"

namespace hlx::cli {

struct RecordFormat {
    std::vector<HlxfField> fields;
    std::vector<int> keyFields;  // indexes into fields, in key order
    int recordLength = 0;        // the end of the last field

    bool numeric(std::size_t field) const;
    // The field of that name (any letter case), or -1.
    int fieldNamed(const std::string& name) const;
};

// The format of library/file (library "*LIBL" allowed) on `location`.
// Returns 0, or the RECL_/HAPI_ code of the request that failed (`format`
// then has no fields; RECL_RC_NOTHING_LISTED for a list without fields).
int describeRecordFormat(const std::string& location, const std::string& library, const std::string& file,
                         RecordFormat& format);

// The field's text from its bytes in `record` into `out`, whose room is
// kept (nothing is allocated once it has room).
void fieldTextInto(std::string& out, const HlxfField& field, const unsigned char* record, int jobCcsid);

// Writes the field's bytes for `text` into `record`; returns why not ("" on
// success).
std::string putFieldText(const HlxfField& field, const std::string& text, unsigned char* record, int jobCcsid);

// The field's empty value (blanks, zero); returns why not, or "".
std::string clearField(const HlxfField& field, unsigned char* record, int jobCcsid);

// The most columns the field's text can take (escapes aside): for aligning
// a long table before its rows are seen.
std::size_t displayWidthOf(const HlxfField& field);

// A character field of `length` bytes in `ccsid` at the record's start: a
// record whose format is not known, as one text.
HlxfField wholeRecordField(std::size_t length, int ccsid);

}  // namespace hlx::cli
