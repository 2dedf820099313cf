/*
 * Turns the description of a database file into the records of an outfile, and describes the
 * outfile itself. Two field tables drive the layout: outfileDescription converts one of them into
 * a FileDescription that a new outfile is created from. The two record functions then take the
 * outfile's description, whether new or found, and fill its fields by name through a
 * RecordBuilder, one record per field or per key field. They return the records without writing
 * them and touch no store, so the caller can build them before its change starts.
 */
#include "outfile_records.h"

#include "record_builder.h"

namespace halixsim::db {

namespace {

// One entry of a layout table. The length counts digits for the numeric types, not bytes: a packed
// 'P' field of 5 digits takes 3 bytes, and fieldByteLength makes that conversion later. Entries
// stand in record order, so moving one changes the layout.
struct OutfileField {
    const char* name;
    char type;
    int length;  // characters, or digits
    int decimals = 0;
};

// QWHDRFFD field by field, as the host lays it out: 591 bytes.
const std::vector<OutfileField> kFieldDescriptionFields = {
    {"WHFILE", 'A', 10}, {"WHLIB", 'A', 10},  {"WHCRTD", 'A', 7},  {"WHFTYP", 'A', 1},    {"WHCNT", 'S', 5},
    {"WHDTTM", 'A', 13}, {"WHNAME", 'A', 10}, {"WHSEQ", 'A', 13},  {"WHTEXT", 'A', 50},   {"WHFLDN", 'S', 5},
    {"WHRLEN", 'S', 5},  {"WHFLDI", 'A', 10}, {"WHFLDE", 'A', 10}, {"WHFOBO", 'S', 5},    {"WHFIBO", 'S', 5},
    {"WHFLDB", 'S', 5},  {"WHFLDO", 'S', 2},  {"WHFLDP", 'S', 2},  {"WHFTXT", 'A', 50},   {"WHRCDE", 'S', 3},
    {"WHRFIL", 'A', 10}, {"WHRLIB", 'A', 10}, {"WHRFMT", 'A', 10}, {"WHRFLD", 'A', 10},   {"WHCHD1", 'A', 20},
    {"WHCHD2", 'A', 20}, {"WHCHD3", 'A', 20}, {"WHFLDT", 'A', 1},  {"WHFIOB", 'A', 1},    {"WHECDE", 'A', 2},
    {"WHEWRD", 'A', 32}, {"WHVCNE", 'S', 4},  {"WHNFLD", 'S', 5},  {"WHNIND", 'S', 2},    {"WHSHFT", 'A', 1},
    {"WHALTY", 'A', 1},  {"WHALIS", 'A', 30}, {"WHJREF", 'S', 2},  {"WHDFTL", 'S', 2},    {"WHDFT", 'A', 30},
    {"WHCHRI", 'A', 1},  {"WHCTNT", 'A', 1},  {"WHFONT", 'A', 10}, {"WHCSWD", 'S', 3, 1}, {"WHCSHI", 'S', 3, 1},
    {"WHBCNM", 'A', 10}, {"WHBCHI", 'S', 3, 1}, {"WHMAP", 'A', 1}, {"WHMAPS", 'S', 5},    {"WHMAPL", 'S', 5},
    {"WHSYSN", 'A', 8},  {"WHRES1", 'A', 2},  {"WHSQLT", 'A', 1},  {"WHHEX", 'A', 1},     {"WHPNTS", 'P', 4, 1},
    {"WHCCSID", 'P', 5}, {"WHFMT", 'A', 4},   {"WHSEP", 'A', 1},   {"WHVARL", 'A', 1},    {"WHALLC", 'P', 5},
    {"WHNULL", 'A', 1},  {"WHFCSN", 'A', 10}, {"WHFCSL", 'A', 10}, {"WHFCPN", 'A', 10},   {"WHFCPL", 'A', 10},
    {"WHCDFN", 'A', 10}, {"WHCDFL", 'A', 10}, {"WHDCDF", 'A', 10}, {"WHDCDL", 'A', 10},   {"WHTXRT", 'P', 3},
    {"WHFLDG", 'S', 5},
};

// QWHFDACP field by field: 119 bytes.
const std::vector<OutfileField> kAccessPathFields = {
    {"APRCEN", 'A', 1},  {"APRDAT", 'A', 6},  {"APRTIM", 'A', 6}, {"APFILE", 'A', 10}, {"APLIB", 'A', 10},
    {"APFTYP", 'A', 1},  {"APFILA", 'A', 4},  {"APMXD", 'A', 3},  {"APFATR", 'A', 6},  {"APSYSN", 'A', 8},
    {"APASP", 'P', 3},   {"APRES", 'A', 4},   {"APMANT", 'A', 1}, {"APUNIQ", 'A', 1},  {"APKEYO", 'A', 1},
    {"APSELO", 'A', 1},  {"APACCP", 'A', 1},  {"APNSCO", 'P', 3}, {"APBDF", 'A', 10},  {"APBOL", 'A', 10},
    {"APBOLF", 'A', 10}, {"APNKYF", 'P', 3},  {"APKEYF", 'A', 10}, {"APKSEQ", 'A', 1}, {"APKSIN", 'A', 1},
    {"APKZD", 'A', 1},   {"APKASQ", 'A', 1},  {"APKEYN", 'P', 3}, {"APJOIN", 'A', 1},  {"APACPJ", 'A', 1},
    {"APRIKY", 'A', 1},
};

// Has to agree with the length of WHDFT in the table above, since defaultText cuts to this width
// to keep the closing apostrophe inside the field.
constexpr std::size_t kDefaultWidth = 30;  // WHDFT
constexpr std::size_t kEditWordWidth = 32;  // WHEWRD

// The record format level identifier (WHSEQ): 13 hexadecimal digits of a
// hash of the fields' names, types and lengths, the same for the same layout.
std::string levelIdentifier(const FileDescription& file) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    auto add = [&](const std::string& text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    };
    // The comma and semicolon keep neighbouring numbers apart: without them length 1 with 12
    // decimals and length 11 with 2 decimals would hash the same text. Field order counts too,
    // while the file's name and library do not.
    for (const auto& f : file.fields)
        add(f.name + f.type + std::to_string(f.length) + "," + std::to_string(f.decimals) + ";");
    static const char* digits = "0123456789ABCDEF";
    std::string id;
    // Takes the hash from its top four bits downwards; shifts 60, 56, ... 12 make 13 digits, and
    // the lowest 12 bits are not used.
    for (int shift = 60; shift >= 12; shift -= 4) id += digits[(hash >> shift) & 0xF];
    return id;
}

// A default as the client reads it from WHDFT: *NULL, a number as the file
// gives it (without a leading "+"), anything else between apostrophes
// (apostrophes in it doubled, cut so that the closing one fits).
std::string defaultText(const FieldDescription& f, const FieldDetails& d) {
    // An empty result means no default at all. A default that is an empty string still gives two
    // apostrophes, so its WHDFTL is 2 and not 0.
    if (!d.hasDefault) return "";
    if (d.nullDefault) return "*NULL";
    // A default not held as a string, such as a plain number, is taken in its dumped text form.
    std::string value = d.defaultValue.is_string() ? d.defaultValue.get<std::string>() : d.defaultValue.dump();
    if (f.isNumeric()) return value.starts_with("+") ? value.substr(1) : value;
    std::string quoted;
    for (char c : value) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    // Compared after doubling, because the doubled apostrophes take up room as well. Two places
    // stay reserved for the enclosing apostrophes, which leaves 28 characters.
    if (quoted.size() > kDefaultWidth - 2) {
        quoted.resize(kDefaultWidth - 2);
        // Apostrophes come in pairs here, so an odd run at the end means the cut split a pair.
        // With 27 letters and one apostrophe, the doubled text has 29 characters; the cut to 28
        // leaves a single apostrophe, which is dropped, and the quoted result is 29 long.
        std::size_t apostrophes = 0;
        for (auto it = quoted.rbegin(); it != quoted.rend() && *it == '\''; ++it) ++apostrophes;
        if (apostrophes % 2) quoted.pop_back();  // half of a doubled apostrophe
    }
    return "'" + quoted + "'";
}

// The date and time format of a date or time field: *ISO with its separator.
std::pair<std::string, std::string> dateTimeFormat(const FieldDescription& f) {
    if (f.type == field_type::kDate) return {"*ISO", "-"};
    if (f.type == field_type::kTime) return {"*ISO", "."};
    return {"", ""};
}

// Falls back to 13 zeros when the time cannot be converted, so the text keeps the length that
// accessPathRecords relies on when it slices it by position.
std::string retrievedAt(const OutfileSubject& subject) {
    return centuryDateTime(subject.retrieved).value_or(std::string(13, '0'));  // CYYMMDDHHMMSS
}

}  // namespace

