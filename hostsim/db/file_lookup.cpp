/*
 * Resolves library, file and member names as a job sees them. findJobFile turns the library into a
 * list of candidates and takes the first that has the file; findJobMember builds on its result. A
 * failed lookup comes back as a message with its values, not as an exception.
 */
#include "file_lookup.h"

#include "host_job.h"
#include "object_catalogue.h"
#include "qtemp_files.h"

namespace halixsim::db {

FoundFile findJobFile(SqliteStore& store, HostModel& model, const HostJob& job, const std::string& library,
                      const std::string& name) {
    FoundFile found;
    std::vector<std::string> libraries;
    if (library == "*LIBL") {
        libraries = job.searchOrder();
    } else if (library == "*CURLIB") {
        // Without a current library the list stays empty, so the answer is a missing file
        // (CPF9812), not a missing library.
        if (!job.currentLibrary.empty()) libraries = {job.currentLibrary};
    } else if (libraryExistsFor(model, job, library)) {
        libraries = {library};
    } else {
        found.missing = Missing::kLibrary;
        found.messageId = "CPF9810";
        found.values = {library};
        return found;
    }
    for (const auto& candidate : libraries) {
        // The search uses the name the catalog keeps; the name shown to the job is put back
        // afterwards.
        if ((found.file = describeFile(store, storedLibrary(job, candidate), name))) {
            found.file->library = shownLibrary(found.file->library);
            return found;
        }
    }
    found.missing = Missing::kFile;
    found.messageId = "CPF9812";
    found.values = {name, library};
    return found;
}

FoundFile findJobMember(SqliteStore& store, HostModel& model, const HostJob& job, const std::string& library,
                        const std::string& name, const std::string& member) {
    FoundFile found = findJobFile(store, model, job, library, name);
    if (!found.file) return found;
    // The file stays filled in when its member is missing, so callers must test `missing` or
    // `member`.
    if (!(found.member = findMember(store, found.file->id, member))) {
        found.missing = Missing::kMember;
        found.messageId = "CPF4102";
        found.values = {found.file->name, found.file->library, member};
    }
    return found;
}

}  // namespace halixsim::db
