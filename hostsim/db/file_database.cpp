#include "file_database.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "file_fixture.h"
#include "host_text.h"
#include "qtemp_files.h"

namespace halixsim::db {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS store_info(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS files(file_id INTEGER PRIMARY KEY, library TEXT NOT NULL, name TEXT NOT NULL,"
    " text TEXT NOT NULL, format_name TEXT NOT NULL, source INTEGER NOT NULL, ccsid INTEGER NOT NULL,"
    " unique_keys INTEGER NOT NULL, record_wait INTEGER NOT NULL, public_authority TEXT NOT NULL,"
    " record_length INTEGER NOT NULL, UNIQUE(library, name));"
    "CREATE TABLE IF NOT EXISTS fields(file_id INTEGER NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL,"
    " type TEXT NOT NULL, length INTEGER NOT NULL, decimals INTEGER NOT NULL, byte_offset INTEGER NOT NULL,"
    " byte_length INTEGER NOT NULL, nullable INTEGER NOT NULL, ccsid INTEGER NOT NULL, text TEXT NOT NULL,"
    " heading TEXT NOT NULL, PRIMARY KEY(file_id, position));"
    "CREATE TABLE IF NOT EXISTS key_fields(file_id INTEGER NOT NULL, position INTEGER NOT NULL,"
    " field_name TEXT NOT NULL, descending INTEGER NOT NULL, PRIMARY KEY(file_id, position));"
    "CREATE TABLE IF NOT EXISTS authorities(file_id INTEGER NOT NULL, user_id TEXT NOT NULL,"
    " authority TEXT NOT NULL, PRIMARY KEY(file_id, user_id));"
    "CREATE TABLE IF NOT EXISTS members(member_id INTEGER PRIMARY KEY, file_id INTEGER NOT NULL,"
    " name TEXT NOT NULL, text TEXT NOT NULL, source_type TEXT NOT NULL, created TEXT NOT NULL,"
    " active_records INTEGER NOT NULL DEFAULT 0, UNIQUE(file_id, name));"
    "CREATE TABLE IF NOT EXISTS records(member_id INTEGER NOT NULL, rrn INTEGER NOT NULL, data BLOB NOT NULL,"
    " null_map BLOB NOT NULL, deleted INTEGER NOT NULL, sort_key BLOB, PRIMARY KEY(member_id, rrn)) WITHOUT ROWID;"
    // Only records of keyed files have a key: the records of files without
    // keys cost no entry in the key index.
    "CREATE INDEX IF NOT EXISTS records_by_key ON records(member_id, sort_key, rrn) WHERE sort_key IS NOT NULL;"
    "CREATE TABLE IF NOT EXISTS file_details(file_id INTEGER PRIMARY KEY, format_text TEXT NOT NULL,"
    " size INTEGER NOT NULL, owner TEXT NOT NULL, described_from_qtemp INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS field_details(file_id INTEGER NOT NULL, position INTEGER NOT NULL,"
    " heading2 TEXT NOT NULL, heading3 TEXT NOT NULL, alias TEXT NOT NULL, default_kind INTEGER NOT NULL,"
    " default_value TEXT NOT NULL, valid_values TEXT NOT NULL, edit_code TEXT NOT NULL, edit_fill TEXT NOT NULL,"
    " edit_word TEXT NOT NULL, PRIMARY KEY(file_id, position));";

// The records of each member not deleted, counted with every change of the
// records table in the change's own transaction: a rollback takes its counts
// back with it, and an open reads the count instead of counting. Records
// added are counted by their writer, once for all of a request
// (record_rows.h): a trigger on every insert cost a fifth of a blocked put.
constexpr const char* kRecordCounts =
    "DROP TRIGGER IF EXISTS records_counted_in;"
    "CREATE TRIGGER IF NOT EXISTS records_counted_out AFTER DELETE ON records WHEN OLD.deleted = 0 BEGIN"
    " UPDATE members SET active_records = active_records - 1 WHERE member_id = OLD.member_id; END;"
    "CREATE TRIGGER IF NOT EXISTS records_recounted AFTER UPDATE OF deleted ON records"
    " WHEN OLD.deleted <> NEW.deleted BEGIN"
    " UPDATE members SET active_records = active_records + (CASE WHEN NEW.deleted = 0 THEN 1 ELSE -1 END)"
    " WHERE member_id = NEW.member_id; END;";

// A store of an earlier version has a key entry for every record: the index
// is made anew for the records that have a key.
void keyIndexForKeysOnly(SqliteStore& store) {
    std::string made;
    {
        Statement index(store.handle(), "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'records_by_key'");
        if (index.step()) made = index.text(0);
    }
    if (made.empty() || made.find("WHERE") != std::string::npos) return;
    store.exec("DROP INDEX records_by_key;"
               "CREATE INDEX records_by_key ON records(member_id, sort_key, rrn) WHERE sort_key IS NOT NULL;");
}

// A store of an earlier version keeps no counts: they are counted once.
void addRecordCounts(SqliteStore& store) {
    {
        Statement column(store.handle(), "SELECT 1 FROM pragma_table_info('members') WHERE name = 'active_records'");
        if (column.step()) return;
    }
    store.exec("ALTER TABLE members ADD COLUMN active_records INTEGER NOT NULL DEFAULT 0;"
               "UPDATE members SET active_records ="
               " (SELECT count(*) FROM records r WHERE r.member_id = members.member_id AND r.deleted = 0);");
}

}  // namespace

namespace {

// A job that waits for the writer lock (another job's unit of work) looks
// again every millisecond until its wait has passed, rather than at SQLite's
// own growing intervals of up to 100 ms: among several jobs at work, a
// waiter that sleeps that long finds the lock taken again each time it looks.
int waitForWriter(void* waitMs, int tries) {
    if (tries >= static_cast<int>(reinterpret_cast<std::intptr_t>(waitMs))) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

}  // namespace

void prepareConnection(SqliteStore& store, int busyWaitMs, bool durable) {
    store.exec("PRAGMA journal_mode=WAL;");
    store.exec(durable ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;");
    // Pages of the database file are read through a map of the file that
    // every connection shares (the system's page cache) rather than copied
    // into each connection's own cache, which keeps what a job changes.
    store.exec("PRAGMA mmap_size=1073741824; PRAGMA cache_size=-8192;");
    // The statement journals of a unit of work's savepoints (one for each
    // change) stay in memory: a long unit of work wrote each page it changed
    // to a temporary file.
    store.exec("PRAGMA temp_store=MEMORY;");
    sqlite3_busy_handler(store.handle(), waitForWriter, reinterpret_cast<void*>(static_cast<std::intptr_t>(busyWaitMs)));
}

bool beginImmediate(SqliteStore& store) {
    char* error = nullptr;
    int rc = sqlite3_exec(store.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    if (rc == SQLITE_OK) return true;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return false;
    throw StoreError("SQL failed: " + message);
}

std::string fileDatabasePath(const std::string& dataDir) { return dataDir + "/files.db"; }

FileDatabase::FileDatabase(std::string path, bool durable) : path_(std::move(path)), durable_(durable), store_(path_) {
    prepareConnection(store_, 5000, durable_);
    store_.exec("BEGIN IMMEDIATE");
    try {
        store_.exec(kSchema);
        addRecordCounts(store_);
        keyIndexForKeysOnly(store_);
        store_.exec(kRecordCounts);
        // No job of an earlier run is alive, and its job numbers come again.
        dropQtempFiles(store_, "");
        store_.exec("COMMIT");
    } catch (...) {
        store_.exec("ROLLBACK");
        throw;
    }
}

bool FileDatabase::isEmpty() {
    std::lock_guard lock(mutex_);
    // The marker row decides, not the number of files, so a store loaded from a fixture without
    // files does not count as empty.
    Statement query(store_.handle(), "SELECT value FROM store_info WHERE key = 'fixture'");
    return !query.step();
}

void FileDatabase::loadFixture(const nlohmann::json& files) {
    std::lock_guard lock(mutex_);
    // The fixture and its marker commit together, so a failed load leaves the store as it was and
    // can be tried again.
    store_.exec("BEGIN IMMEDIATE");
    try {
        loadFileFixture(store_, files);
        Statement mark(store_.handle(), "INSERT OR REPLACE INTO store_info VALUES('fixture', 'loaded')");
        mark.run();
        store_.exec("COMMIT");
    } catch (const nlohmann::json::exception& e) {
        // JSON errors get a text that names the fixture section; others pass on unchanged. Both
        // paths roll back first, since the connection stays in use and would otherwise remain
        // inside the transaction.
        store_.exec("ROLLBACK");
        throw std::runtime_error(std::string("fixture: files: ") + e.what());
    } catch (...) {
        store_.exec("ROLLBACK");
        throw;
    }
}

std::optional<FileDescription> describeFile(SqliteStore& store, const std::string& library, const std::string& name) {
    Statement query(store.handle(),
                    "SELECT file_id, library, name, text, format_name, source, ccsid, unique_keys, record_wait,"
                    " public_authority, record_length FROM files WHERE library = ?1 AND name = ?2");
    // SQLite compares this text case-sensitively, so the tables must hold library and file names
    // in upper case to be found.
    query.bind(1, upperAscii(library)).bind(2, upperAscii(name));
    if (!query.step()) return std::nullopt;
    FileDescription file;
    file.id = query.integer(0);
    file.library = query.text(1);
    file.name = query.text(2);
    file.text = query.text(3);
    file.formatName = query.text(4);
    file.source = query.integer(5) != 0;
    file.ccsid = static_cast<std::uint16_t>(query.integer(6));
    file.uniqueKeys = query.integer(7) != 0;
    file.recordWaitSeconds = static_cast<int>(query.integer(8));
    file.publicAuthority = query.text(9);
    file.recordLength = static_cast<std::size_t>(query.integer(10));

    Statement fields(store.handle(),
                     "SELECT name, type, length, decimals, byte_offset, byte_length, nullable, ccsid, text, heading"
                     " FROM fields WHERE file_id = ?1 ORDER BY position");
    fields.bind(1, file.id);
    while (fields.step()) {
        FieldDescription f;
        f.name = fields.text(0);
        std::string type = fields.text(1);
        // Only the first character of the stored type counts, and an empty one falls back to
        // character.
        f.type = type.empty() ? field_type::kCharacter : type[0];
        f.length = static_cast<int>(fields.integer(2));
        f.decimals = static_cast<int>(fields.integer(3));
        f.offset = static_cast<std::size_t>(fields.integer(4));
        f.byteLength = static_cast<std::size_t>(fields.integer(5));
        f.nullable = fields.integer(6) != 0;
        f.ccsid = static_cast<std::uint16_t>(fields.integer(7));
        f.text = fields.text(8);
        f.heading = fields.text(9);
        file.fields.push_back(std::move(f));
    }
    // Keys are stored by field name but returned as indexes into file.fields, so the fields must
    // be loaded first and in position order. With fields A, B and C, a descending key on C becomes
    // {2, true}; a name that matches no field adds no key.
    Statement keys(store.handle(), "SELECT field_name, descending FROM key_fields WHERE file_id = ?1 ORDER BY position");
    keys.bind(1, file.id);
    while (keys.step()) {
        std::string fieldName = keys.text(0);
        for (std::size_t i = 0; i < file.fields.size(); ++i) {
            if (file.fields[i].name == fieldName) {
                file.keys.push_back({i, keys.integer(1) != 0});
                break;
            }
        }
    }
    return file;
}

std::optional<MemberInfo> findMember(SqliteStore& store, std::int64_t fileId, const std::string& name) {
    std::string wanted = upperAscii(trimBlanks(name));
    // A blank name means the same as *FIRST. First and last go by member_id and not by name.
    const char* sql = wanted == "*FIRST" || wanted.empty()
                          ? "SELECT member_id, name, text, source_type FROM members WHERE file_id = ?1 ORDER BY member_id LIMIT 1"
                      : wanted == "*LAST"
                          ? "SELECT member_id, name, text, source_type FROM members WHERE file_id = ?1 ORDER BY member_id DESC LIMIT 1"
                          : "SELECT member_id, name, text, source_type FROM members WHERE file_id = ?1 AND name = ?2";
    Statement query(store.handle(), sql);
    query.bind(1, fileId);
    // Only the lookup by name has a second parameter to bind.
    if (wanted != "*FIRST" && wanted != "*LAST" && !wanted.empty()) query.bind(2, wanted);
    if (!query.step()) return std::nullopt;
    return MemberInfo{query.integer(0), query.text(1), query.text(2), query.text(3)};
}

std::string fileAuthority(SqliteStore& store, const FileDescription& file, const std::string& userId) {
    Statement query(store.handle(), "SELECT authority FROM authorities WHERE file_id = ?1 AND user_id = ?2");
    query.bind(1, file.id).bind(2, upperAscii(userId));
    // A user's own row wins over the public authority, even when it grants less. Without a row the
    // public authority applies.
    return query.step() ? query.text(0) : file.publicAuthority;
}

std::vector<Bytes> memberRecords(SqliteStore& store, std::int64_t memberId) {
    // Deleted records leave no gap in the result, so an index is not a record number: with rrn 2
    // of 3 deleted, entry 1 holds rrn 3.
    Statement query(store.handle(), "SELECT data FROM records WHERE member_id = ?1 AND deleted = 0 ORDER BY rrn");
    query.bind(1, memberId);
    std::vector<Bytes> records;
    while (query.step()) records.push_back(query.blob(0));
    return records;
}

std::vector<std::string> filesOfLibrary(SqliteStore& store, const std::string& library) {
    // An unknown library gives an empty list, the same as one without files.
    Statement query(store.handle(), "SELECT name FROM files WHERE library = ?1 ORDER BY name");
    query.bind(1, upperAscii(library));
    std::vector<std::string> names;
    while (query.step()) names.push_back(query.text(0));
    return names;
}

}  // namespace halixsim::db
