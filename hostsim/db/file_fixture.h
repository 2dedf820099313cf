#pragma once
// The "files" member of a fixture: physical files with their record formats,
// keys, authorities, members and records, written into the file database.
//   {"library": "HLXDATA", "name": "CUSTF", "text": "...", "format": "CUSTR",
//    "ccsid": 37, "unique": true, "recordWait": 0 (seconds, at most 60), "public": "*CHANGE",
//    "authorities": {"HLXTEST": "*USE"},
//    "fields": [{"name": "CUSNO", "type": "S", "length": 6, "decimals": 0,
//                "nullable": false, "text": "...", "heading": "..."}, ...],
//    "keys": ["CUSNO"] or [{"field": "CUSNO", "descending": true}],
//    "members": [{"name": "CUSTF", "text": "...", "records": [{"CUSNO": 1, ...}]}]}
// A source file ("source": true, "dataLength": 80) has the fields SRCSEQ
// (zoned 6,2), SRCDAT (zoned 6,0) and SRCDTA; its members have "type" and
// "lines" (texts, numbered 1.00, 2.00, ..., or {"seq", "date", "data"}), or
// "binary" (hexadecimal bytes, stored as the tools' binary save stores them).
// "dataLength": 0 makes a source file without a record length.
// A file without "members" gets one member of its own name. "fieldSeries":
// {"prefix": "COL", "count": 120, "type": "A", "length": 10, "text": "Column"}
// adds the fields COL001 to COL120 (texts "Column 001", ...) after "fields".
// The entries of file_details.h ride along.
#include <string>

#include <nlohmann/json.hpp>

#include "record_format.h"
#include "sqlite_store.h"

namespace halixsim::db {

// Throws std::runtime_error (or a JSON exception) naming what is wrong.
void loadFileFixture(SqliteStore& store, const nlohmann::json& files);

// A value of the field in its host form: a decimal number (text or number)
// for packed and zoned fields, a whole number for binary ones, a text for
// the others. Throws std::runtime_error naming the field and `where` when
// the value does not fit.
Bytes encodeFieldValue(const FieldDescription& f, const nlohmann::json& value, const std::string& where);

}  // namespace halixsim::db
