// Display files in the table display_files of the host store; each row keeps
// the catalogue's facts and the file's JSON form, checked when the fixture
// is loaded and read again on use.
#include "display_files.h"

#include <stdexcept>

#include "host_job.h"
#include "host_model.h"
#include "host_text.h"
#include "object_catalogue.h"
#include "object_kinds.h"
#include "qtemp_duplicates.h"

namespace halixsim {

namespace {

constexpr std::int64_t kPage = 4096;
constexpr std::int64_t kBaseSize = 20480;
constexpr std::int64_t kSizePerField = 2048;

// Counts constants as well as named fields and rounds up to whole pages: 3 fields give 20480 +
// 6144 = 26624 bytes, 6.5 pages, so 28672. Without fields the base size is exactly 5 pages.
std::int64_t defaultSize(const DisplayFile& file) {
    std::int64_t fields = 0;
    for (const auto& record : file.records) fields += static_cast<std::int64_t>(record.fields.size());
    std::int64_t bytes = kBaseSize + kSizePerField * fields;
    return (bytes + kPage - 1) / kPage * kPage;
}

// Returns the text unchanged once it has proved readable. A missing date becomes an empty string,
// which the NOT NULL columns accept.
std::string dateText(const nlohmann::json& j, const char* key) {
    std::string text = j.value(key, std::string());
    if (!text.empty() && !parseIsoDateTime(text))
        throw std::runtime_error(std::string("fixture: display file '") + key + "' is not YYYY-MM-DDTHH:MM:SS: " + text);
    return text;
}

// Parsing comes first, so a faulty description stops the load before its row is written. The
// parsed model supplies only library, name, text and the default size; the row keeps the JSON
// itself for findDisplayFile.
void loadDisplayFiles(SqliteStore& store, const nlohmann::json& files) {
    for (const auto& j : files) {
        DisplayFile file = parseDisplayFile(j);
        // A size given in the fixture is stored as it is, without rounding to pages.
        std::int64_t size = j.value("size", defaultSize(file));
        if (size < 0) throw std::runtime_error("fixture: negative size of display file " + file.name);
        std::string owner = upperAscii(j.value("owner", std::string("QSYS")));
        Statement insert(store.handle(), "INSERT INTO display_files VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        // The INSERT names no columns, so these values must stay in the order of the CREATE TABLE
        // statement below.
        insert.bind(1, file.library).bind(2, file.name).bind(3, file.text).bind(4, size).bind(5, owner)
            .bind(6, dateText(j, "created")).bind(7, dateText(j, "changed")).bind(8, j.dump());
        try {
            // A second row with the same library and name breaks the primary key, and the
            // StoreError is reported in the fixture's terms.
            insert.run();
        } catch (const StoreError&) {
            throw std::runtime_error("fixture: display file " + file.library + "/" + file.name + " is there twice");
        }
    }
}

// An empty type in the query stands for all types; any other than *FILE has no display files to
// give.
std::vector<ObjectDescription> listDisplayFiles(HostModel& model, const HostJob&, const ObjectQuery& query) {
    if (!query.type.empty() && query.type != "*FILE") return {};
    return model.withStore([&](SqliteStore& store) {
        // An empty name matches every row of the library, so one statement serves both a list and
        // a single object. Result columns count from 0, bound parameters from 1.
        Statement select(store.handle(),
                         "SELECT name, text, size, owner, created, changed FROM display_files"
                         " WHERE library = ?1 AND (?2 = '' OR name = ?2)");
        select.bind(1, query.library).bind(2, query.name);
        std::vector<ObjectDescription> found;
        while (select.step()) {
            ObjectDescription file;
            file.name = select.text(0);
            file.library = query.library;
            file.type = "*FILE";
            file.attribute = "DSPF";
            file.text = select.text(1);
            file.size = static_cast<std::uint64_t>(select.integer(2));
            // The table has one column for both, so the creator is the owner.
            file.owner = file.creator = select.text(3);
            file.created = parseIsoDateTime(select.text(4));
            file.changed = parseIsoDateTime(select.text(5));
            if (!file.changed) file.changed = file.created;
            found.push_back(std::move(file));
        }
        return found;
    });
}

const RegisterObjectKind kDisplayFiles{{"displayFiles", FixtureShape::kArray,
    "CREATE TABLE IF NOT EXISTS display_files(library TEXT NOT NULL, name TEXT NOT NULL, text TEXT NOT NULL,"
    " size INTEGER NOT NULL, owner TEXT NOT NULL, created TEXT NOT NULL, changed TEXT NOT NULL,"
    " model TEXT NOT NULL, PRIMARY KEY(library, name));",
    loadDisplayFiles}};

const RegisterObjectSource kDisplayFileObjects{"display files", listDisplayFiles};

}  // namespace

std::optional<DisplayFile> findDisplayFile(HostModel& model, const HostJob& job, const std::string& library,
                                           const std::string& name) {
    // The row may lie under another library than the one asked for, as with a duplicate in QTEMP,
    // so the lookup uses the library this call returns.
    std::string stored = describedLibrary(model, job, library, name, "*FILE");
    // The text is copied out of the callback, and parsing follows after withStore has returned.
    auto text = model.withStore([&](SqliteStore& store) -> std::optional<std::string> {
        Statement select(store.handle(), "SELECT model FROM display_files WHERE library = ?1 AND name = ?2");
        select.bind(1, stored).bind(2, name);
        if (!select.step()) return std::nullopt;
        return select.text(0);
    });
    if (!text) return std::nullopt;
    DisplayFile file = parseDisplayFile(nlohmann::json::parse(*text));
    // The stored JSON names the library of the original, so the one asked for is put back.
    file.library = library;
    return file;
}

}  // namespace halixsim
