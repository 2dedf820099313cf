// Objects the fixture describes without further content of their own
// (programs, display files, data areas, ...): their descriptions alone, for
// the object description and the object lists. Fixture member "objects":
//   {"library": "HLXDEMO", "name": "ORDENTRY", "type": "*PGM", "attribute": "RPGLE",
//    "text": "Order entry", "size": 245760, "owner": "HLXDEMO", "creator": "HLXDEMO",
//    "created": "2024-01-15T10:30:00", "changed": "2024-02-01T08:00:00",
//    "fileType": "PF-SRC", "source": {"file": "QRPGLESRC", "library": "HLXDEMO", "member": "ORDENTRY"}}
// Only library, name and type are required. A file's type for the tools'
// lists follows from its attribute unless given (PF: PF-DTA, LF: LF-DTA).
#include <stdexcept>

#include "host_model.h"
#include "host_text.h"
#include "object_catalogue.h"
#include "object_kinds.h"

namespace halixsim {

namespace {

// Returns the text as written, not a parsed time; the listing parses it again. A missing or empty
// value passes as "not given", and anything else unreadable stops the load with the key's name in
// the message.
std::string dateText(const nlohmann::json& object, const char* key) {
    auto text = object.value(key, std::string());
    if (!text.empty() && !parseIsoDateTime(text))
        throw std::runtime_error(std::string("fixture: '") + key + "' is not a date-time YYYY-MM-DDTHH:MM:SS: " + text);
    return text;
}

// Gives the default type for files only: attribute PF becomes PF-DTA, DDMF stays as it is, and
// other attributes or object types give an empty text.
std::string fileTypeFor(const std::string& type, const std::string& attribute) {
    if (type != "*FILE") return {};
    if (attribute == "PF" || attribute == "LF") return attribute + "-DTA";
    if (attribute == "DDMF") return attribute;
    return {};
}

// Checks and stores the entries one by one, throwing at the first bad one. A later entry with the
// same library, name and type replaces the earlier one.
void loadObjects(SqliteStore& store, const nlohmann::json& objects) {
    for (const auto& o : objects) {
        std::string library = checkedName(o.at("library").get<std::string>(), "object library");
        std::string name = checkedName(o.at("name").get<std::string>(), "object name");
        // Upper-cased before the check and the insert, because the listing compares the stored
        // type exactly.
        std::string type = upperAscii(o.at("type").get<std::string>());
        if (!isObjectType(type)) throw std::runtime_error("fixture: unknown object type '" + type + "' of " + name);
        std::string attribute = upperAscii(o.value("attribute", std::string()));
        std::int64_t size = o.value("size", std::int64_t{4096});
        // The listing casts the size to an unsigned number, where -1 would turn into
        // 18446744073709551615.
        if (size < 0) throw std::runtime_error("fixture: negative size of " + name);
        // Without a source entry this is an empty object, so the three source lookups below fall
        // back to empty texts.
        nlohmann::json source = o.value("source", nlohmann::json::object());
        Statement insert(store.handle(),
                         "INSERT OR REPLACE INTO described_objects VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10,"
                         " ?11, ?12, ?13, ?14, ?15)");
        // The INSERT names no columns, so these numbers must follow the column order of the CREATE
        // TABLE below. Defaults build on each other: an entry with only owner HLXDEMO gets HLXDEMO
        // as creator too, and one with neither gets QSYS for both. A given fileType wins over the
        // one derived from type and attribute.
        insert.bind(1, library)
            .bind(2, name)
            .bind(3, type)
            .bind(4, attribute)
            .bind(5, o.value("text", std::string()))
            .bind(6, size)
            .bind(7, upperAscii(o.value("owner", std::string("QSYS"))))
            .bind(8, upperAscii(o.value("creator", o.value("owner", std::string("QSYS")))))
            .bind(9, o.value("domain", std::string(library == "QSYS" ? "*S" : "*U")))
            .bind(10, dateText(o, "created"))
            .bind(11, dateText(o, "changed"))
            .bind(12, upperAscii(o.value("fileType", fileTypeFor(type, attribute))))
            .bind(13, upperAscii(source.value("file", std::string())))
            .bind(14, upperAscii(source.value("library", std::string())))
            .bind(15, upperAscii(source.value("member", std::string())));
        insert.run();
    }
}

// Answers an object query from the table alone; the rows are copied into the result while the
// store is held, so nothing returned depends on the statement.
std::vector<ObjectDescription> listDescribedObjects(HostModel& model, const HostJob&, const ObjectQuery& query) {
    return model.withStore([&](SqliteStore& store) {
        // An empty name or type in the query matches every value, while the library must match
        // exactly. Each of these parameters appears twice in the condition but is bound once, by
        // its number.
        Statement select(store.handle(),
                         "SELECT name, type, attribute, text, size, owner, creator, domain, created, changed,"
                         " file_type, source_file, source_library, source_member FROM described_objects"
                         " WHERE library = ?1 AND (?2 = '' OR name = ?2) AND (?3 = '' OR type = ?3)");
        select.bind(1, query.library).bind(2, query.name).bind(3, query.type);
        std::vector<ObjectDescription> found;
        while (select.step()) {
            ObjectDescription object;
            object.library = query.library;
            // Result columns count from 0, unlike the bind numbers, and follow the SELECT list;
            // the library is not selected, as it equals the one asked for.
            object.name = select.text(0);
            object.type = select.text(1);
            object.attribute = select.text(2);
            object.text = select.text(3);
            object.size = static_cast<std::uint64_t>(select.integer(4));
            object.owner = select.text(5);
            object.creator = select.text(6);
            object.domain = select.text(7);
            object.created = parseIsoDateTime(select.text(8));
            object.changed = parseIsoDateTime(select.text(9));
            // An object with only a creation time shows it as its change time too: created
            // 2024-01-15T10:30:00 alone is listed for both.
            if (!object.changed) object.changed = object.created;
            object.fileType = select.text(10);
            object.sourceFile = select.text(11);
            object.sourceLibrary = select.text(12);
            object.sourceMember = select.text(13);
            found.push_back(std::move(object));
        }
        return found;
    });
}

// Ties the fixture member "objects" to its table and loader when this namespace-scope object is
// constructed. The primary key is what makes INSERT OR REPLACE replace, and since it includes the
// type, a program and a file of the same name in one library can stand side by side.
const RegisterObjectKind kDescribedObjects{{"objects", FixtureShape::kArray,
    "CREATE TABLE IF NOT EXISTS described_objects(library TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL,"
    " attribute TEXT NOT NULL, text TEXT NOT NULL, size INTEGER NOT NULL, owner TEXT NOT NULL, creator TEXT NOT NULL,"
    " domain TEXT NOT NULL, created TEXT NOT NULL, changed TEXT NOT NULL, file_type TEXT NOT NULL,"
    " source_file TEXT NOT NULL, source_library TEXT NOT NULL, source_member TEXT NOT NULL,"
    " PRIMARY KEY(library, name, type));",
    loadObjects}};

// Hands over the list function in the same way, so described objects are listed through the
// registration and not by a direct call from here.
const RegisterObjectSource kDescribedObjectSource{"described objects", listDescribedObjects};

}  // namespace

}  // namespace halixsim
