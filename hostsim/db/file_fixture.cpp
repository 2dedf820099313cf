/*
 * Writes the files of a JSON fixture into the file database. Each entry becomes a FileDescription
 * whose fields, record layout and keys are settled before the file is inserted; the grants, the
 * details and the members follow, because they refer to the inserted file by its id. A member's
 * records are built as complete byte images in host form with a null map beside them, and in a
 * keyed file each also gets a sortable key. Bad input ends the load with an exception that names
 * the file, field or member where it can.
 */
#include "file_fixture.h"

#include <cstdio>
#include <set>
#include <stdexcept>

#include "decimal_codec.h"
#include "file_catalog.h"
#include "file_details.h"
#include "hlx/host_facts.h"
#include "host_text.h"
#include "object_kinds.h"
#include "record_format.h"
#include "record_rows.h"
#include "source_members.h"

namespace halixsim::db {

namespace hf = hlx::hostfacts;

namespace {

const std::set<std::string> kAuthorities = {"*ALL", "*CHANGE", "*USE", "*EXCLUDE"};

// Returns the upper-case form, which is the one that gets stored, so "*use" and "*USE" mean the
// same. `what` serves the message alone.
std::string authority(const std::string& value, const std::string& what) {
    std::string a = upperAscii(value);
    if (!kAuthorities.count(a)) throw std::runtime_error("fixture: bad authority '" + value + "' for " + what);
    return a;
}

// Builds one field of a file that is not a source file. The name is required and the rest has
// defaults, but the default length of 0 stands only until the check of the byte length below. The
// offset is not set here: it depends on the fields before this one and comes with the layout of
// the whole record.
FieldDescription fieldFrom(const nlohmann::json& j, std::uint16_t fileCcsid, const std::string& fileName) {
    FieldDescription f;
    f.name = checkedName(j.at("name").get<std::string>(), "field name");
    std::string type = upperAscii(j.value("type", std::string("A")));
    if (type.size() != 1) throw std::runtime_error("fixture: bad type of field " + f.name + " in " + fileName);
    f.type = type[0];
    f.length = j.value("length", 0);
    // Dates, times and timestamps have one length each, so a length given in the entry is
    // overwritten before the byte length is worked out from it.
    if (f.type == field_type::kDate) f.length = 10;
    if (f.type == field_type::kTime) f.length = 8;
    if (f.type == field_type::kTimestamp) f.length = 26;
    f.decimals = j.value("decimals", 0);
    f.byteLength = fieldByteLength(f.type, f.length);
    // A byte length of 0 means that type and length do not go together. Decimals may use up the
    // whole length but not exceed it: length 6 takes 6 decimals and refuses 7. Of the numeric
    // types, binary must have none.
    if (f.byteLength == 0 || f.decimals < 0 || f.decimals > f.length || (!f.isNumeric() && f.decimals != 0) ||
        (f.type == field_type::kBinary && f.decimals != 0))
        throw std::runtime_error("fixture: bad type, length or decimals of field " + f.name + " in " + fileName);
    f.nullable = j.value("nullable", false);
    // Numeric fields hold no text, so they get CCSID 0 and skip the check below, whatever the
    // entry says. The other types take the file's CCSID unless they name their own.
    f.ccsid = f.isNumeric() ? 0 : static_cast<std::uint16_t>(j.value("ccsid", int{fileCcsid}));
    if (!f.isNumeric() && !isKnownCcsid(f.ccsid))
        throw std::runtime_error("fixture: unknown CCSID of field " + f.name + " in " + fileName);
    f.text = j.value("text", std::string());
    // The first of "headings" wins over "heading". An empty "headings" array makes at(0) throw
    // rather than give an empty heading.
    f.heading = j.contains("headings") ? j.at("headings").at(0).get<std::string>() : j.value("heading", std::string());
    return f;
}

std::vector<FieldDescription> fixtureSourceFields(const nlohmann::json& j, std::uint16_t ccsid) {
    // 0: a file created without a record length, which the tools' transfer gives it later.
    int dataLength = j.value("dataLength", 80);
    // The upper limit leaves room for the 12 bytes of SRCSEQ and SRCDAT (zoned, 6 digits each)
    // before the text: 32754 + 12 = 32766, the longest record loadFile accepts.
    if (dataLength < 0 || dataLength > 32754) throw std::runtime_error("fixture: bad dataLength of a source file");
    return sourceFields(static_cast<std::size_t>(dataLength), ccsid);
}

}  // namespace

// The field's type picks the path: decimals are scaled and encoded, binary values written byte by
// byte, and what remains is treated as text and converted to the field's CCSID. The result is
// exactly one field's bytes, without a null flag; a JSON null is for the caller to handle first.
Bytes encodeFieldValue(const FieldDescription& f, const nlohmann::json& value, const std::string& where) {
    auto fail = [&] { return std::runtime_error("fixture: bad value of field " + f.name + " in " + where); };
    if (f.type == field_type::kPacked || f.type == field_type::kZoned) {
        // A JSON number is taken by its written form, so 12.5 and "12.5" go through the same
        // decimal parser and are held to the same length and decimals.
        std::string text = value.is_string() ? value.get<std::string>() : value.is_number() ? value.dump() : "";
        auto scaled = parseDecimal(text, f.length, f.decimals);
        if (!scaled) throw fail();
        return f.type == field_type::kPacked ? encodePacked(*scaled, static_cast<std::size_t>(f.length))
                                             : encodeZoned(*scaled, static_cast<std::size_t>(f.length));
    }
    if (f.type == field_type::kBinary) {
        if (!value.is_number_integer()) throw fail();
        auto v = value.get<std::int64_t>();
        Bytes out(f.byteLength);
        // The loop fills from the last byte back, which puts the high byte first as the host has
        // it. In a 2-byte field 258 becomes 01 02, and -2 becomes FF FE because the shift keeps
        // the sign.
        for (std::size_t i = f.byteLength; i-- > 0;) {
            out[i] = static_cast<std::uint8_t>(v & 0xFF);
            v >>= 8;
        }
        return out;
    }
    if (!value.is_string()) throw fail();
    std::string text = value.get<std::string>();
    if (text.size() > f.byteLength) throw fail();
    return toHostField(text, f.byteLength, f.ccsid);
}

namespace {

// The bytes for a field that a record leaves out or sets to null. The "default" entry that
// insertFileDetails stores is not consulted here; numeric fields get zero in their own encoding,
// since a packed or zoned zero is not a run of zero bytes.
Bytes defaultValue(const FieldDescription& f) {
    if (f.type == field_type::kPacked) return encodePacked(0, static_cast<std::size_t>(f.length));
    if (f.type == field_type::kZoned) return encodeZoned(0, static_cast<std::size_t>(f.length));
    if (f.type == field_type::kBinary) return Bytes(f.byteLength, 0);
    return toHostField("", f.byteLength, f.ccsid);
}

// One record ready to store: `data` has the file's full record length, and `nulls` has one flag
// per field in field order.
struct Record {
    Bytes data;
    NullMap nulls;
};

// Needs the field offsets and the record length, so the file must have been laid out before. Names
// are checked first, then each field of the file is filled in turn, which leaves no part of a
// field unset.
Record recordFrom(const FileDescription& file, const nlohmann::json& values, const std::string& where) {
    if (!values.is_object()) throw std::runtime_error("fixture: a record of " + where + " is not an object");
    Record r{Bytes(file.recordLength), noNulls(file)};
    // The filling loop below goes by the file's fields and would pass over a name that none of
    // them has, so a misspelt field would just show up as a default value.
    for (auto it = values.begin(); it != values.end(); ++it) {
        bool known = false;
        for (const auto& f : file.fields) known = known || f.name == upperAscii(it.key());
        if (!known) throw std::runtime_error("fixture: no field " + it.key() + " in " + where);
    }
    for (std::size_t i = 0; i < file.fields.size(); ++i) {
        const FieldDescription& f = file.fields[i];
        auto it = values.find(f.name);
        Bytes bytes;
        // A null is recorded in the map, but the field still occupies its place in the data and
        // gets default bytes there.
        if (it != values.end() && it->is_null()) {
            if (!f.nullable) throw std::runtime_error("fixture: field " + f.name + " of " + where + " is not null-capable");
            r.nulls[i] = hf::slot::kNull;
            bytes = defaultValue(f);
        } else {
            bytes = it == values.end() ? defaultValue(f) : encodeFieldValue(f, *it, where);
        }
        std::copy(bytes.begin(), bytes.end(), r.data.begin() + static_cast<std::ptrdiff_t>(f.offset));
    }
    return r;
}

// Turns a line into the same kind of object a database record has, so that recordFrom does all the
// checking and encoding. The third line, given as plain text, gets SRCSEQ "3.00" and SRCDAT 0. The
// number is the line's position, so a line without "seq" does not count on from a "seq" given
// before it.
Record sourceLine(const FileDescription& file, const nlohmann::json& line, std::size_t number, const std::string& where) {
    nlohmann::json values;
    if (line.is_string()) {
        values = {{"SRCSEQ", std::to_string(number) + ".00"}, {"SRCDAT", 0}, {"SRCDTA", line}};
    } else {
        values = {{"SRCSEQ", line.value("seq", nlohmann::json(std::to_string(number) + ".00"))},
                  {"SRCDAT", line.value("date", nlohmann::json(0))},
                  {"SRCDTA", line.value("data", std::string())}};
    }
    return recordFrom(file, values, where);
}

// Takes the file by non-const reference because insertFile gives it the id, which the grants here
// and the details and members later are bound to.
void insertFixtureFile(SqliteStore& store, FileDescription& file, const nlohmann::json& j) {
    try {
        insertFile(store, file);
    } catch (const StoreError&) {
        throw std::runtime_error("fixture: file " + file.library + "/" + file.name + " is there twice");
    }
    if (auto a = j.find("authorities"); a != j.end()) {
        for (const auto& [user, value] : a->items()) {
            Statement grant(store.handle(), "INSERT OR REPLACE INTO authorities VALUES(?1, ?2, ?3)");
            grant.bind(1, file.id).bind(2, checkedName(user, "user ID")).bind(3, authority(value.get<std::string>(), file.name));
            grant.run();
        }
    }
}

// Two digits make a byte, the high half first: "C1f0" gives C1 F0.
Bytes hexBytes(const std::string& hex, const std::string& where) {
    auto digit = [&](char c) -> std::uint8_t {
        if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
        if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
        if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
        throw std::runtime_error("fixture: 'binary' of " + where + " is not hexadecimal");
    };
    // The pairwise loop reads hex[i + 1], which exists for each i only when the number of digits
    // is even.
    if (hex.size() % 2 != 0) throw std::runtime_error("fixture: 'binary' of " + where + " has an odd number of digits");
    Bytes bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(digit(hex[i]) << 4 | digit(hex[i + 1])));
    return bytes;
}

// A member written as the tools' binary save writes one.
void insertBinaryMember(SqliteStore& store, const FileDescription& file, std::int64_t memberId, const nlohmann::json& m,
                        const std::string& where) {
    // The bytes are divided by the file's data length, so a length of 0 gives nothing to divide
    // by. "lines" beside "binary" is refused because insertMember returns after the binary content
    // and would drop them.
    if (!file.source || sourceDataLength(file) == 0 || m.contains("lines"))
        throw std::runtime_error("fixture: 'binary' of " + where + " needs a source file with a record length and no 'lines'");
    std::vector<Bytes> records = binaryRecords(hexBytes(m.at("binary").get<std::string>(), where), sourceDataLength(file));
    // Record numbers start at 1, while the vector starts at 0.
    for (std::size_t i = 0; i < records.size(); ++i)
        writeSourceRecord(store, file, memberId, static_cast<std::uint32_t>(i + 1), records[i]);
}

// Creates the member first, since its records are stored under the id this returns. A member
// without content entries is valid and stays empty.
void insertMember(SqliteStore& store, const FileDescription& file, const nlohmann::json& m) {
    std::string name = checkedName(m.value("name", file.name), "member name");
    std::string where = file.library + "/" + file.name + "(" + name + ")";
    std::int64_t memberId = 0;
    try {
        memberId = createMember(store, file.id, name, m.value("text", std::string()), upperAscii(m.value("type", std::string())));
    } catch (const StoreError&) {
        throw std::runtime_error("fixture: member " + where + " is there twice");
    }
    if (m.contains("binary")) {
        insertBinaryMember(store, file, memberId, m, where);
        return;
    }
    const nlohmann::json empty = nlohmann::json::array();
    // value() returns a new object, and binding it to a const reference keeps it alive to the end
    // of the function.
    const nlohmann::json& rows = file.source ? m.value("lines", empty) : m.value("records", empty);
    // Uniqueness is tracked within one member: two members of the file may hold the same key, two
    // records of one member may not.
    std::set<Bytes> uniqueKeys;
    std::uint32_t rrn = 0;
    for (const auto& row : rows) {
        ++rrn;
        Record r = file.source ? sourceLine(file, row, rrn, where) : recordFrom(file, row, where);
        std::optional<Bytes> key;
        if (file.keyed()) {
            // The key is made from the encoded bytes, not from the JSON, so 1 and "1" in a decimal
            // field count as the same key.
            key = sortableKey(file, r.data.data(), r.nulls, file.keys.size());
            if (!key) throw std::runtime_error("fixture: invalid key in " + where);
            if (file.uniqueKeys && !uniqueKeys.insert(*key).second)
                throw std::runtime_error("fixture: duplicate key in " + where + ", record " + std::to_string(rrn));
        }
        writeRecordRow(store, memberId, rrn, r.data, r.nulls, key, false);
    }
}

// The fields of "fields", then those of "fieldSeries".
std::vector<nlohmann::json> seriesFields(const nlohmann::json& j) {
    // The result keeps the order in which the fields will lie in the record. Fields of a series
    // share type, length and decimals; just the name and the text carry the number.
    std::vector<nlohmann::json> fields;
    for (const auto& f : j.value("fields", nlohmann::json::array())) fields.push_back(f);
    if (!j.contains("fieldSeries")) return fields;
    const nlohmann::json& series = j.at("fieldSeries");
    int count = series.at("count").get<int>();
    std::string prefix = series.at("prefix").get<std::string>();
    // With at most 999 fields the number keeps its three digits, so a prefix of 7 characters gives
    // names of 10.
    if (count < 1 || count > 999 || prefix.empty() || prefix.size() > 7) throw std::runtime_error("fixture: bad fieldSeries");
    for (int i = 1; i <= count; ++i) {
        char number[12];  // i is at most 999; the size quiets the compiler's range check
        std::snprintf(number, sizeof number, "%03d", i);
        nlohmann::json f = {{"name", prefix + number}, {"type", series.value("type", std::string("A"))},
                            {"length", series.value("length", 10)}, {"decimals", series.value("decimals", 0)}};
        if (series.contains("text")) f["text"] = series.at("text").get<std::string>() + " " + number;
        fields.push_back(std::move(f));
    }
    return fields;
}

// The checks of fields, record length and keys come before the first insert, so a file they refuse
// leaves no rows behind. The order matters: the layout needs the complete fields, and the keys are
// stored as indexes into them.
void loadFile(SqliteStore& store, const nlohmann::json& j) {
    FileDescription file;
    file.library = checkedName(j.at("library").get<std::string>(), "library");
    file.name = checkedName(j.at("name").get<std::string>(), "file name");
    file.text = j.value("text", std::string());
    file.source = j.value("source", false);
    file.formatName = checkedName(j.value("format", file.name), "record format name");
    file.ccsid = static_cast<std::uint16_t>(j.value("ccsid", 37));
    file.uniqueKeys = j.value("unique", false);
    file.recordWaitSeconds = j.value("recordWait", 0);
    file.publicAuthority = authority(j.value("public", std::string("*CHANGE")), file.name);
    // A lock is waited for in the serving thread; a stop waits for it too.
    if (file.recordWaitSeconds < 0 || file.recordWaitSeconds > 60)
        throw std::runtime_error("fixture: bad recordWait of " + file.name);
    std::vector<nlohmann::json> fieldsJson;
    // A source file's fields are fixed, so "fields" and "fieldSeries" have no effect on it. The
    // empty objects keep fieldsJson parallel to file.fields, as insertFileDetails requires.
    if (file.source) {
        file.fields = fixtureSourceFields(j, file.ccsid);
        fieldsJson.resize(file.fields.size(), nlohmann::json::object());
    } else {
        fieldsJson = seriesFields(j);
        for (const auto& f : fieldsJson) file.fields.push_back(fieldFrom(f, file.ccsid, file.name));
    }
    if (file.fields.empty()) throw std::runtime_error("fixture: file " + file.name + " has no fields");
    // This also catches a clash between the two sources of fields, such as a COL001 listed in
    // "fields" and another made by the series.
    std::set<std::string> names;
    for (const auto& f : file.fields)
        if (!names.insert(f.name).second) throw std::runtime_error("fixture: field " + f.name + " twice in " + file.name);
    layOutRecord(file);
    if (file.recordLength > 32766) throw std::runtime_error("fixture: record of " + file.name + " is too long");
    // The order of "keys" is the order of significance in the sort key. A plain name means
    // ascending.
    for (const auto& k : j.value("keys", nlohmann::json::array())) {
        std::string name = upperAscii(k.is_string() ? k.get<std::string>() : k.at("field").get<std::string>());
        bool descending = k.is_object() && k.value("descending", false);
        // One past the last field stands for "not found" until a name matches.
        std::size_t index = file.fields.size();
        for (std::size_t i = 0; i < file.fields.size(); ++i)
            if (file.fields[i].name == name) index = i;
        if (index == file.fields.size()) throw std::runtime_error("fixture: key field " + name + " not in " + file.name);
        file.keys.push_back({index, descending});
    }
    insertFixtureFile(store, file, j);
    insertFileDetails(store, file, j, fieldsJson);
    auto members = j.find("members");
    // A missing "members" and an empty one differ: without it the file gets one empty member of
    // its own name, while an empty array leaves the file with no member at all.
    if (members == j.end()) {
        insertMember(store, file, nlohmann::json::object());
    } else {
        for (const auto& m : *members) insertMember(store, file, m);
    }
}

}  // namespace

// Entries are loaded in array order, and the first bad one stops the load, so later entries are
// not looked at.
void loadFileFixture(SqliteStore& store, const nlohmann::json& files) {
    if (!files.is_array()) throw std::runtime_error("fixture: 'files' must be an array");
    for (const auto& j : files) loadFile(store, j);
}

}  // namespace halixsim::db
