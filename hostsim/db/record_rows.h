#pragma once
// Rows of the records table: one record of a member by relative record number.
// A member's count of records in the catalogue follows from them: deletes
// and changes of a record's deleted mark are counted by triggers, records
// added by the writer that adds them, once for all it added.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "byte_codec.h"
#include "record_format.h"
#include "sqlite_store.h"

namespace halixsim::db {

struct RecordRow {
    std::uint32_t rrn = 0;
    Bytes data;
    NullMap nulls;
    bool deleted = false;
    Bytes sortKey;  // empty for files without keys
};

// Writes rows one after the other, each kind with one statement taken once.
class RecordRowWriter {
public:
    explicit RecordRowWriter(SqliteStore& store);
    ~RecordRowWriter();
    RecordRowWriter(const RecordRowWriter&) = delete;
    RecordRowWriter& operator=(const RecordRowWriter&) = delete;

    // A record number the member has not had yet: a new row.
    void add(std::int64_t member, std::uint32_t rrn, const Bytes& data, const NullMap& nulls,
             const std::optional<Bytes>& sortKey, bool deleted);
    // A record number the member has: its record changed, or a deleted one
    // written anew.
    void replace(std::int64_t member, std::uint32_t rrn, const Bytes& data, const NullMap& nulls,
                 const std::optional<Bytes>& sortKey, bool deleted);
    // Counts the records added (those not deleted) in the catalogue, in the
    // transaction of the writes: call it after them, before that ends.
    void finish();

private:
    void run(Statement& statement, std::int64_t member, std::uint32_t rrn, const Bytes& data, const NullMap& nulls,
             const std::optional<Bytes>& sortKey, bool deleted);

    SqliteStore& store_;
    std::unique_ptr<Statement> insert_;
    std::unique_ptr<Statement> update_;
    std::map<std::int64_t, std::int64_t> added_;  // by member: records added and not deleted
};

// Adds the record `rrn` (a number the member has not had yet) and counts it.
void writeRecordRow(SqliteStore& store, std::int64_t member, std::uint32_t rrn, const Bytes& data,
                    const NullMap& nulls, const std::optional<Bytes>& sortKey, bool deleted);

}  // namespace halixsim::db
