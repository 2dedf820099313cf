// User spaces in the table user_spaces; the column job holds the job number
// for a space in QTEMP and is empty otherwise. Fixture member "userSpaces":
//   {"library": "HLXDEMO", "name": "DEMOSPACE", "size": 8192, "initialValue": 0,
//    "text": "...", "attribute": "DEMO", "owner": "HLXDEMO", "content": "text in CCSID 37 at offset 0"}
#include "user_spaces.h"

#include <stdexcept>

#include "host_job.h"
#include "host_model.h"
#include "host_text.h"
#include "object_catalogue.h"
#include "object_kinds.h"

namespace halixsim {

namespace {

// Keeps user spaces as rows of one SQLite table, each with its attributes, two timestamps and its
// whole content as a blob. Rows are keyed by library, name and a job key, so jobs can hold spaces
// of the same name in QTEMP without meeting. Creating, storing and fixture loading end in one
// shared insert; reads and writes look the row up by the same three-part key. The two registration
// objects hand the table, the fixture loader, the job clean-up and the object listing to the rest
// of the host.
constexpr std::uint64_t kPage = 4096;
constexpr std::uint16_t kFixtureContentCcsid = 37;

// The job part of the key: the job number for QTEMP, an empty string for any other library.
// Lookups and inserts must both go through it, or a job would miss its own QTEMP spaces or see
// those of another.
std::string jobKey(const HostJob& job, const std::string& library) { return library == "QTEMP" ? job.number : ""; }

// Replaces a row with the same library, name and job as a whole, so nothing of the old space
// survives, its creation time included. Callers that must not overwrite have to check for the row
// first.
void insertSpace(SqliteStore& store, const std::string& library, const std::string& name, const std::string& job,
                 const Bytes& content, const UserSpaceAttributes& a) {
    std::string now = isoDateTime(hostNow());
    // The values go in by position, without column names, so their order must match the CREATE
    // TABLE below. ?10 stands twice because created and changed start out equal, which makes 11
    // bindings fill 12 columns.
    Statement insert(store.handle(),
                     "INSERT OR REPLACE INTO user_spaces VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10, ?11)");
    insert.bind(1, library)
        .bind(2, name)
        .bind(3, job)
        .bind(4, a.extendedAttribute)
        .bind(5, std::int64_t{a.initialValue})
        .bind(6, a.publicAuthority)
        .bind(7, a.text)
        .bind(8, a.domain)
        .bind(9, a.owner)
        .bind(10, now)
        .bind(11, content);
    insert.run();
}

bool spaceExists(SqliteStore& store, const std::string& library, const std::string& name, const std::string& job) {
    Statement query(store.handle(), "SELECT 1 FROM user_spaces WHERE library = ?1 AND name = ?2 AND job = ?3");
    query.bind(1, library).bind(2, name).bind(3, job);
    return query.step();
}

// Throws at the first entry that is not valid. Entries loaded before it have already been inserted
// by then, and two entries with the same library and name leave only the later one.
void loadUserSpaces(SqliteStore& store, const nlohmann::json& spaces) {
    for (const auto& s : spaces) {
        std::string library = checkedName(s.at("library").get<std::string>(), "user space library");
        std::string name = checkedName(s.at("name").get<std::string>(), "user space");
        // Fixture rows are stored with an empty job key, while QTEMP lookups use a job number, so
        // a space loaded into QTEMP could not be found by a numbered job.
        if (library == "QTEMP") throw std::runtime_error("fixture: user space " + name + " in QTEMP (a job's own library)");
        std::int64_t size = s.value("size", std::int64_t{4096});
        // The test for less than 1 comes first, so a negative size is never cast to a huge
        // unsigned number.
        if (size < 1 || static_cast<std::uint64_t>(size) > kMaxUserSpaceSize)
            throw std::runtime_error("fixture: size of user space " + name + " is not 1 to 16776704");
        int initial = s.value("initialValue", 0);
        if (initial < 0 || initial > 255) throw std::runtime_error("fixture: initial value of user space " + name);
        UserSpaceAttributes attributes;
        attributes.initialValue = static_cast<std::uint8_t>(initial);
        attributes.extendedAttribute = upperAscii(s.value("attribute", std::string()));
        attributes.text = s.value("text", std::string());
        attributes.owner = upperAscii(s.value("owner", std::string("QSYS")));
        // The space gets its full size in the initial value first, and the text is then laid over
        // its start. With size 8192 and 20 bytes of text, bytes 20 to 8191 keep the initial value.
        Bytes content(static_cast<std::size_t>(size), attributes.initialValue);
        Bytes text = toHost(s.value("content", std::string()), kFixtureContentCcsid);
        // Must stay ahead of the copy, which writes into a buffer of fixed size and would run past
        // its end with a longer text.
        if (text.size() > content.size()) throw std::runtime_error("fixture: content longer than user space " + name);
        std::copy(text.begin(), text.end(), content.begin());
        insertSpace(store, library, name, "", content, attributes);
    }
}

void dropJobSpaces(SqliteStore& store, const std::string& jobNumber) {
    // An empty job number removes the spaces of all jobs, any other only those of that job. The
    // test job <> '' protects the permanent spaces, which an empty number would otherwise delete
    // too.
    Statement remove(store.handle(), "DELETE FROM user_spaces WHERE job <> '' AND (?1 = '' OR job = ?1)");
    remove.bind(1, jobNumber);
    remove.run();
}

// An empty type or name in the query matches everything, and another object type gives an empty
// list without touching the store. For QTEMP the job key limits the result to the spaces of the
// asking job.
std::vector<ObjectDescription> listUserSpaces(HostModel& model, const HostJob& job, const ObjectQuery& query) {
    if (!query.type.empty() && query.type != "*USRSPC") return {};
    return model.withStore([&](SqliteStore& store) {
        Statement select(store.handle(),
                         "SELECT name, extended_attribute, text, domain, owner, created, changed, length(data)"
                         " FROM user_spaces WHERE library = ?1 AND job = ?2 AND (?3 = '' OR name = ?3)");
        select.bind(1, query.library).bind(2, jobKey(job, query.library)).bind(3, query.name);
        std::vector<ObjectDescription> found;
        while (select.step()) {
            ObjectDescription space;
            space.name = select.text(0);
            space.library = query.library;
            space.type = "*USRSPC";
            space.attribute = select.text(1);
            space.text = select.text(2);
            space.domain = select.text(3) == "*SYSTEM" ? "*S" : "*U";
            space.owner = space.creator = select.text(4);
            space.created = parseIsoDateTime(select.text(5));
            space.changed = parseIsoDateTime(select.text(6));
            // Lists the size of the object, not of its content: a space of 8192 bytes appears with
            // 12288. The query asks for length(data), so the content itself is not fetched.
            space.size = userSpaceObjectSize(static_cast<std::size_t>(select.integer(7)));
            found.push_back(std::move(space));
        }
        return found;
    });
}

// The primary key over library, name and job is what makes INSERT OR REPLACE in insertSpace
// replace a space instead of adding a second row. A new or moved column needs the same change in
// the positional VALUES list there.
const RegisterObjectKind kUserSpaces{{"userSpaces", FixtureShape::kArray,
    "CREATE TABLE IF NOT EXISTS user_spaces(library TEXT NOT NULL, name TEXT NOT NULL, job TEXT NOT NULL,"
    " extended_attribute TEXT NOT NULL, initial_value INTEGER NOT NULL, public_authority TEXT NOT NULL,"
    " text TEXT NOT NULL, domain TEXT NOT NULL, owner TEXT NOT NULL, created TEXT NOT NULL, changed TEXT NOT NULL,"
    " data BLOB NOT NULL, PRIMARY KEY(library, name, job));",
    loadUserSpaces, dropJobSpaces}};

const RegisterObjectSource kUserSpaceObjects{"user spaces", listUserSpaces};

}  // namespace

// Rounds the space up to whole pages and adds one page for the header: 1 byte gives 4096 + 4096 =
// 8192, 4096 bytes give the same, and 4097 bytes give 12288.
std::uint64_t userSpaceObjectSize(std::size_t size) { return kPage + (size + kPage - 1) / kPage * kPage; }

SpaceStatus createUserSpace(HostModel& model, const HostJob& job, const std::string& library, const std::string& name,
                            std::size_t size, const UserSpaceAttributes& attributes, bool replace) {
    return model.withStore([&](SqliteStore& store) {
        std::string key = jobKey(job, library);
        // The check and the insert share one withStore call and one key. Without the check the
        // insert would silently replace the existing space.
        if (!replace && spaceExists(store, library, name, key)) return SpaceStatus::kExists;
        insertSpace(store, library, name, key, Bytes(size, attributes.initialValue), attributes);
        return SpaceStatus::kDone;
    });
}

void storeUserSpace(HostModel& model, const HostJob& job, const std::string& library, const std::string& name,
                    const Bytes& content, const UserSpaceAttributes& attributes) {
    model.withStore([&](SqliteStore& store) {
        // Empty content is stored as a single zero byte, whatever the initial value, so the space
        // keeps the minimum size of 1.
        insertSpace(store, library, name, jobKey(job, library), content.empty() ? Bytes(1, 0) : content, attributes);
    });
}

bool deleteUserSpace(HostModel& model, const HostJob& job, const std::string& library, const std::string& name) {
    return model.withStore([&](SqliteStore& store) {
        Statement remove(store.handle(), "DELETE FROM user_spaces WHERE library = ?1 AND name = ?2 AND job = ?3");
        remove.bind(1, library).bind(2, name).bind(3, jobKey(job, library));
        remove.run();
        // The full primary key is given, so the count is 0 or 1. It has to be read before another
        // statement changes rows on this connection.
        return sqlite3_changes(store.handle()) == 1;
    });
}

std::optional<UserSpaceInfo> userSpaceInfo(HostModel& model, const HostJob& job, const std::string& library,
                                           const std::string& name) {
    return model.withStore([&](SqliteStore& store) -> std::optional<UserSpaceInfo> {
        Statement query(store.handle(),
                        "SELECT extended_attribute, initial_value, public_authority, text, domain, owner, created,"
                        " changed, length(data) FROM user_spaces WHERE library = ?1 AND name = ?2 AND job = ?3");
        query.bind(1, library).bind(2, name).bind(3, jobKey(job, library));
        if (!query.step()) return std::nullopt;
        UserSpaceInfo info;
        info.attributes.extendedAttribute = query.text(0);
        info.attributes.initialValue = static_cast<std::uint8_t>(query.integer(1));
        info.attributes.publicAuthority = query.text(2);
        info.attributes.text = query.text(3);
        info.attributes.domain = query.text(4);
        info.attributes.owner = query.text(5);
        info.created = parseIsoDateTime(query.text(6)).value_or(HostDateTime{});
        // An unreadable change time falls back to the creation time, which itself falls back to a
        // default HostDateTime.
        info.changed = parseIsoDateTime(query.text(7)).value_or(info.created);
        info.size = static_cast<std::size_t>(query.integer(8));
        return info;
    });
}

SpaceStatus readUserSpace(HostModel& model, const HostJob& job, const std::string& library, const std::string& name,
                          std::size_t offset, std::size_t length, Bytes& out) {
    return model.withStore([&](SqliteStore& store) {
        Statement query(store.handle(),
                        "SELECT length(data), substr(data, ?4, ?5) FROM user_spaces"
                        " WHERE library = ?1 AND name = ?2 AND job = ?3");
        // SQLite's substr counts from 1, hence offset + 1: offset 0 reads from byte 1.
        query.bind(1, library)
            .bind(2, name)
            .bind(3, jobKey(job, library))
            .bind(4, static_cast<std::int64_t>(offset) + 1)
            .bind(5, static_cast<std::int64_t>(length));
        if (!query.step()) return SpaceStatus::kNotFound;
        auto size = static_cast<std::size_t>(query.integer(0));
        // The first test keeps size - offset from wrapping below zero, and comparing with the
        // difference avoids an overflow of offset + length. With 100 bytes, offset 90 and length
        // 10 pass, length 11 does not. On failure out is left as it was.
        if (offset > size || length > size - offset) return SpaceStatus::kOutOfRange;
        out = query.blob(1);
        out.resize(length, 0x00);
        return SpaceStatus::kDone;
    });
}

SpaceStatus writeUserSpace(HostModel& model, const HostJob& job, const std::string& library, const std::string& name,
                           std::size_t offset, const Bytes& data) {
    // Checked before the store is opened, so a range that is too large gives kOutOfRange even for
    // a space that does not exist. It also bounds offset + data.size() for the sums below.
    if (offset > kMaxUserSpaceSize || data.size() > kMaxUserSpaceSize - offset) return SpaceStatus::kOutOfRange;
    return model.withStore([&](SqliteStore& store) {
        std::string key = jobKey(job, library);
        Statement query(store.handle(),
                        "SELECT data, initial_value FROM user_spaces WHERE library = ?1 AND name = ?2 AND job = ?3");
        query.bind(1, library).bind(2, name).bind(3, key);
        if (!query.step()) return SpaceStatus::kNotFound;
        Bytes content = query.blob(0);
        auto initial = static_cast<std::uint8_t>(query.integer(1));
        // Fills the gap with the space's own initial value: 10 bytes written at offset 150 of a
        // 100-byte space make it 160 bytes, with 100 to 149 filled. A write inside the space never
        // shortens it.
        if (content.size() < offset + data.size()) content.resize(offset + data.size(), initial);
        std::copy(data.begin(), data.end(), content.begin() + static_cast<std::ptrdiff_t>(offset));
        // Writes the whole patched content back and moves only the change time; an INSERT OR
        // REPLACE through insertSpace would reset the creation time as well.
        Statement update(store.handle(),
                         "UPDATE user_spaces SET data = ?4, changed = ?5 WHERE library = ?1 AND name = ?2 AND job = ?3");
        update.bind(1, library).bind(2, name).bind(3, key).bind(4, content).bind(5, isoDateTime(hostNow()));
        update.run();
        return SpaceStatus::kDone;
    });
}

}  // namespace halixsim
