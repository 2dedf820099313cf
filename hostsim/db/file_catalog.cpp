/*
 * Writes and erases the catalogue rows that together make up a file, its fields, keys, details and
 * members. createFile starts with insertFile, because the id obtained there ties the other rows to
 * the file; the delete functions remove records before the member rows they belong to. A
 * StoreError partway leaves the earlier statements in place for the caller's transaction to undo.
 */
#include "file_catalog.h"

#include "file_details.h"
#include "source_members.h"

namespace halixsim::db {

void insertFile(SqliteStore& store, FileDescription& file) {
    Statement insert(store.handle(),
                     "INSERT INTO files(library, name, text, format_name, source, ccsid, unique_keys, record_wait,"
                     " public_authority, record_length) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    insert.bind(1, file.library).bind(2, file.name).bind(3, file.text).bind(4, file.formatName)
        .bind(5, std::int64_t{file.source}).bind(6, std::int64_t{file.ccsid}).bind(7, std::int64_t{file.uniqueKeys})
        .bind(8, std::int64_t{file.recordWaitSeconds}).bind(9, file.publicAuthority)
        .bind(10, static_cast<std::int64_t>(file.recordLength));
    insert.run();
    // Read straight after the insert, since a later insert on this connection can replace the
    // value.
    file.id = sqlite3_last_insert_rowid(store.handle());
    for (std::size_t i = 0; i < file.fields.size(); ++i) {
        const auto& f = file.fields[i];
        Statement field(store.handle(), "INSERT INTO fields VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
        // Positions are stored from 1 while the vector counts from 0: fields[0] becomes position
        // 1.
        field.bind(1, file.id).bind(2, static_cast<std::int64_t>(i + 1)).bind(3, f.name).bind(4, std::string(1, f.type))
            .bind(5, std::int64_t{f.length}).bind(6, std::int64_t{f.decimals}).bind(7, static_cast<std::int64_t>(f.offset))
            .bind(8, static_cast<std::int64_t>(f.byteLength)).bind(9, std::int64_t{f.nullable})
            .bind(10, std::int64_t{f.ccsid}).bind(11, f.text).bind(12, f.heading);
        field.run();
    }
    for (std::size_t i = 0; i < file.keys.size(); ++i) {
        Statement key(store.handle(), "INSERT INTO key_fields VALUES(?1, ?2, ?3, ?4)");
        // A key holds an index into file.fields but is stored by field name: index 2 writes the
        // name of the third field. The index is used unchecked, so it must be within the vector.
        key.bind(1, file.id).bind(2, static_cast<std::int64_t>(i + 1)).bind(3, file.fields[file.keys[i].field].name)
            .bind(4, std::int64_t{file.keys[i].descending});
        key.run();
    }
}

std::int64_t createFile(SqliteStore& store, FileDescription& file, const std::string& owner, const std::string& member,
                        const std::string& memberText) {
    insertFile(store, file);
    insertFileDetails(store, file, nlohmann::json{{"owner", owner}}, {});
    // Without a member name, memberText is ignored.
    return member.empty() ? 0 : createMember(store, file.id, member, memberText);
}

void deleteMember(SqliteStore& store, std::int64_t memberId) {
    clearMember(store, memberId);
    Statement erase(store.handle(), "DELETE FROM members WHERE member_id = ?1");
    erase.bind(1, memberId);
    erase.run();
}

void deleteFile(SqliteStore& store, std::int64_t fileId) {
    // Records are found through their member's id, so this must run while the member rows still
    // exist; after the loop below the subquery would select nothing.
    Statement records(store.handle(),
                      "DELETE FROM records WHERE member_id IN (SELECT member_id FROM members WHERE file_id = ?1)");
    records.bind(1, fileId);
    records.run();
    // SQLite cannot bind a table name as a parameter, so the statement is put together from these
    // fixed names. The files row goes last, after the rows that carry its id.
    for (const char* table : {"members", "fields", "key_fields", "authorities", "file_details", "field_details", "files"}) {
        std::string sql = std::string("DELETE FROM ") + table + " WHERE file_id = ?1";
        Statement erase(store.handle(), sql.c_str());
        erase.bind(1, fileId);
        erase.run();
    }
}

}  // namespace halixsim::db
