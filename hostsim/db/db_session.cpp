#include "db_session.h"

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
}

void DbSession::startCommitment(std::uint16_t lockLevel) {
    commitmentActive_ = true;
    lockLevel_ = lockLevel;
}

bool DbSession::endCommitment() {
    bool pending = inTransaction_;
    rollback();
    commitmentActive_ = false;
    lockLevel_ = 0;
    return pending;
}

void DbSession::commit() {
    if (inTransaction_) {
        store_.exec("COMMIT");
        inTransaction_ = false;
    }
    database_.locks().releaseUnitOfWork(id_);
}

void DbSession::rollback() {
    if (inTransaction_) {
        inTransaction_ = false;
        store_.exec("ROLLBACK");
    }
    database_.locks().releaseUnitOfWork(id_);
}

ChangeStart ChangeScope::start() {
    SqliteStore& store = session_.store_;
    if (underCommitment_) {
        if (!session_.inTransaction_) {
            if (!beginImmediate(store)) return ChangeStart::kStoreBusy;
            session_.inTransaction_ = true;
        }
        store.exec("SAVEPOINT change");
    } else {
        if (session_.inTransaction_) return ChangeStart::kUnitOfWorkPending;
        if (!beginImmediate(store)) return ChangeStart::kStoreBusy;
    }
    open_ = true;
    return ChangeStart::kStarted;
}

void ChangeScope::keep() {
    if (!open_) return;
    session_.store_.exec(underCommitment_ ? "RELEASE change" : "COMMIT");
    open_ = false;
}

ChangeScope::~ChangeScope() {
    if (!open_) return;
    try {
        session_.store_.exec(underCommitment_ ? "ROLLBACK TO change; RELEASE change" : "ROLLBACK");
    } catch (const StoreError&) {
        // The connection is in trouble; ending the session rolls back.
    }
}

}  // namespace halixsim::db
