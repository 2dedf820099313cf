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
// A file without "members" gets one member of its own name.
#include <nlohmann/json.hpp>

#include "sqlite_store.h"

namespace halixsim::db {

// Throws std::runtime_error (or a JSON exception) naming what is wrong.
void loadFileFixture(SqliteStore& store, const nlohmann::json& files);

}  // namespace halixsim::db