// Any format name other than kFieldDescriptionFormat selects the access path layout.
FileDescription outfileDescription(const std::string& formatName, const std::string& library, const std::string& name,
                                   std::uint16_t ccsid) {
    bool fields = formatName == kFieldDescriptionFormat;
    FileDescription file;
    file.library = library;
    file.name = name;
    file.formatName = formatName;
    file.text = fields ? "Output file for DSPFFD" : "Output file for DSPFD TYPE(*ACCPTH)";
    file.ccsid = ccsid;
    for (const auto& o : fields ? kFieldDescriptionFields : kAccessPathFields) {
        FieldDescription f;
        f.name = o.name;
        f.type = o.type;
        f.length = o.length;
        f.decimals = o.decimals;
        f.byteLength = fieldByteLength(o.type, o.length);
        // Numeric fields carry CCSID 0, character fields that of the new outfile.
        f.ccsid = f.isNumeric() ? 0 : ccsid;
        file.fields.push_back(std::move(f));
    }
    // Comes after the loop because the layout needs the byte lengths of all the fields.
    layOutRecord(file);
    return file;
}

// Gives one record per field in file order, and none for a file without fields. The values taken
// from the file as a whole are worked out once, so they are the same in each record.
std::vector<Bytes> fieldDescriptionRecords(const FileDescription& outfile, const OutfileSubject& subject) {
    const FileDescription& file = subject.file;
    std::string retrieved = retrievedAt(subject);
    std::string created = subject.created ? centuryDateTime(*subject.created).value_or("").substr(0, 7) : "";  // CYYMMDD
    std::string level = levelIdentifier(file);
    auto fieldCount = static_cast<Scaled>(file.fields.size());
    std::vector<Bytes> records;
    for (std::size_t i = 0; i < file.fields.size(); ++i) {
        const FieldDescription& f = file.fields[i];
        // Details are matched to fields by index; a field beyond the end of the details list gets
        // default details.
        FieldDetails details = i < subject.details.fields.size() ? subject.details.fields[i] : FieldDetails{};
        std::string editCode = details.editCode == ' ' ? "" : std::string(1, details.editCode);
        // The fill character follows the edit code only when there is a code, so a fill alone is
        // not written.
        if (!editCode.empty() && details.editFill != ' ') editCode += details.editFill;
        std::string dflt = defaultText(f, details);
        auto [format, separator] = dateTimeFormat(f);
        // Offsets count from 0 and the record reports positions from 1: a field at offset 0 is at
        // position 1.
        auto position = static_cast<Scaled>(f.offset + 1);
        RecordBuilder r(outfile, outfile.ccsid);
        r.text("WHFILE", file.name).text("WHLIB", file.library).text("WHCRTD", created).text("WHFTYP", "P")
            .number("WHCNT", 1).text("WHDTTM", retrieved).text("WHNAME", file.formatName).text("WHSEQ", level)
            .text("WHTEXT", subject.details.formatText).number("WHFLDN", fieldCount)
            .number("WHRLEN", static_cast<Scaled>(file.recordLength)).text("WHFLDI", f.name).text("WHFLDE", f.name)
            .number("WHFOBO", position).number("WHFIBO", position).number("WHFLDB", static_cast<Scaled>(f.byteLength))
            .number("WHFLDO", f.isNumeric() ? f.length : 0).number("WHFLDP", f.decimals).text("WHFTXT", f.text)
            .text("WHCHD1", details.headings[0]).text("WHCHD2", details.headings[1]).text("WHCHD3", details.headings[2])
            .text("WHFLDT", std::string(1, f.type)).text("WHFIOB", "B").text("WHECDE", editCode)
            .text("WHEWRD", details.editWord.substr(0, kEditWordWidth))
            .number("WHVCNE", static_cast<Scaled>(details.validValues.size())).number("WHNFLD", fieldCount)
            .text("WHALIS", details.alias).number("WHDFTL", static_cast<Scaled>(dflt.size())).text("WHDFT", dflt)
            .number("WHCCSID", f.ccsid).text("WHFMT", format).text("WHSEP", separator).text("WHVARL", "N")
            .text("WHNULL", f.nullable ? "Y" : "N");
        records.push_back(r.record());
    }
    return records;
}

