#pragma once
// Source members taken and written whole: a source physical file's records
// are a sequence number (zoned 6,2), a date (zoned 6,0) and the data
// (SRCSEQ, SRCDAT, SRCDTA). The tools' transfer program reads a member's data
// parts, replaces its records, creates members and gives a file without a
// record length one; the fixture stores binary members the same way.
// Every function works on a connection the caller holds (and, for changes,
// inside the caller's transaction); StoreError when the store fails.
#include <cstdint>
#include <string>
#include <vector>

#include "byte_codec.h"
#include "record_format.h"
#include "sqlite_store.h"

namespace halixsim::db {

// Bytes in front of a source record's data.
inline constexpr std::size_t kSourcePrefix = 12;
// Sequence numbers are n.00 for the n-th record up to this one, then 9999.99.
inline constexpr std::uint32_t kLastWholeSequence = 9999;

// The record format of a source file whose records hold `dataLength` bytes
// of data: SRCSEQ, SRCDAT and SRCDTA (of `ccsid`), offsets not yet laid out.
std::vector<FieldDescription> sourceFields(std::size_t dataLength, std::uint16_t ccsid);

// The data length of a source file's records (0 for a file without a record
// length); 0 for a file that is not a source file.
std::size_t sourceDataLength(const FileDescription& file);

// The data part of every record of the member (deleted ones left out), in
// record number order.
std::vector<Bytes> memberData(SqliteStore& store, std::int64_t memberId);

// A new member of the file, created now; its id. StoreError when the file
// has a member of that name already.
std::int64_t createMember(SqliteStore& store, std::int64_t fileId, const std::string& name,
                          const std::string& text = "", const std::string& sourceType = "");
// Removes every record of the member.
void clearMember(SqliteStore& store, std::int64_t memberId);
// Writes record `number` (1-based) of the member: sequence number of its
// position, date 0, `data` cut or padded with blanks to the data length.
void writeSourceRecord(SqliteStore& store, const FileDescription& file, std::int64_t memberId, std::uint32_t number,
                       const Bytes& data);
// Gives a source file without a record length the data length `dataLength`
// (and the record length 12 more); `file` is changed to match.
// REQUIRES: sourceDataLength(file) == 0, file.source, 0 < dataLength <= 32754.
void setSourceDataLength(SqliteStore& store, FileDescription& file, std::size_t dataLength);

// The records a binary stream takes: `dataLength` bytes each, the stream
// followed by the end byte 0xFF, the last record padded with blanks.
// REQUIRES: dataLength > 0.
std::vector<Bytes> binaryRecords(const Bytes& stream, std::size_t dataLength);
// The stream back from the records: their data one after another, cut before
// the last 0xFF of the last record; whole when that record has none.
Bytes binaryStream(const std::vector<Bytes>& records);

}  // namespace halixsim::db
