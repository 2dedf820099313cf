#pragma once
// A thin RAII layer over the SQLite C API: one database handle, prepared
// statements with bound values, errors as exceptions. SQLite is set up for a
// server on the first open of the process (no memory statistics: they take
// one process-wide lock on every allocation of every connection).
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace halixsim {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqliteStore;

class Statement {
public:
    // Prepared for this use and finalized at its end.
    Statement(sqlite3* db, const char* sql);
    // The connection's statement of that text, prepared on its first use and
    // kept; reset and its values unbound at the end of this use. A use of the
    // same text while one is going on gets a statement of its own.
    Statement(SqliteStore& store, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& value);
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, const std::vector<std::uint8_t>& blob);
    Statement& bind(int index, const std::uint8_t* blob, std::size_t size);
    // Binds the caller's bytes without a copy: they must stay as they are
    // until the statement has run and been reset.
    Statement& bindBorrowed(int index, const std::uint8_t* blob, std::size_t size);
    // Steps once: true while a row is available.
    bool step();
    void run();  // steps to the end
    // For another use: back to its start, every value unbound.
    void reset();
    std::string text(int column) const;
    std::int64_t integer(int column) const;
    std::vector<std::uint8_t> blob(int column) const;
    // The bytes of a blob column of the current row, valid until the next
    // step: no copy.
    const std::uint8_t* blobData(int column) const;
    std::size_t blobSize(int column) const;

private:
    Statement& bindBlob(int index, const std::uint8_t* blob, std::size_t size, sqlite3_destructor_type keep);

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    SqliteStore* keptBy_ = nullptr;  // set: a kept statement of that connection, given back at the end
};

enum class StoreThreads {
    kShared,   // used by several threads (SQLite serialises the calls)
    kOneThread,  // used by one thread at a time: no lock on every call
};

class SqliteStore {
public:
    explicit SqliteStore(const std::string& path, StoreThreads threads = StoreThreads::kShared);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void exec(const char* sql);
    sqlite3* handle() const { return db_; }

private:
    friend class Statement;
    struct Kept {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // The kept statement of `sql`, marked in use; nullptr when it is in use.
    Kept* takeKept(std::string_view sql);
    void giveBack(sqlite3_stmt* stmt);

    sqlite3* db_ = nullptr;
    std::mutex keptMutex_;
    std::unordered_map<std::string, Kept, TextHash, std::equal_to<>> kept_;
};

}  // namespace halixsim
