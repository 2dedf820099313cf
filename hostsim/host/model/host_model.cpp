/*
 * Keeps the simulated host's state in one SQLite store guarded by one mutex. The constructor
 * creates the tables of the registered object kinds and clears what earlier jobs left; loadFixture
 * then fills them in a single transaction, handing each kind its own member of the JSON. The load
 * functions write to the store they are given while loadFixture holds the lock. The public methods
 * take that same non-recursive lock themselves, so neither a load function nor work passed to
 * withStore may call them. User, library and system value lookups upper-case the name first.
 */
#include "host_model.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "host_text.h"
#include "message_catalog.h"
#include "object_kinds.h"
#include "sha_password_substitute.h"

namespace halixsim {

namespace {

// User IDs and passwords travel in CCSID 500 (the invariant characters are
// the same in every EBCDIC CCSID the host uses for names).
constexpr std::uint16_t kSignonCcsid = 500;

// A fixture may name the type or give its code: "escape" and "15" both yield "15". Other text of
// two characters is taken as a code unchanged; anything else throws, which rolls back the whole
// load.
std::string messageTypeCode(const std::string& name) {
    static const std::map<std::string, std::string> codes = {
        {"completion", message_type::kCompletion}, {"diagnostic", message_type::kDiagnostic},
        {"informational", message_type::kInformational}, {"inquiry", message_type::kInquiry},
        {"escape", message_type::kEscape}};
    auto it = codes.find(name);
    if (it != codes.end()) return it->second;
    if (name.size() == 2) return name;
    throw std::runtime_error("fixture: unknown message type '" + name + "'");
}

// The member `key` of the fixture, or an empty value of the expected kind.
const nlohmann::json& member(const nlohmann::json& fixture, const std::string& key, FixtureShape shape) {
    // Static because the function returns a reference, which must outlive the call. An absent
    // member thus loads as an empty one, while a member of the wrong shape throws below.
    static const nlohmann::json emptyArray = nlohmann::json::array();
    static const nlohmann::json emptyObject = nlohmann::json::object();
    bool wantObject = shape == FixtureShape::kObject;
    auto it = fixture.find(key);
    if (it == fixture.end()) return wantObject ? emptyObject : emptyArray;
    if (wantObject ? !it->is_object() : !it->is_array())
        throw std::runtime_error("fixture: '" + key + "' must be " + (wantObject ? "an object" : "an array"));
    return *it;
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). For "é", C3 A9, the
// first byte counts and the second does not, giving 1.
std::size_t characterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

// The des_token column is NOT NULL, so a password without a DES form is stored as empty bytes;
// user() tells the two apart by the length.
Bytes desTokenColumn(const PasswordTokens& tokens) {
    return tokens.des ? Bytes(tokens.des->begin(), tokens.des->end()) : Bytes();
}

// The ID is checked first because the tokens are computed from it as well as from the password.
// Only these two members are required; the others have defaults. When an ID is listed twice, the
// later entry replaces the earlier.
void loadUsers(SqliteStore& store, const nlohmann::json& users) {
    for (const auto& u : users) {
        std::string userId = checkedName(u.at("user").get<std::string>(), "user ID");
        std::string password = u.at("password").get<std::string>();
        // The limit is in characters, so a password with accented letters may take more bytes than
        // kLongestPassword. An empty one is refused because passwordTokens expects at least one
        // character.
        if (password.empty() || characterCount(password) > kLongestPassword)
            throw std::runtime_error("fixture: bad password length for " + userId);
        const PasswordTokens tokens = passwordTokens(userId, password);
        // This copy of the clear text is overwritten as soon as the tokens exist, before the
        // insert.
        std::fill(password.begin(), password.end(), '\0');
        // The insert names no columns, so ?1 to ?9 must follow the column order of the users
        // schema below.
        Statement insert(store.handle(), "INSERT OR REPLACE INTO users VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        insert.bind(1, userId)
            .bind(2, desTokenColumn(tokens))
            .bind(3, std::int64_t{u.value("expired", false) ? 1 : 0})
            .bind(4, std::int64_t{u.value("disabled", false) ? 1 : 0})
            .bind(5, std::int64_t{u.value("jobCcsid", 37)})
            .bind(6, upperAscii(u.value("currentLibrary", std::string("QGPL"))))
            .bind(7, u.value("text", std::string()))
            .bind(8, tokens.sha1)
            .bind(9, tokens.sha512);
        insert.run();
    }
}

void loadLibraries(SqliteStore& store, const nlohmann::json& libraries) {
    for (const auto& l : libraries) {
        Statement insert(store.handle(), "INSERT OR REPLACE INTO libraries VALUES(?1, ?2)");
        insert.bind(1, checkedName(l.at("name").get<std::string>(), "library")).bind(2, l.value("text", std::string()));
        insert.run();
    }
}

// Positions count from 1 in array order; initialLibraryList sorts by them to give the same order
// back.
void loadLibraryList(SqliteStore& store, const nlohmann::json& names) {
    std::int64_t position = 0;
    for (const auto& name : names) {
        Statement insert(store.handle(), "INSERT OR REPLACE INTO library_list VALUES(?1, ?2)");
        insert.bind(1, ++position).bind(2, checkedName(name.get<std::string>(), "library list entry"));
        insert.run();
    }
}

void loadSystemValues(SqliteStore& store, const nlohmann::json& values) {
    for (const auto& [name, value] : values.items()) {
        Statement insert(store.handle(), "INSERT OR REPLACE INTO system_values VALUES(?1, ?2)");
        // A string is stored without its JSON quotes; other values keep their JSON spelling, so
        // the number 2 is stored as "2" and true as "true".
        insert.bind(1, upperAscii(name)).bind(2, value.is_string() ? value.get<std::string>() : value.dump());
        insert.run();
    }
}

void insertMessage(SqliteStore& store, const MessageDescription& m) {
    Statement insert(store.handle(), "INSERT OR REPLACE INTO messages VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    insert.bind(1, m.id).bind(2, m.type).bind(3, std::int64_t{m.severity}).bind(4, m.file).bind(5, m.library).bind(6, m.text);
    insert.run();
}

// Registered messages are already stored when this runs, so a fixture entry with the same
// identifier replaces one of them. Only id and text are required; the rest defaults to an escape
// message of severity 40 from QCPFMSG in QSYS.
void loadMessages(SqliteStore& store, const nlohmann::json& messages) {
    for (const auto& m : messages) {
        std::string id = upperAscii(m.at("id").get<std::string>());
        if (id.size() != 7) throw std::runtime_error("fixture: message identifier '" + id + "' is not 7 characters");
        Statement insert(store.handle(), "INSERT OR REPLACE INTO messages VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        insert.bind(1, id)
            .bind(2, messageTypeCode(m.value("type", std::string("escape"))))
            .bind(3, std::int64_t{m.value("severity", 40)})
            .bind(4, upperAscii(m.value("file", std::string("QCPFMSG"))))
            .bind(5, upperAscii(m.value("library", std::string("QSYS"))))
            .bind(6, m.at("text").get<std::string>());
        insert.run();
    }
}

// The kinds every host has; further kinds register in files of their own.
const RegisterObjectKind kUsers{{"users", FixtureShape::kArray,
    "CREATE TABLE IF NOT EXISTS users(user_id TEXT PRIMARY KEY, des_token BLOB NOT NULL,"
    " expired INTEGER NOT NULL, disabled INTEGER NOT NULL, job_ccsid INTEGER NOT NULL,"
    " current_library TEXT NOT NULL, text TEXT NOT NULL, sha1_token BLOB NOT NULL,"
    " sha512_token BLOB NOT NULL);",
    loadUsers}};
// Each entry gives the fixture member, its JSON shape, the schema and the loader. No job-end
// function is given, so endJob passes over these kinds.
const RegisterObjectKind kLibraries{{"libraries", FixtureShape::kArray,
    "CREATE TABLE IF NOT EXISTS libraries(name TEXT PRIMARY KEY, text TEXT NOT NULL);", loadLibraries}};
const RegisterObjectKind kLibraryList{{"libraryList", FixtureShape::kArray,
    "CREATE TABLE IF NOT EXISTS library_list(position INTEGER PRIMARY KEY, name TEXT NOT NULL);", loadLibraryList}};
const RegisterObjectKind kSystemValues{{"systemValues", FixtureShape::kObject,
    "CREATE TABLE IF NOT EXISTS system_values(name TEXT PRIMARY KEY, value TEXT NOT NULL);", loadSystemValues}};
const RegisterObjectKind kMessages{{"messages", FixtureShape::kArray,
    "CREATE TABLE IF NOT EXISTS messages(id TEXT PRIMARY KEY, type TEXT NOT NULL, severity INTEGER NOT NULL,"
    " file TEXT NOT NULL, library TEXT NOT NULL, text TEXT NOT NULL);",
    loadMessages}};

}  // namespace

HostModel::HostModel(const std::string& path) : store_(path) {
    // Has to come before endJob, whose kinds may delete from the tables created here.
    createSchema();
    endJob("");  // no job of an earlier run is alive
}

// Runs on each open, so every kind's schema must tolerate tables that exist already, as the IF NOT
// EXISTS here does.
void HostModel::createSchema() {
    store_.exec("CREATE TABLE IF NOT EXISTS store_info(key TEXT PRIMARY KEY, value TEXT NOT NULL);");
    for (const auto& kind : registeredObjectKinds()) store_.exec(kind.schema.c_str());
    // A store of a simulator that kept DES tokens only: its users get empty
    // SHA tokens (no sign-on at levels 2 and up until a password change).
    Statement columns(store_.handle(), "SELECT 1 FROM pragma_table_info('users') WHERE name = 'sha1_token'");
    // CREATE TABLE IF NOT EXISTS leaves an older users table as it was, so the columns are added
    // here. SQLite accepts a new NOT NULL column only with a non-null default. ALTER TABLE
    // appends, and this order puts the two columns where the positional insert in loadUsers
    // expects them.
    if (!columns.step()) {
        store_.exec("ALTER TABLE users ADD COLUMN sha1_token BLOB NOT NULL DEFAULT x'';");
        store_.exec("ALTER TABLE users ADD COLUMN sha512_token BLOB NOT NULL DEFAULT x'';");
    }
}

void HostModel::endJob(const std::string& jobNumber) {
    std::lock_guard lock(mutex_);
    for (const auto& kind : registeredObjectKinds())
        if (kind.dropJobObjects) kind.dropJobObjects(store_, jobNumber);
}

// Looks for the mark that loadFixture writes inside its transaction, so a load that was rolled
// back still leaves the store empty by this test.
bool HostModel::isEmpty() {
    std::lock_guard lock(mutex_);
    Statement query(store_.handle(), "SELECT value FROM store_info WHERE key = 'fixture'");
    return !query.step();
}

void HostModel::loadFixture(const std::string& text) {
    // With exceptions turned off, a syntax error gives a discarded value, which is tested before
    // anything is locked or written.
    nlohmann::json fixture = nlohmann::json::parse(text, nullptr, false);
    if (fixture.is_discarded()) throw std::runtime_error("fixture is not valid JSON");
    if (!fixture.is_object()) throw std::runtime_error("fixture: the top level must be an object");
    std::lock_guard lock(mutex_);
    std::vector<ObjectKind> kinds = registeredObjectKinds();
    store_.exec("BEGIN");
    try {
        // Registered messages go first so that the fixture's own messages can override them.
        for (const auto& m : registeredMessages()) insertMessage(store_, m);
        for (const auto& kind : kinds) kind.loadFixture(store_, member(fixture, kind.fixtureKey, kind.shape));
        // The mark commits together with the data; isEmpty never sees one without the other.
        Statement mark(store_.handle(), "INSERT OR REPLACE INTO store_info VALUES('fixture', 'loaded')");
        mark.run();
        store_.exec("COMMIT");
    } catch (const nlohmann::json::exception& e) {
        store_.exec("ROLLBACK");
        // JSON errors, such as a missing required member or a wrong type, do not derive from
        // std::runtime_error; they are rethrown as one to keep the declared contract.
        throw std::runtime_error(std::string("fixture: ") + e.what());
    } catch (...) {
        store_.exec("ROLLBACK");
        throw;
    }
}

// Returns a copy of the row, which later changes to the store do not reach. An unknown user gives
// nullopt.
std::optional<UserProfile> HostModel::user(const std::string& userId) {
    std::lock_guard lock(mutex_);
    Statement query(store_.handle(),
                    "SELECT user_id, des_token, expired, disabled, job_ccsid, current_library, text,"
                    " sha1_token, sha512_token FROM users WHERE user_id = ?1");
    query.bind(1, upperAscii(userId));
    if (!query.step()) return std::nullopt;
    UserProfile profile;
    profile.userId = query.text(0);
    Bytes token = query.blob(1);
    // Only a token of full block size counts. The empty column of a password without a DES form
    // leaves passwordToken zeroed and hasDesToken false, so callers must test the flag before
    // using the block.
    profile.hasDesToken = token.size() == profile.passwordToken.size();
    if (profile.hasDesToken) profile.passwordToken = toBlock(token);
    wipe(token);
    profile.sha1Token = query.blob(7);
    profile.sha512Token = query.blob(8);
    profile.passwordExpired = query.integer(2) != 0;
    profile.disabled = query.integer(3) != 0;
    profile.jobCcsid = static_cast<std::uint16_t>(query.integer(4));
    profile.currentLibrary = query.text(5);
    profile.text = query.text(6);
    return profile;
}

// The tokens must have been made by passwordTokens for this same user ID, since the ID is part of
// their input. An unknown user matches no row and nothing is reported.
void HostModel::changePassword(const std::string& userId, const PasswordTokens& tokens) {
    std::lock_guard lock(mutex_);
    Statement update(store_.handle(),
                     "UPDATE users SET des_token = ?1, sha1_token = ?2, sha512_token = ?3, expired = 0"
                     " WHERE user_id = ?4");
    update.bind(1, desTokenColumn(tokens)).bind(2, tokens.sha1).bind(3, tokens.sha512).bind(4, upperAscii(userId));
    update.run();
}

// The declared destructor also suppresses the implicit move operations, so moving a PasswordTokens
// copies it, and each copy wipes its own bytes when it ends.
PasswordTokens::~PasswordTokens() {
    if (des) wipe(*des);
    wipe(sha1);
    wipe(sha512);
}

// The DES token is made from the upper-cased password, the SHA tokens from the password as given.
// "Secret1" and "SECRET1" therefore share a DES token but are hashed separately for the higher
// levels.
PasswordTokens passwordTokens(const std::string& userId, const std::string& password) {
    PasswordTokens tokens;
    std::string upper = upperAscii(password);
    // The DES form takes at most 10 bytes, each a visible ASCII character: a blank, a control
    // character or a byte of a multi-byte UTF-8 character rules it out, and des then stays unset.
    const bool desForm = upper.size() <= 10 &&
                         std::all_of(upper.begin(), upper.end(), [](unsigned char c) { return c > ' ' && c < 0x7F; });
    if (desForm) {
        Bytes passwordBytes = toHost(upper, kSignonCcsid);
        // The user ID goes in as a 10-byte field padded with EBCDIC blanks, the password at its
        // own length.
        tokens.des = hostPasswordToken(toHostField(userId, 10, kSignonCcsid), passwordBytes);
        wipe(passwordBytes);
    }
    std::fill(upper.begin(), upper.end(), '\0');
    tokens.sha1 = shaToken(false, userId, password);
    tokens.sha512 = shaToken(true, userId, password);
    return tokens;
}

void HostModel::setPasswordExpired(const std::string& userId, bool expired) {
    std::lock_guard lock(mutex_);
    Statement update(store_.handle(), "UPDATE users SET expired = ?1 WHERE user_id = ?2");
    update.bind(1, std::int64_t{expired ? 1 : 0}).bind(2, upperAscii(userId));
    update.run();
}

std::vector<std::string> HostModel::initialLibraryList() {
    std::lock_guard lock(mutex_);
    Statement query(store_.handle(), "SELECT name FROM library_list ORDER BY position");
    std::vector<std::string> names;
    while (query.step()) names.push_back(query.text(0));
    return names;
}

bool HostModel::libraryExists(const std::string& name) {
    std::lock_guard lock(mutex_);
    Statement query(store_.handle(), "SELECT 1 FROM libraries WHERE name = ?1");
    query.bind(1, upperAscii(name));
    return query.step();
}

// An existing library is left untouched, its text included, because the insert is ignored on a
// duplicate name.
bool HostModel::createLibrary(const std::string& name, const std::string& text) {
    std::lock_guard lock(mutex_);
    Statement insert(store_.handle(), "INSERT OR IGNORE INTO libraries VALUES(?1, ?2)");
    insert.bind(1, upperAscii(name)).bind(2, text);
    insert.run();
    // SQLite counts the rows of the connection's latest write: 1 after an insert, 0 when it was
    // ignored. The lock must still be held here, or another thread's write could change the count.
    return sqlite3_changes(store_.handle()) == 1;
}

// Deletes the row in the libraries table and nothing in the tables of other kinds.
bool HostModel::deleteLibrary(const std::string& name) {
    std::lock_guard lock(mutex_);
    Statement remove(store_.handle(), "DELETE FROM libraries WHERE name = ?1");
    remove.bind(1, upperAscii(name));
    remove.run();
    return sqlite3_changes(store_.handle()) == 1;
}

std::optional<std::string> HostModel::systemValue(const std::string& name) {
    std::lock_guard lock(mutex_);
    Statement query(store_.handle(), "SELECT value FROM system_values WHERE name = ?1");
    query.bind(1, upperAscii(name));
    if (!query.step()) return std::nullopt;
    return query.text(0);
}

// Always returns a usable message, even for an unknown identifier. The identifier is looked up
// exactly as given, while loadMessages stores it in upper case, so callers must pass upper case.
HostMessage HostModel::message(const std::string& id, const std::vector<std::string>& values) {
    HostMessage message;
    message.id = id;
    message.replacements = values;
    std::lock_guard lock(mutex_);
    Statement query(store_.handle(), "SELECT type, severity, file, library, text FROM messages WHERE id = ?1");
    query.bind(1, id);
    if (query.step()) {
        message.type = query.text(0);
        message.severity = static_cast<std::uint16_t>(query.integer(1));
        message.file = query.text(2);
        message.library = query.text(3);
        message.text = fillReplacements(query.text(4), values);
    } else {
        message.type = message_type::kEscape;
        message.severity = 40;
        message.file = "QCPFMSG";
        message.library = "QSYS";
        message.text = "Message " + id + " is not described on this host.";
    }
    return message;
}

}  // namespace halixsim
