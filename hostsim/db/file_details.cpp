/*
 * Keeps the details of a file that its record layout does not hold, moving them from fixture JSON
 * into two tables and back into FileDetails. On the way in, each field's entry is checked before
 * its row is written, so reading can take the stored values as they are. Reading starts from
 * defaults and lays the rows over them, which gives a file without rows a complete result too. The
 * first column heading is not stored here but taken from the field description in both directions.
 */
#include "file_details.h"

#include <stdexcept>

#include "file_fixture.h"
#include "host_text.h"

namespace halixsim::db {

namespace {

// The heading and alias widths are those of the places fieldEntry writes them to.
constexpr std::size_t kHeadingWidth = 20;
constexpr std::size_t kAliasWidth = 30;
constexpr std::size_t kEditWordWidth = 115;
// These numbers are stored in default_kind, so changing them would change the meaning of rows
// already written.
constexpr int kNoDefault = 0, kValueDefault = 1, kNullDefault = 2;

// Returns the exception instead of throwing it, so that the throw stays visible at each check.
std::runtime_error bad(const FileDescription& file, const FieldDescription& f, const std::string& what) {
    return std::runtime_error("fixture: field " + f.name + " of " + file.name + ": " + what);
}

// The text of a value as the fixture gives it (a string or a number).
std::string valueText(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// Turns one field's JSON into checked details. Anything the entry leaves out keeps the default of
// FieldDetails, so an empty object is valid input.
FieldDetails fieldDetailsFrom(const FileDescription& file, const FieldDescription& f, const nlohmann::json& j) {
    FieldDetails d;
    d.headings[0] = f.heading;
    if (j.contains("headings")) {
        const auto& headings = j.at("headings");
        if (!headings.is_array() || headings.empty() || headings.size() > 3) throw bad(file, f, "1 to 3 headings");
        for (std::size_t i = 0; i < headings.size(); ++i) d.headings[i] = headings[i].get<std::string>();
    }
    // Checked after both sources are merged, so a lone "heading" is held to the same limit as
    // "headings". The sizes are bytes of the fixture's text.
    for (const auto& heading : d.headings)
        if (heading.size() > kHeadingWidth) throw bad(file, f, "a heading longer than 20");
    d.alias = upperAscii(j.value("alias", std::string()));
    if (d.alias.size() > kAliasWidth) throw bad(file, f, "an alias longer than 30");
    // Presence and null are different here: without "default" the field has none, while "default":
    // null makes the null value its default.
    if (j.contains("default")) {
        d.hasDefault = true;
        d.defaultValue = j.at("default");
        d.nullDefault = d.defaultValue.is_null();
        if (d.nullDefault && !f.nullable) throw bad(file, f, "a null default of a field that is not null-capable");
        // Called only for its exception; the bytes are dropped. "ABCDEF" as the default of a
        // 5-byte character field fails here, not later when a reply is built.
        if (!d.nullDefault) encodeFieldValue(f, d.defaultValue, file.name);  // it must fit the field
    }
    for (const auto& value : j.value("values", nlohmann::json::array())) {
        encodeFieldValue(f, value, file.name);
        d.validValues.push_back(valueText(value));
    }
    // As the host's VALUES: at most 100, and within a text item's 16-bit length.
    std::size_t valueBytes = 2;
    // Follows the layout of valuesItem: 2 bytes for the count and 2 for the length of each value.
    // A hundred values of 10 bytes come to 2 + 100 * 12 = 1202.
    for (const auto& value : d.validValues) valueBytes += 2 + value.size();
    if (d.validValues.size() > 100 || valueBytes > 32000) throw bad(file, f, "more than 100 values, or values of more than 32000 bytes");
    if (j.contains("edit")) {
        const auto& edit = j.at("edit");
        if (!f.isNumeric()) throw bad(file, f, "an edit code or word on a field that is not numeric");
        if (edit.contains("word")) {
            d.editWord = edit.at("word").get<std::string>();
            // A word takes precedence: when both are given, the code and fill are not read and
            // stay blank.
            if (d.editWord.empty() || d.editWord.size() > kEditWordWidth) throw bad(file, f, "an edit word of 1 to 115");
        } else {
            std::string code = upperAscii(edit.at("code").get<std::string>());
            std::string fill = edit.value("fill", std::string(" "));
            if (code.size() != 1 || (fill != " " && fill != "*" && fill != "$")) throw bad(file, f, "edit code and fill");
            d.editCode = code[0];
            d.editFill = fill[0];
        }
    }
    return d;
}

}  // namespace

FileDetails readFileDetails(SqliteStore& store, const FileDescription& file) {
    FileDetails details;
    // Sized before any row is read, so there is one element per field even without rows.
    // fieldEntry relies on that when it looks up the details by field index.
    details.fields.resize(file.fields.size());
    for (std::size_t i = 0; i < file.fields.size(); ++i) details.fields[i].headings[0] = file.fields[i].heading;
    Statement query(store.handle(),
                    "SELECT format_text, size, owner, described_from_qtemp FROM file_details WHERE file_id = ?1");
    query.bind(1, file.id);
    if (!query.step()) return details;
    details.formatText = query.text(0);
    // A negative size is the stored form of "none given" and leaves the optional empty.
    if (query.integer(1) >= 0) details.size = static_cast<std::uint64_t>(query.integer(1));
    details.owner = query.text(2);
    details.describedFromQtemp = query.integer(3) != 0;
    Statement fields(store.handle(),
                     "SELECT position, heading2, heading3, alias, default_kind, default_value, valid_values,"
                     " edit_code, edit_fill, edit_word FROM field_details WHERE file_id = ?1");
    fields.bind(1, file.id);
    while (fields.step()) {
        auto position = static_cast<std::size_t>(fields.integer(0));
        // Positions count from 1. A negative one becomes huge in the unsigned cast, so this test
        // catches it along with 0 and positions beyond the last field; such rows are passed over.
        if (position < 1 || position > details.fields.size()) continue;
        FieldDetails& d = details.fields[position - 1];
        d.headings[1] = fields.text(1);
        d.headings[2] = fields.text(2);
        d.alias = fields.text(3);
        int kind = static_cast<int>(fields.integer(4));
        d.hasDefault = kind != kNoDefault;
        d.nullDefault = kind == kNullDefault;
        // Parsed only for a value default, because the other kinds store an empty string, which is
        // not valid JSON and would make parse throw.
        if (kind == kValueDefault) d.defaultValue = nlohmann::json::parse(fields.text(5));
        for (const auto& value : nlohmann::json::parse(fields.text(6))) d.validValues.push_back(value.get<std::string>());
        std::string code = fields.text(7), fill = fields.text(8);
        d.editCode = code.empty() ? ' ' : code[0];
        d.editFill = fill.empty() ? ' ' : fill[0];
        d.editWord = fields.text(9);
    }
    return details;
}

// Nothing here undoes rows already written: a bad field throws after the file's row and those of
// earlier fields are in, so keeping the store unchanged is up to the caller.
void insertFileDetails(SqliteStore& store, const FileDescription& file, const nlohmann::json& j,
                       const std::vector<nlohmann::json>& fieldsJson) {
    // -1 stands for "no size given"; readFileDetails turns it back into an empty optional. A
    // fixture cannot give it, since negative sizes are refused.
    std::int64_t size = -1;
    if (j.contains("size")) {
        size = j.at("size").get<std::int64_t>();
        if (size < 0) throw std::runtime_error("fixture: negative size of " + file.name);
    }
    Statement insert(store.handle(), "INSERT INTO file_details VALUES(?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, file.id).bind(2, j.value("formatText", file.text)).bind(3, size)
        .bind(4, upperAscii(j.value("owner", std::string("QSYS"))))
        .bind(5, std::int64_t{j.value("describedFromQtemp", false) ? 1 : 0});
    insert.run();
    // Stops at the shorter of the two lists. Positions are stored from 1, as in the fields table.
    for (std::size_t i = 0; i < file.fields.size() && i < fieldsJson.size(); ++i) {
        FieldDetails d = fieldDetailsFrom(file, file.fields[i], fieldsJson[i]);
        nlohmann::json values = nlohmann::json::array();
        for (const auto& value : d.validValues) values.push_back(value);
        int kind = !d.hasDefault ? kNoDefault : d.nullDefault ? kNullDefault : kValueDefault;
        Statement field(store.handle(), "INSERT INTO field_details VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        // The default is stored as JSON text, which keeps its kind: the string "5" is stored with
        // its quotes and read back as a string, the number 5 as a number.
        field.bind(1, file.id).bind(2, static_cast<std::int64_t>(i + 1)).bind(3, d.headings[1]).bind(4, d.headings[2])
            .bind(5, d.alias).bind(6, std::int64_t{kind}).bind(7, kind == kValueDefault ? d.defaultValue.dump() : std::string())
            .bind(8, values.dump()).bind(9, std::string(1, d.editCode)).bind(10, std::string(1, d.editFill))
            .bind(11, d.editWord);
        field.run();
    }
}

}  // namespace halixsim::db
