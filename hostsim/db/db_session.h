#pragma once
// One client job's work with the file database: a connection of its own, the
// job's commitment control and its record lock identity. Under commitment
// control the job's changes form a unit of work, an SQLite transaction that
// commit or rollback ends; changed records stay locked until then. Changes
// outside commitment control are written at once. A session is used by one
// thread; ending it rolls back what is not committed and frees its locks.
#include <atomic>
#include <cstdint>
#include <string>

#include "file_database.h"
#include "sqlite_store.h"

namespace halixsim::db {

enum class ChangeStart {
    kStarted,
    kStoreBusy,           // another job's unit of work holds the writer lock beyond the wait
    kUnitOfWorkPending,   // a change outside commitment control while the job's unit of work is open
};

class DbSession {
public:
    DbSession(FileDatabase& database, std::string jobName);
    ~DbSession();
    DbSession(const DbSession&) = delete;
    DbSession& operator=(const DbSession&) = delete;

    SqliteStore& store() { return store_; }
    RecordLocks& locks() { return database_.locks(); }
    std::uint64_t id() const { return id_; }
    const std::string& jobName() const { return jobName_; }
    void setJobName(std::string name) { jobName_ = std::move(name); }
    // A number for each open of the session.
    std::uint64_t newOpenId() { return ++lastOpen_; }

    bool commitmentActive() const { return commitmentActive_; }
    std::uint16_t lockLevel() const { return lockLevel_; }
    void startCommitment(std::uint16_t lockLevel);
    // Ends commitment control; what the unit of work holds is rolled back
    // first. True when it held uncommitted changes. Throws StoreError when
    // the store fails.
    bool endCommitment();
    // Files the session has open under commitment control (each OpenMember
    // opened under it counts itself in and out).
    std::size_t commitmentOpens() const { return commitmentOpens_; }
    void countCommitmentOpen(bool opened) { opened ? ++commitmentOpens_ : --commitmentOpens_; }
    // True while the unit of work holds changes not yet committed.
    bool changesPending() const { return inTransaction_; }
    // End the unit of work (also when nothing changed). Throw StoreError when
    // the store fails.
    void commit();
    void rollback();

private:
    friend class ChangeScope;
    // Begins a write transaction in the job's turn for the writer lock;
    // false when the turn or the lock did not come within the wait.
    bool startWriting();
    // Ends the transaction with `end` (COMMIT or ROLLBACK); passes the turn
    // on when that fails and leaves no transaction.
    void endTransaction(const char* end);
    // Passes the turn on once no transaction is open. The record locks of a
    // unit of work are freed before: the job served next may take the
    // number of a record that a rollback removed, and must find it unlocked.
    void passTurn();
    FileDatabase& database_;
    SqliteStore store_;
    std::string jobName_;
    std::uint64_t id_;
    std::uint64_t lastOpen_ = 0;
    bool commitmentActive_ = false;
    std::uint16_t lockLevel_ = 0;
    bool inTransaction_ = false;
    bool writing_ = false;  // holds its turn in the database's writer queue
    std::size_t commitmentOpens_ = 0;
};

// One change (a write, update or delete of one request): under commitment
// control part of the unit of work's transaction (begun on the first change),
// else a transaction of its own. What is not kept is undone when the scope
// ends, so a failing request leaves nothing half done.
class ChangeScope {
public:
    ChangeScope(DbSession& session, bool underCommitment) : session_(session), underCommitment_(underCommitment) {}
    ~ChangeScope();
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

    ChangeStart start();
    // Makes the change part of the unit of work, or commits it.
    void keep();

private:
    DbSession& session_;
    bool underCommitment_;
    bool open_ = false;
};

}  // namespace halixsim::db
