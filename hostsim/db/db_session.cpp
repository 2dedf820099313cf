/*
 * Runs one job's changes as SQLite write transactions on its own connection, taking turns with
 * other jobs through the database's writer queue. ChangeScope::start gets the turn and the
 * transaction from startWriting, or adds a savepoint to the unit of work already open. keep or the
 * scope's destructor then settles that one change, while commit and rollback end the whole unit,
 * free its record locks and pass the turn on.
 */
#include "db_session.h"

#include <sqlite3.h>

#include <chrono>

namespace halixsim::db {

namespace {

// How long a change waits for another job's unit of work to end.
constexpr int kWriterWaitMs = 2000;

std::uint64_t nextSessionId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

DbSession::DbSession(FileDatabase& database, std::string jobName)
    : database_(database), store_(database.path(), StoreThreads::kOneThread), jobName_(std::move(jobName)), id_(nextSessionId()) {
    prepareConnection(store_, kWriterWaitMs, database.durable());
}

DbSession::~DbSession() {
    if (inTransaction_) {
        try {
            store_.exec("ROLLBACK");
        } catch (const StoreError&) {
            // Closing the connection rolls back as well.
        }
    }
    database_.locks().releaseJob(id_);
    if (writing_) database_.writers().leave();
}

bool DbSession::startWriting() {
    if (!database_.writers().enter(std::chrono::milliseconds(kWriterWaitMs))) return false;
    writing_ = true;
    try {
        if (beginImmediate(store_)) return true;
    } catch (...) {
        passTurn();
        throw;
    }
    // No transaction began, so the turn goes back at once; held on to, it would keep other jobs
    // from writing.
    passTurn();
    return false;
}

void DbSession::passTurn() {
    // Also when ending the transaction failed and SQLite ended it all the same.
    if (writing_ && sqlite3_get_autocommit(store_.handle())) {
        writing_ = false;
        database_.writers().leave();
    }
}

void DbSession::endTransaction(const char* end) {
    try {
        store_.exec(end);
    } catch (...) {
        passTurn();
        throw;
    }
}

void DbSession::startCommitment(std::uint16_t lockLevel) {
    commitmentActive_ = true;
    lockLevel_ = lockLevel;
}

bool DbSession::endCommitment() {
    // Read before rollback(), which clears the flag.
    bool pending = inTransaction_;
    rollback();
    commitmentActive_ = false;
    lockLevel_ = 0;
    return pending;
}

void DbSession::commit() {
    if (inTransaction_) {
        endTransaction("COMMIT");
        // Cleared only after COMMIT succeeded: when it throws, the changes still count as pending
        // and rollback() can end them.
        inTransaction_ = false;
    }
    database_.locks().releaseUnitOfWork(id_);
    passTurn();
}

void DbSession::rollback() {
    if (inTransaction_) {
        inTransaction_ = false;
        endTransaction("ROLLBACK");
    }
    database_.locks().releaseUnitOfWork(id_);
    passTurn();
}

ChangeStart ChangeScope::start() {
    SqliteStore& store = session_.store_;
    if (underCommitment_) {
        if (!session_.inTransaction_) {
            if (!session_.startWriting()) return ChangeStart::kStoreBusy;
            session_.inTransaction_ = true;
        }
        // The savepoint lets a failed third change be undone while the first two stay in the unit
        // of work.
        store.exec("SAVEPOINT change");
    } else {
        // Both kinds of change share one connection, so this one would land inside the open
        // transaction and be lost with its rollback.
        if (session_.inTransaction_) return ChangeStart::kUnitOfWorkPending;
        if (!session_.startWriting()) return ChangeStart::kStoreBusy;
    }
    open_ = true;
    return ChangeStart::kStarted;
}

void ChangeScope::keep() {
    if (!open_) return;
    if (underCommitment_)
        session_.store_.exec("RELEASE change");
    else {
        session_.endTransaction("COMMIT");
        session_.passTurn();
    }
    open_ = false;
}

ChangeScope::~ChangeScope() {
    if (!open_) return;
    try {
        // ROLLBACK TO undoes the change but leaves the savepoint on SQLite's stack; RELEASE takes
        // it off.
        if (underCommitment_)
            session_.store_.exec("ROLLBACK TO change; RELEASE change");
        else {
            session_.endTransaction("ROLLBACK");
            session_.passTurn();
        }
    } catch (const StoreError&) {
        // The connection is in trouble; ending the session rolls back.
    }
}

}  // namespace halixsim::db
