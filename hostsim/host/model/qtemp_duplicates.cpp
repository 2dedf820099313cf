// Duplicates in the table qtemp_duplicates of the host store, one row per
// job number, name and type. There is no fixture member: a job's QTEMP
// starts empty.
#include "qtemp_duplicates.h"

#include <stdexcept>

#include "host_job.h"
#include "host_model.h"
#include "object_catalogue.h"
#include "object_kinds.h"

namespace halixsim {

namespace {

constexpr const char* kQtemp = "QTEMP";

void refuseFixtureContent(SqliteStore&, const nlohmann::json& member) {
    // An empty member passes, so a fixture that leaves the key out still loads.
    if (!member.empty()) throw std::runtime_error("fixture: 'qtempDuplicates' cannot be given: a job's QTEMP starts empty");
}

// An empty job number makes the first test true for every row, so the same statement clears one
// job's duplicates or those of all jobs.
void dropJobDuplicates(SqliteStore& store, const std::string& jobNumber) {
    Statement remove(store.handle(), "DELETE FROM qtemp_duplicates WHERE ?1 = '' OR job = ?1");
    remove.bind(1, jobNumber);
    remove.run();
}

// Describes each duplicate by looking up its original through findObject, which asks every source
// again, this one included. That inner search names the original's library and so ends at the
// first test here. A row whose from_library were QTEMP would make the two functions call each
// other without end.
std::vector<ObjectDescription> listDuplicates(HostModel& model, const HostJob& job, const ObjectQuery& query) {
    if (query.library != kQtemp) return {};
    struct Row {
        std::string name, type, from;
    };
    // The rows are copied out first, so the look-ups below, whose sources may enter withStore
    // themselves, start only after this call has returned.
    std::vector<Row> rows = model.withStore([&](SqliteStore& store) {
        Statement select(store.handle(),
                         "SELECT name, type, from_library FROM qtemp_duplicates WHERE job = ?1"
                         " AND (?2 = '' OR name = ?2) AND (?3 = '' OR type = ?3)");
        select.bind(1, job.number).bind(2, query.name).bind(3, query.type);
        std::vector<Row> found;
        while (select.step()) found.push_back({select.text(0), select.text(1), select.text(2)});
        return found;
    });
    std::vector<ObjectDescription> found;
    for (const auto& row : rows) {
        auto original = findObject(model, job, row.from, row.name, row.type);
        if (!original) continue;  // the original has gone
        // Only the library is replaced; size, owner, dates and source member remain those of the
        // original.
        original->library = kQtemp;
        found.push_back(std::move(*original));
    }
    return found;
}

// The primary key allows one row per job, name and type, which the insert in addQtempDuplicate
// relies on.
const RegisterObjectKind kQtempDuplicates{{"qtempDuplicates", FixtureShape::kArray,
    "CREATE TABLE IF NOT EXISTS qtemp_duplicates(job TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL,"
    " from_library TEXT NOT NULL, PRIMARY KEY(job, name, type));",
    refuseFixtureContent, dropJobDuplicates}};

const RegisterObjectSource kDuplicateObjects{"duplicates in QTEMP", listDuplicates};

}  // namespace

bool addQtempDuplicate(HostModel& model, const HostJob& job, const std::string& name, const std::string& type,
                       const std::string& fromLibrary) {
    // Searches the whole catalogue, not only this table, so an object that another source lists in
    // QTEMP also blocks the duplicate.
    if (findObject(model, job, kQtemp, name, type)) return false;
    return model.withStore([&](SqliteStore& store) {
        // The search above does not show a row whose original has gone, but the primary key still
        // holds its place. The insert is then ignored, the change count is 0 and the caller gets
        // false.
        Statement insert(store.handle(), "INSERT OR IGNORE INTO qtemp_duplicates VALUES(?1, ?2, ?3, ?4)");
        insert.bind(1, job.number).bind(2, name).bind(3, type).bind(4, fromLibrary);
        insert.run();
        return sqlite3_changes(store.handle()) == 1;
    });
}

// Reads the table alone, so unlike the listing it still names the library when the original no
// longer exists.
std::optional<std::string> qtempOriginal(HostModel& model, const HostJob& job, const std::string& name,
                                         const std::string& type) {
    return model.withStore([&](SqliteStore& store) -> std::optional<std::string> {
        Statement select(store.handle(),
                         "SELECT from_library FROM qtemp_duplicates WHERE job = ?1 AND name = ?2 AND type = ?3");
        select.bind(1, job.number).bind(2, name).bind(3, type);
        if (!select.step()) return std::nullopt;
        return select.text(0);
    });
}

std::string describedLibrary(HostModel& model, const HostJob& job, const std::string& library, const std::string& name,
                             const std::string& type) {
    if (library != kQtemp) return library;
    // A file duplicated from LIBA gives LIBA; an object in QTEMP that is no duplicate gives QTEMP.
    return qtempOriginal(model, job, name, type).value_or(library);
}

}  // namespace halixsim