// An arrival-sequence file still yields one record, with *NONE as its key field and a key count of
// 0. A file with two key fields yields two records, both with APNKYF 2, numbered 1 and 2 in
// APKEYN.
std::vector<Bytes> accessPathRecords(const FileDescription& outfile, const OutfileSubject& subject) {
    const FileDescription& file = subject.file;
    std::string retrieved = retrievedAt(subject);
    // Builds a new record on each call, so no key's values carry over into the next. The retrieval
    // time is split by position into 1, 6 and 6 characters.
    auto common = [&] {
        RecordBuilder r(outfile, outfile.ccsid);
        r.text("APRCEN", retrieved.substr(0, 1)).text("APRDAT", retrieved.substr(1, 6)).text("APRTIM", retrieved.substr(7, 6))
            .text("APFILE", file.name).text("APLIB", file.library).text("APFTYP", "P").text("APFILA", "*PHY")
            .text("APMXD", "*NO").text("APFATR", "PF").text("APMANT", "I").text("APUNIQ", file.uniqueKeys ? "Y" : "N")
            .text("APSELO", "N").text("APACCP", file.keyed() ? "K" : "A").text("APJOIN", "N").text("APKASQ", "N")
            .number("APNKYF", static_cast<Scaled>(file.keys.size()));
        return r;
    };
    std::vector<Bytes> records;
    if (!file.keyed()) {
        records.push_back(common().text("APKEYF", "*NONE").record());
        return records;
    }
    for (std::size_t i = 0; i < file.keys.size(); ++i) {
        const KeyField& key = file.keys[i];
        RecordBuilder r = common();
        // A key field holds an index into the file's fields, which must be in range as it is not
        // checked here.
        r.text("APKEYF", file.fields[key.field].name).text("APKSEQ", key.descending ? "D" : "A")
            .number("APKEYN", static_cast<Scaled>(i + 1));
        records.push_back(r.record());
    }
    return records;
}

}  // namespace halixsim::db
