/*
 * Creates, fills and clears source members, and converts byte streams to fixed-length records and
 * back. A source record is a zoned sequence number, a zoned date and then the data, padded with
 * blanks. Nothing here begins or ends a transaction itself, so a caller that needs several steps
 * to hold together must supply one.
 */
#include "source_members.h"

#include <algorithm>

#include "decimal_codec.h"
#include "file_database.h"
#include "record_rows.h"

namespace halixsim::db {

namespace {

// The EBCDIC blank, since records are kept in host encoding.
constexpr std::uint8_t kBlank = 0x40;
constexpr std::uint8_t kEndByte = 0xFF;
constexpr std::size_t kSequenceDigits = 6;
constexpr std::size_t kDateDigits = 6;

}  // namespace

// The offsets are all left at 0; layOutRecord has to place the fields before a record is built or
// read by them.
std::vector<FieldDescription> sourceFields(std::size_t dataLength, std::uint16_t ccsid) {
    std::vector<FieldDescription> fields(3);
    fields[0] = {"SRCSEQ", field_type::kZoned, 6, 2, 0, 6, false, 0, "Sequence number", ""};
    fields[1] = {"SRCDAT", field_type::kZoned, 6, 0, 0, 6, false, 0, "Date of the last change", ""};
    fields[2] = {"SRCDTA", field_type::kCharacter, static_cast<int>(dataLength), 0, 0, dataLength, false, ccsid,
                 "Source data", ""};
    return fields;
}

std::size_t sourceDataLength(const FileDescription& file) {
    // Also keeps the unsigned subtraction below from wrapping around for a record shorter than the
    // prefix.
    if (!file.source || file.recordLength < kSourcePrefix) return 0;
    return file.recordLength - kSourcePrefix;
}

std::vector<Bytes> memberData(SqliteStore& store, std::int64_t memberId) {
    std::vector<Bytes> records = memberRecords(store, memberId);
    // The minimum turns a record shorter than the prefix into an empty one instead of erasing past
    // its end.
    for (auto& record : records)
        record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(std::min(kSourcePrefix, record.size())));
    return records;
}

std::int64_t createMember(SqliteStore& store, std::int64_t fileId, const std::string& name, const std::string& text,
                          const std::string& sourceType) {
    Statement insert(store.handle(), "INSERT INTO members(file_id, name, text, source_type, created)"
                                     " VALUES(?1, ?2, ?3, ?4, datetime('now'))");
    insert.bind(1, fileId).bind(2, name).bind(3, text).bind(4, sourceType);
    insert.run();
    // This is the connection's latest insert, so no other insert may come between.
    return sqlite3_last_insert_rowid(store.handle());
}

void clearMember(SqliteStore& store, std::int64_t memberId) {
    Statement erase(store.handle(), "DELETE FROM records WHERE member_id = ?1");
    erase.bind(1, memberId);
    erase.run();
}

void writeSourceRecord(SqliteStore& store, const FileDescription& file, std::int64_t memberId, std::uint32_t number,
                       const Bytes& data) {
    // The field has two decimals, so record 1 is stored as 100 (1.00). Past the last whole
    // sequence every record gets 999999 (9999.99), so from there on the numbers repeat.
    Scaled sequence = number <= kLastWholeSequence ? Scaled{number} * 100 : Scaled{999999};
    Bytes record = encodeZoned(sequence, kSequenceDigits);
    Bytes date = encodeZoned(0, kDateDigits);
    record.insert(record.end(), date.begin(), date.end());
    std::size_t length = sourceDataLength(file);
    // Data longer than the field is cut: of 100 bytes for a field of 80, the first 80 are kept.
    record.insert(record.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(length, data.size())));
    record.resize(file.recordLength, kBlank);
    NullMap nulls = noNulls(file);
    std::optional<Bytes> key;
    // The key is read from the finished record at the field offsets, so it can only be built after
    // the padding.
    if (file.keyed()) key = sortableKey(file, record.data(), nulls, file.keys.size());
    writeRecordRow(store, memberId, number, record, nulls, key, false);
}

// Relies on the data field being the last one and its offset being set: with offset 12, a data
// length of 100 gives a record length of 112. The caller's description changes before the database
// does, so it keeps the new length if an update throws.
void setSourceDataLength(SqliteStore& store, FileDescription& file, std::size_t dataLength) {
    FieldDescription& data = file.fields.back();
    data.length = static_cast<int>(dataLength);
    data.byteLength = dataLength;
    file.recordLength = data.offset + dataLength;
    // Here the position of the last field equals the number of fields, so positions in the table
    // count from 1.
    Statement field(store.handle(), "UPDATE fields SET length = ?1, byte_length = ?1 WHERE file_id = ?2 AND position = ?3");
    field.bind(1, static_cast<std::int64_t>(dataLength)).bind(2, file.id).bind(3, static_cast<std::int64_t>(file.fields.size()));
    field.run();
    Statement record(store.handle(), "UPDATE files SET record_length = ?1 WHERE file_id = ?2");
    record.bind(1, static_cast<std::int64_t>(file.recordLength)).bind(2, file.id);
    record.run();
}

// With a data length of 4, a stream of 4 bytes grows to 5 and gives two records, the second FF 40
// 40 40. An empty stream still gives one record. The data length must be above 0, as it is the
// step of the loop.
std::vector<Bytes> binaryRecords(const Bytes& stream, std::size_t dataLength) {
    Bytes all = stream;
    // Added even when the stream fills its records exactly, so that blanks or FF bytes at the end
    // of the stream itself can be told from the padding.
    all.push_back(kEndByte);
    std::vector<Bytes> records;
    for (std::size_t at = 0; at < all.size(); at += dataLength) {
        Bytes record(all.begin() + static_cast<std::ptrdiff_t>(at),
                     all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), at + dataLength)));
        record.resize(dataLength, kBlank);
        records.push_back(std::move(record));
    }
    return records;
}

Bytes binaryStream(const std::vector<Bytes>& records) {
    Bytes stream;
    for (const auto& record : records) stream.insert(stream.end(), record.begin(), record.end());
    if (records.empty()) return stream;
    const Bytes& last = records.back();
    // Searching from the back finds the added end byte first, even if the data holds FF too. For
    // FF 40 40 40 three bytes lie behind it, so four are dropped. Without an end byte in the last
    // record the stream stays whole.
    auto end = std::find(last.rbegin(), last.rend(), kEndByte);
    if (end != last.rend()) stream.resize(stream.size() - static_cast<std::size_t>(end - last.rbegin()) - 1);
    return stream;
}

}  // namespace halixsim::db
