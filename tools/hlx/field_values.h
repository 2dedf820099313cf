#pragma once
// One field of a host record between its host bytes and the text a user
// reads and writes: character data converted between the field's CCSID and
// UTF-8 (trailing blanks dropped; CCSID 65535 as hex digits), zoned and
// packed decimals and binary numbers as decimal numbers ("-42.10").
#include <string>

#include "record_format.h"

namespace hlx::cli {

// The field's text from its bytes in `record`; `jobCcsid` stands in for a
// character field whose CCSID the host did not give. Bytes that are not a
// valid number of the field's type are shown as "X'..'" hex.
std::string fieldText(const FieldDescription& field, const unsigned char* record, int jobCcsid);
// The same text into `out` (its room kept: a character field allocates
// nothing once `out` has room).
void fieldTextInto(std::string& out, const FieldDescription& field, const unsigned char* record, int jobCcsid);

// Writes the field's bytes for `text` into `record`; on failure returns why
// ("" on success) and leaves the record's bytes of the field undefined.
std::string putFieldText(const FieldDescription& field, const std::string& text, unsigned char* record, int jobCcsid);

// A value a user gave, quoted for a message: whole when short, else its
// first characters and its length, so that no message repeats a huge value.
std::string quoted(const std::string& value);

// The whole record as text in `ccsid` (a record whose format is not known).
std::string recordText(const unsigned char* record, std::size_t length, int ccsid);
void recordTextInto(std::string& out, const unsigned char* record, std::size_t length, int ccsid);
// The record's bytes for `text` in `ccsid`, blank-padded to `length`;
// returns why not, or "".
std::string putRecordText(const std::string& text, unsigned char* record, std::size_t length, int ccsid);

}  // namespace hlx::cli
