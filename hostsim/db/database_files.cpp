/*
 * Keeps one process-wide pointer to a FileDatabase and lets host programs and the object catalogue
 * work on it. An InstalledFileDatabase sets the pointer and its destructor clears it;
 * withInstalledFiles goes through withInstalledDatabase and then withStore to reach the
 * connection. listDatabaseFiles builds each object description on that path, from the file's
 * description, details, member counts and creation time. The mutex guards the pointer alone, so
 * the database must stay alive until running work has returned.
 */
#include "database_files.h"

#include <atomic>
#include <mutex>

#include "host_text.h"
#include "object_catalogue.h"

namespace halixsim::db {

namespace {

constexpr std::uint64_t kPage = 4096;
constexpr std::uint64_t kBaseSize = 49152;
constexpr std::uint64_t kSizePerField = 4096;

std::mutex& installedMutex() {
    static std::mutex mutex;
    return mutex;
}

FileDatabase*& installed() {
    static FileDatabase* database = nullptr;
    return database;
}

std::vector<ObjectDescription> listDatabaseFiles(HostModel&, const HostJob&, const ObjectQuery& query) {
    std::vector<ObjectDescription> found;
    // An empty type matches files too; a query for QTEMP finds nothing here.
    if ((!query.type.empty() && query.type != "*FILE") || query.library == "QTEMP") return found;
    withInstalledFiles([&](SqliteStore& store) {
        std::vector<std::string> names;
        if (query.name.empty())
            names = filesOfLibrary(store, query.library);
        else
            names = {query.name};
        for (const auto& name : names) {
            auto file = describeFile(store, query.library, name);
            // A name that is no file of the library is left out of the list, without an error.
            if (!file) continue;
            FileDetails details = readFileDetails(store, *file);
            ObjectDescription object;
            object.name = file->name;
            object.library = file->library;
            object.type = "*FILE";
            object.attribute = "PF";
            object.fileType = file->source ? "PF-SRC" : "PF-DTA";
            object.text = file->text;
            object.size = databaseFileSize(*file, details, fileContent(store, *file));
            object.owner = object.creator = details.owner;
            object.created = object.changed = fileCreated(store, *file);
            found.push_back(std::move(object));
        }
    });
    return found;
}

const RegisterObjectSource kDatabaseFileObjects{"database files", listDatabaseFiles};

}  // namespace

InstalledFileDatabase::InstalledFileDatabase(FileDatabase& database) {
    std::lock_guard lock(installedMutex());
    installed() = &database;
}

InstalledFileDatabase::~InstalledFileDatabase() {
    std::lock_guard lock(installedMutex());
    installed() = nullptr;
}

bool withInstalledDatabase(const std::function<void(FileDatabase&)>& work) {
    FileDatabase* database = nullptr;
    {
        // The pointer is copied under the lock and work runs after its release, so work may itself
        // look up the installed database without blocking on this mutex.
        std::lock_guard lock(installedMutex());
        database = installed();
    }
    if (!database) return false;
    work(*database);
    return true;
}

bool withInstalledFiles(const std::function<void(SqliteStore&)>& work) {
    return withInstalledDatabase([&](FileDatabase& database) { database.withStore([&](SqliteStore& store) { work(store); }); });
}

FileContent fileContent(SqliteStore& store, const FileDescription& file) {
    FileContent content;
    // The catalogue's counts of each member: no record is read.
    Statement members(store.handle(), "SELECT count(*), COALESCE(SUM(active_records), 0) FROM members WHERE file_id = ?1");
    members.bind(1, file.id);
    // An aggregate without GROUP BY yields one row even for a file without members; COALESCE then
    // turns the NULL sum into 0.
    if (members.step()) {
        content.members = static_cast<std::uint64_t>(members.integer(0));
        content.records = static_cast<std::uint64_t>(members.integer(1));
    }
    return content;
}

std::optional<HostDateTime> fileCreated(SqliteStore& store, const FileDescription& file) {
    Statement created(store.handle(), "SELECT min(created) FROM members WHERE file_id = ?1");
    created.bind(1, file.id);
    if (!created.step()) return std::nullopt;
    std::string text = created.text(0);  // SQLite's "YYYY-MM-DD HH:MM:SS"
    // Index 10 holds the blank between date and time: "2024-05-01 10:20:30" becomes
    // "2024-05-01T10:20:30". The size check keeps the write inside a shorter text.
    if (text.size() > 10) text[10] = 'T';
    return parseIsoDateTime(text);
}

std::uint64_t databaseFileSize(const FileDescription& file, const FileDetails& details, const FileContent& content) {
    if (details.size) return *details.size;
    std::uint64_t bytes = kBaseSize + kSizePerField * file.fields.size() + content.records * file.recordLength;
    // Rounds up to whole pages: 3 fields and 10 records of 100 bytes give 49152 + 12288 + 1000 =
    // 62440, stored as 16 pages or 65536.
    return (bytes + kPage - 1) / kPage * kPage;
}

}  // namespace halixsim::db
