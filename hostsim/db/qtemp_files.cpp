/*
 * Turns the library name QTEMP into a stored name that holds the job number and back, and deletes
 * the files kept under such names. The handler registered for job end wraps the deletes in a
 * transaction; dropQtempFiles begins none itself.
 */
#include "qtemp_files.h"

#include <vector>

#include "database_files.h"
#include "file_catalog.h"
#include "host_job.h"

namespace halixsim::db {

namespace {

constexpr const char* kStoredPrefix = "QTEMP/";

void dropEndedJobFiles(const std::string& jobNumber) {
    withInstalledFiles([&](SqliteStore& store) {
        // Thrown before the try, so no ROLLBACK is sent when no transaction began.
        if (!beginImmediate(store)) throw StoreError("the file database stayed busy");
        try {
            dropQtempFiles(store, jobNumber);
            store.exec("COMMIT");
        } catch (...) {
            store.exec("ROLLBACK");
            throw;
        }
    });
}

const RegisterJobEnd kQtempFiles{"QTEMP files", dropEndedJobFiles};

}  // namespace

std::string storedLibrary(const HostJob& job, const std::string& library) {
    return library == kQtemp ? kStoredPrefix + job.number : library;
}

std::string shownLibrary(const std::string& stored) { return stored.starts_with(kStoredPrefix) ? kQtemp : stored; }

void dropQtempFiles(SqliteStore& store, const std::string& jobNumber) {
    // An empty number turns on the LIKE arm, which matches every job's files; "000123" matches
    // only QTEMP/000123.
    Statement select(store.handle(), "SELECT file_id FROM files WHERE (?1 = '' AND library LIKE 'QTEMP/%') OR library = ?2");
    select.bind(1, jobNumber).bind(2, jobNumber.empty() ? std::string() : kStoredPrefix + jobNumber);
    // The ids are collected first, so that no file is deleted while the select still steps through
    // the table.
    std::vector<std::int64_t> files;
    while (select.step()) files.push_back(select.integer(0));
    for (std::int64_t file : files) deleteFile(store, file);
}

}  // namespace halixsim::db
