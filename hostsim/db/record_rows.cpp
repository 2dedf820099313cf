#include "record_rows.h"

namespace halixsim::db {

// An upsert rather than INSERT OR REPLACE: the catalogue's record counts
// follow from the triggers of insert and update, which it fires.
RecordRowWriter::RecordRowWriter(SqliteStore& store)
    : upsert_(store, "INSERT INTO records VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(member_id, rrn) DO UPDATE SET"
                     " data = excluded.data, null_map = excluded.null_map, deleted = excluded.deleted,"
                     " sort_key = excluded.sort_key") {}

void RecordRowWriter::write(std::int64_t member, std::uint32_t rrn, const Bytes& data, const NullMap& nulls,
                            const std::optional<Bytes>& sortKey, bool deleted) {
    upsert_.bind(1, member).bind(2, std::int64_t{rrn}).bind(5, std::int64_t{deleted});
    upsert_.bindBorrowed(3, data.data(), data.size()).bindBorrowed(4, nulls.data(), nulls.size());
    if (sortKey) upsert_.bindBorrowed(6, sortKey->data(), sortKey->size());
    try {
        upsert_.run();
    } catch (...) {
        upsert_.reset();
        throw;
    }
    upsert_.reset();
}

void writeRecordRow(SqliteStore& store, std::int64_t member, std::uint32_t rrn, const Bytes& data,
                    const NullMap& nulls, const std::optional<Bytes>& sortKey, bool deleted) {
    RecordRowWriter(store).write(member, rrn, data, nulls, sortKey, deleted);
}

}  // namespace halixsim::db
