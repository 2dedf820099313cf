/*
 * Runs SQL on one SQLite connection and keeps prepared statements for reuse by their text. A
 * Statement built from a store takes the kept one, is bound, stepped and read, and hands it back
 * when destroyed; one built from a raw handle prepares and finalizes its own. Failed opens,
 * prepares, steps and execs throw StoreError. A mutex guards the table of kept statements, and a
 * store must outlive the statements that use it.
 */
#include "sqlite_store.h"

namespace halixsim {

namespace {

// Before SQLite's first use in the process: without memory statistics no
// allocation of any connection takes SQLite's process-wide memory lock.
void configureForServer() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
        throw StoreError(std::string("SQL prepare failed: ") + sqlite3_errmsg(db));
}

Statement::Statement(SqliteStore& store, const char* sql) : db_(store.handle()) {
    // When the text is already in use, as in a query run inside a loop over the same query,
    // keptBy_ stays unset, so the statement prepared below is finalized and not given back.
    if (SqliteStore::Kept* kept = store.takeKept(sql)) {
        stmt_ = kept->stmt;
        keptBy_ = &store;
        return;
    }
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK)
        throw StoreError(std::string("SQL prepare failed: ") + sqlite3_errmsg(db_));
}

Statement::~Statement() {
    if (keptBy_)
        keptBy_->giveBack(stmt_);
    else
        sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, const std::string& value) {
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, const std::vector<std::uint8_t>& blob) { return bind(index, blob.data(), blob.size()); }

Statement& Statement::bind(int index, const std::uint8_t* blob, std::size_t size) {
    return bindBlob(index, blob, size, SQLITE_TRANSIENT);
}

Statement& Statement::bindBorrowed(int index, const std::uint8_t* blob, std::size_t size) {
    return bindBlob(index, blob, size, SQLITE_STATIC);
}

Statement& Statement::bindBlob(int index, const std::uint8_t* blob, std::size_t size, sqlite3_destructor_type keep) {
    // An empty blob is a blob of no bytes, not NULL (a null data pointer would bind NULL).
    if (size == 0)
        sqlite3_bind_zeroblob(stmt_, index, 0);
    else
        sqlite3_bind_blob(stmt_, index, blob, static_cast<int>(size), keep);
    return *this;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values; without this, a parameter not bound again would carry
    // its old value into the next run.
    sqlite3_clear_bindings(stmt_);
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
}

void Statement::run() {
    while (step()) {
    }
}

std::string Statement::text(int column) const {
    const unsigned char* value = sqlite3_column_text(stmt_, column);
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::vector<std::uint8_t> Statement::blob(int column) const {
    // The pointer is fetched before the size because fetching it may convert the value. NULL and
    // an empty blob both give a null pointer, hence an empty vector.
    const std::uint8_t* data = blobData(column);
    return data ? std::vector<std::uint8_t>(data, data + blobSize(column)) : std::vector<std::uint8_t>();
}

const std::uint8_t* Statement::blobData(int column) const {
    return static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
}

std::size_t Statement::blobSize(int column) const { return static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)); }

SqliteStore::SqliteStore(const std::string& path, StoreThreads threads) {
    // sqlite3_open_v2 initialises the library, after which sqlite3_config is refused, so this
    // comes first.
    configureForServer();
    const int mutexFlag = threads == StoreThreads::kOneThread ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | mutexFlag, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle. Its message is copied before the close
        // frees it, and the close happens here because no destructor runs when a constructor
        // throws.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("cannot open the host store " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
}

SqliteStore::~SqliteStore() {
    // sqlite3_close refuses a connection that still has unfinalized statements, so these go first.
    for (auto& [sql, kept] : kept_) sqlite3_finalize(kept.stmt);
    sqlite3_close(db_);
}

SqliteStore::Kept* SqliteStore::takeKept(std::string_view sql) {
    // Held through the prepare, so two threads first using the same text cannot both add a
    // statement for it.
    std::lock_guard lock(keptMutex_);
    auto it = kept_.find(sql);
    if (it == kept_.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK)
            throw StoreError(std::string("SQL prepare failed: ") + sqlite3_errmsg(db_));
        it = kept_.emplace(std::string(sql), Kept{stmt, false}).first;
    }
    if (it->second.inUse) return nullptr;
    it->second.inUse = true;
    // Entries are never erased and a rehash does not move them, so the pointer stays valid after
    // the lock is released.
    return &it->second;
}

void SqliteStore::giveBack(sqlite3_stmt* stmt) {
    // Cleaned before inUse is cleared, since another thread may take the statement from that
    // moment.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    std::lock_guard lock(keptMutex_);
    // The statement's text finds its entry without a copy of the text.
    auto it = kept_.find(std::string_view(sqlite3_sql(stmt)));
    if (it != kept_.end() && it->second.stmt == stmt) it->second.inUse = false;
}

void SqliteStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied first, as sqlite3_free releases the text.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError("SQL failed: " + message);
    }
}

}  // namespace halixsim
