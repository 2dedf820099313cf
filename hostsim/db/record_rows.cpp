/*
 * Inserts and updates rows of the records table with two statements, each created at its first use
 * and kept for the writer's life. add tallies undeleted rows by member in memory, and finish adds
 * the tallies to the members table. A writer that added such rows must call finish before it is
 * destroyed; replace leaves the tally alone.
 */
#include "record_rows.h"

#include <cassert>
#include <exception>

namespace halixsim::db {

RecordRowWriter::RecordRowWriter(SqliteStore& store) : store_(store) {}

// Records added and not counted are a writer's fault, unless an exception
// ends the writes: its transaction is then rolled back with them.
RecordRowWriter::~RecordRowWriter() {
    // During unwinding the check is waived, because a failed write may well have kept finish from
    // being reached.
    assert((added_.empty() || std::uncaught_exceptions() > 0) && "records added but not counted");
}

void RecordRowWriter::add(std::int64_t member, std::uint32_t rrn, const Bytes& data, const NullMap& nulls,
                          const std::optional<Bytes>& sortKey, bool deleted) {
    // The insert names no columns, so the table's column order must match what run binds: member,
    // record number, data, null map, deleted, sort key.
    if (!insert_) insert_ = std::make_unique<Statement>(store_, "INSERT INTO records VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    run(*insert_, member, rrn, data, nulls, sortKey, deleted);
    // Counted only once the insert has succeeded; a row that threw is not in the tally.
    if (!deleted) ++added_[member];
}

void RecordRowWriter::replace(std::int64_t member, std::uint32_t rrn, const Bytes& data, const NullMap& nulls,
                              const std::optional<Bytes>& sortKey, bool deleted) {
    // The parameters carry the same numbers as in the insert, though they stand in another order,
    // so that run can bind both statements alike.
    if (!update_)
        update_ = std::make_unique<Statement>(
            store_, "UPDATE records SET data = ?3, null_map = ?4, deleted = ?5, sort_key = ?6 WHERE member_id = ?1 AND rrn = ?2");
    run(*update_, member, rrn, data, nulls, sortKey, deleted);
}

void RecordRowWriter::run(Statement& statement, std::int64_t member, std::uint32_t rrn, const Bytes& data,
                          const NullMap& nulls, const std::optional<Bytes>& sortKey, bool deleted) {
    statement.bind(1, member).bind(2, std::int64_t{rrn}).bind(5, std::int64_t{deleted});
    statement.bindBorrowed(3, data.data(), data.size()).bindBorrowed(4, nulls.data(), nulls.size());
    if (sortKey) statement.bindBorrowed(6, sortKey->data(), sortKey->size());
    try {
        statement.run();
    } catch (...) {
        // The statement serves later rows too, so it is reset after a failure as well.
        statement.reset();
        throw;
    }
    statement.reset();
}

void RecordRowWriter::finish() {
    for (const auto& [member, count] : added_) {
        Statement counted(store_, "UPDATE members SET active_records = active_records + ?2 WHERE member_id = ?1");
        counted.bind(1, member).bind(2, count);
        counted.run();
    }
    // Emptying the tally keeps a second finish from counting the same rows twice.
    added_.clear();
}

void writeRecordRow(SqliteStore& store, std::int64_t member, std::uint32_t rrn, const Bytes& data,
                    const NullMap& nulls, const std::optional<Bytes>& sortKey, bool deleted) {
    RecordRowWriter rows(store);
    rows.add(member, rrn, data, nulls, sortKey, deleted);
    rows.finish();
}

}  // namespace halixsim::db
