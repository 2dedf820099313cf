#include "record_rows.h"

namespace halixsim::db {

void writeRecordRow(SqliteStore& store, std::int64_t member, std::uint32_t rrn, const Bytes& data,
                    const NullMap& nulls, const std::optional<Bytes>& sortKey, bool deleted) {
    // An upsert rather than INSERT OR REPLACE: the catalogue's record counts
    // follow from the triggers of insert and update, which it fires.
    Statement write(store, "INSERT INTO records VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(member_id, rrn) DO UPDATE SET"
                           " data = excluded.data, null_map = excluded.null_map, deleted = excluded.deleted,"
                           " sort_key = excluded.sort_key");
    write.bind(1, member).bind(2, std::int64_t{rrn}).bind(3, data).bind(4, nulls).bind(5, std::int64_t{deleted});
    if (sortKey) write.bind(6, *sortKey);
    write.run();
}

}  // namespace halixsim::db
