#pragma once
// The file database as a host command reaches it. In a DDM job the command
// works through the job's own session (CallContext::database), so that it
// never waits on the job's own unit of work; in any other job (the
// remote-command server's, which has no database session) through a session
// of its own on the installed database, for the length of the command.
//
// A command's change is one transaction of its own, committed when the
// command keeps it. When the job's unit of work holds uncommitted changes
// (it holds the store's writer lock, and the session has one connection),
// the change becomes part of that unit of work instead: a commit keeps it, a
// rollback (or ENDCMTCTL) undoes it with the record changes, a created
// outfile or file included.
#include <functional>

#include "db_session.h"
#include "host_programs.h"

namespace halixsim::db {

// Runs work(session) on the job's session; false when the run has no file database.
bool withJobFiles(CallContext& context, const std::function<void(DbSession&)>& work);
// Runs change(store) as one change of the session, as above; `change`
// returns true to keep what it did, false (or an exception) undoes it.
// kStoreBusy when another job's unit of work holds the store beyond the wait.
ChangeStart changeJobFiles(DbSession& session, const std::function<bool(SqliteStore&)>& change);

}  // namespace halixsim::db
