/*
 * Gives a command a session on the file database and runs its change in a scope that keeps or
 * undoes it.
 */
#include "job_files.h"

#include "database_files.h"

namespace halixsim::db {

bool withJobFiles(CallContext& context, const std::function<void(DbSession&)>& work) {
    if (context.database) {
        work(*context.database);
        return true;
    }
    return withInstalledDatabase([&](FileDatabase& database) {
        DbSession own(database, context.job.qualifiedName());
        work(own);
    });
}

ChangeStart changeJobFiles(DbSession& session, const std::function<bool(SqliteStore&)>& change) {
    ChangeScope scope(session, session.changesPending());
    ChangeStart start = scope.start();
    if (start != ChangeStart::kStarted) return start;
    // kStarted says that the change ran, not that it was kept: a `change` that returns false gives
    // the same result.
    if (change(session.store())) scope.keep();
    return ChangeStart::kStarted;
}

}  // namespace halixsim::db
