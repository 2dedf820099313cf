#pragma once
// The host's database of physical files, kept in its own SQLite file
// (files.db beside the host store) so that a job's open unit of work never
// holds up sign-ons and commands. Its tables are the catalog others query:
//   files(file_id, library, name, text, format_name, source, ccsid,
//         unique_keys, record_wait, public_authority, record_length)
//   fields(file_id, position, name, type, length, decimals, byte_offset,
//          byte_length, nullable, ccsid, text, heading)
//   key_fields(file_id, position, field_name, descending)
//   authorities(file_id, user_id, authority)
//   members(member_id, file_id, name, text, source_type, created)
//   records(member_id, rrn, data, null_map, deleted, sort_key)
//   file_details, field_details (file_details.h)
// Each client job works through a session of its own (db_session.h); the
// record locks are shared by all of them.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "record_format.h"
#include "record_locks.h"
#include "sqlite_store.h"
#include "writer_queue.h"

namespace halixsim::db {

struct MemberInfo {
    std::int64_t id = 0;
    std::string name;
    std::string text;
    std::string sourceType;
};

class FileDatabase {
public:
    // Opens (creating when needed) the database in `path`. `durable`: an
    // acknowledged change is on the disk (each commit synchronises the
    // write-ahead log), else only a checkpoint synchronises (a killed
    // process still loses nothing, a power loss may).
    explicit FileDatabase(std::string path, bool durable = true);

    const std::string& path() const { return path_; }
    bool durable() const { return durable_; }
    RecordLocks& locks() { return locks_; }
    WriterQueue& writers() { return writers_; }

    // True when no fixture has been loaded into it yet.
    bool isEmpty();
    // Loads the "files" member of a fixture; throws std::runtime_error naming
    // what is wrong, and then stores nothing.
    void loadFixture(const nlohmann::json& files);
    // Runs `work(store)` on the database's own connection, holding its lock:
    // catalog look-ups of the host programs that describe files.
    template <typename Work>
    decltype(auto) withStore(Work&& work) {
        std::lock_guard lock(mutex_);
        return work(store_);
    }

private:
    std::string path_;
    bool durable_;
    std::mutex mutex_;
    SqliteStore store_;
    RecordLocks locks_;
    WriterQueue writers_;
};

// Catalog look-ups on a connection to the database.
std::optional<FileDescription> describeFile(SqliteStore& store, const std::string& library, const std::string& name);
// The member by name, or the first / last for "*FIRST" / "*LAST".
std::optional<MemberInfo> findMember(SqliteStore& store, std::int64_t fileId, const std::string& name);
// The authority ("*ALL", "*CHANGE", "*USE", "*EXCLUDE") the user has to the file.
std::string fileAuthority(SqliteStore& store, const FileDescription& file, const std::string& userId);
// Every record of the member (deleted ones left out), in record number order.
std::vector<Bytes> memberRecords(SqliteStore& store, std::int64_t memberId);
// The files of a library, by name.
std::vector<std::string> filesOfLibrary(SqliteStore& store, const std::string& library);

// Prepares a connection of a session: write-ahead log, synchronised at every
// commit when `durable`, waits for the writer lock at most `busyWaitMs`.
void prepareConnection(SqliteStore& store, int busyWaitMs, bool durable);
// BEGIN IMMEDIATE on the connection; false when another connection keeps the
// writer lock beyond the connection's wait. StoreError for other failures.
bool beginImmediate(SqliteStore& store);

// Where the file database of a run lives: files.db in its data folder.
std::string fileDatabasePath(const std::string& dataDir);

}  // namespace halixsim::db
