#pragma once
// Rows of the records table: one record of a member by relative record number.
#include <cstdint>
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

// Writes rows one after the other with one statement, taken once for all.
class RecordRowWriter {
public:
    explicit RecordRowWriter(SqliteStore& store);
    // Writes (inserts or replaces) the record `rrn` of the member.
    void write(std::int64_t member, std::uint32_t rrn, const Bytes& data, const NullMap& nulls,
               const std::optional<Bytes>& sortKey, bool deleted);

private:
    Statement upsert_;
};

// Writes (inserts or replaces) the record `rrn` of the member.
void writeRecordRow(SqliteStore& store, std::int64_t member, std::uint32_t rrn, const Bytes& data,
                    const NullMap& nulls, const std::optional<Bytes>& sortKey, bool deleted);

}  // namespace halixsim::db
