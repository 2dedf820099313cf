#pragma once
// The physical files of a job's QTEMP. They are ordinary files of the file
// database, kept under the library name "QTEMP/<job number>" (a name no host
// library can have), so that only their job finds them; what a client is
// shown (open feedback, messages, outfile records) says QTEMP. They go when
// the job ends, and when the file database is opened, those an earlier run
// left behind go too (job numbers start again with every run).
#include <string>

#include "sqlite_store.h"

namespace halixsim {
struct HostJob;
}

namespace halixsim::db {

inline constexpr const char* kQtemp = "QTEMP";

// The library under which the catalog keeps the job's files of `library`:
// the job's own for QTEMP, else `library` itself.
std::string storedLibrary(const HostJob& job, const std::string& library);
// The library a client is shown for a stored one: QTEMP for any job's QTEMP.
std::string shownLibrary(const std::string& stored);
// Removes the QTEMP files of the job, or with an empty number those of every job.
void dropQtempFiles(SqliteStore& store, const std::string& jobNumber);

}  // namespace halixsim::db
