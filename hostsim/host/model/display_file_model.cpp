/*
 * Turns the JSON form of a display file into a DisplayFile and refuses a description that
 * contradicts itself, naming the place. parseDisplayFile reads the file-level members, then the
 * records in their order, and has fieldFrom build each field while the smaller readers fill in
 * parts of that same DisplayField. Rules between neighbouring records, such as a subfile and its
 * control record, are checked as records are appended. References to records by name wait until
 * the whole list is there, because they may point forward.
 */
#include "display_file_model.h"

#include <cctype>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "hlx/tool_display_replies.h"
#include "host_text.h"
#include "object_kinds.h"

namespace halixsim {

namespace {

using Json = nlohmann::json;

// Returns the exception instead of throwing it, so that callers write "throw bad(...)" and the
// compiler sees that the path ends there, as in functions that must return a value.
std::runtime_error bad(const std::string& where, const std::string& what) {
    return std::runtime_error("fixture: display file " + where + ": " + what);
}

// The fallback is returned without the range check, so callers pass a value outside the range to
// learn that the key is missing: "decimals" allows 0 to 31 and falls back to -1.
int number(const Json& j, const char* key, int low, int high, const std::string& where, int fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_number_integer()) throw bad(where, std::string(key) + " is not a whole number");
    int value = j.at(key).get<int>();
    if (value < low || value > high) throw bad(where, std::string(key) + " is not " + std::to_string(low) + " to " + std::to_string(high));
    return value;
}

// "CF03", "CA12", "PRINT", ...; an object {"key": "CF05", "optioned": true}
// is a key under an option indicator.
DisplayKey keyFrom(const Json& j, const std::string& where) {
    // The roll names run opposite to the page names: rolling up moves the text up and so shows the
    // next page, which is page down.
    static const std::map<std::string, int> others = {
        {"PAGEDOWN", HLX_QVDEDSPF_KEY_PAGE_DOWN}, {"ROLLUP", HLX_QVDEDSPF_KEY_PAGE_DOWN},
        {"PAGEUP", HLX_QVDEDSPF_KEY_PAGE_UP},     {"ROLLDOWN", HLX_QVDEDSPF_KEY_PAGE_UP},
        {"PRINT", HLX_QVDEDSPF_KEY_PRINT},        {"CLEAR", HLX_QVDEDSPF_KEY_CLEAR},
        {"HOME", HLX_QVDEDSPF_KEY_HOME},          {"HELP", HLX_QVDEDSPF_KEY_HELP}};
    DisplayKey key;
    std::string text = upperAscii(j.is_object() ? j.at("key").get<std::string>() : j.get<std::string>());
    key.optioned = j.is_object() && j.value("optioned", false);
    if (auto it = others.find(text); it != others.end()) {
        key.code = it->second;
        return key;
    }
    // The length is tested first so that positions 2 and 3 exist. The casts are needed because
    // isdigit is undefined for negative char values.
    bool digits = text.size() == 4 && std::isdigit(static_cast<unsigned char>(text[2])) &&
                  std::isdigit(static_cast<unsigned char>(text[3]));
    // "CF05" gives 0 * 10 + 5 = 5. Text without two digits at the end gives 0, which the range
    // test below refuses together with "CA00" and "CF25".
    int n = digits ? (text[2] - '0') * 10 + (text[3] - '0') : 0;
    if ((!text.starts_with("CF") && !text.starts_with("CA")) || n < 1 || n > 24) throw bad(where, "unknown key " + text);
    key.code = n;
    key.attention = text.starts_with("CA");
    return key;
}

// Serves both the file and its records. No "keys" member gives an empty list; otherwise the
// fixture's order is kept and repeated keys stay in it.
std::vector<DisplayKey> keysFrom(const Json& j, const std::string& where) {
    std::vector<DisplayKey> keys;
    for (const auto& k : j.value("keys", Json::array())) keys.push_back(keyFrom(k, where));
    return keys;
}

// Two digits make a byte and two bytes a character, hence the multiple of four: "42C142C2" is 8
// digits, 4 bytes and 2 characters.
Bytes hexBytes(const std::string& hex, const std::string& where) {
    auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw bad(where, "dbcsHex is not hexadecimal");
    };
    if (hex.empty() || hex.size() % 4 != 0) throw bad(where, "dbcsHex is not a whole number of double-byte characters");
    Bytes bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    return bytes;
}

// Attributes are added by OR to the byte the DisplayField starts with, so their order does not
// matter and a repeated name changes nothing. Without "colour" the field keeps its default colour.
void readAttributes(DisplayField& f, const Json& j, const std::string& where) {
    static const std::map<std::string, std::uint8_t> colours = {
        {"GRN", HLX_QVDEDSPF_COLOUR_GREEN}, {"WHT", HLX_QVDEDSPF_COLOUR_WHITE}, {"RED", HLX_QVDEDSPF_COLOUR_RED},
        {"TRQ", HLX_QVDEDSPF_COLOUR_TURQUOISE}, {"YLW", HLX_QVDEDSPF_COLOUR_YELLOW}, {"PNK", HLX_QVDEDSPF_COLOUR_PINK},
        {"BLU", HLX_QVDEDSPF_COLOUR_BLUE}};
    static const std::map<std::string, std::uint8_t> bits = {
        {"RI", HLX_QVDEDSPF_DSPATR_RI}, {"HI", HLX_QVDEDSPF_DSPATR_HI}, {"UL", HLX_QVDEDSPF_DSPATR_UL},
        {"BL", HLX_QVDEDSPF_DSPATR_BL}, {"CS", HLX_QVDEDSPF_DSPATR_CS}};
    if (j.contains("colour")) {
        auto it = colours.find(upperAscii(j.at("colour").get<std::string>()));
        if (it == colours.end()) throw bad(where, "unknown colour " + j.at("colour").get<std::string>());
        f.colour = it->second;
    }
    for (const auto& a : j.value("attributes", Json::array())) {
        std::string name = upperAscii(a.get<std::string>());
        if (auto it = bits.find(name); it != bits.end()) {
            f.display |= it->second;
            // HI is kept twice, as a bit of the attribute byte and as a flag; the flag survives
            // when ND replaces the byte below.
            f.high = f.high || name == "HI";
        } else if (name == "ND") {
            f.notDisplayed = true;
        } else if (name == "PR") {
            f.protect = true;
        } else {
            throw bad(where, "unknown display attribute " + name);
        }
    }
    // Non-display replaces the whole attribute byte instead of adding a bit, so this has to come
    // after the loop: ["ND", "UL"] and ["UL", "ND"] both end as plain ND.
    if (f.notDisplayed) f.display = HLX_QVDEDSPF_DSPATR_ND;
    f.conditioned = j.value("conditioned", false);
}

// Characters of a fixture text (UTF-8): the bytes it takes in a single-byte
// host CCSID.
std::size_t characters(const std::string& utf8) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so that each character
    // counts once at its first byte: the two bytes C3 A9 count 1.
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

constexpr std::size_t kMaxValues = 100;
// Reckoned with the full field length for each value, however short its text: a field of length
// 400 reaches the limit at 80 values.
constexpr std::size_t kMaxValueBytes = 32000;

// Sets the kind of check, its bits and its values together. The field's length must be set before
// the call, since the values are measured against it.
void readValidity(DisplayField& f, const Json& j, const std::string& where) {
    // Gives the relation number and the check bits. LT, NG and LE share the same bits, as do NL,
    // GT and GE, so only the relation number tells them apart.
    static const std::map<std::string, std::pair<int, std::uint8_t>> relations = {
        {"EQ", {1, HLX_QVDEDSPF_CHECK_COMP}},
        {"NE", {2, HLX_QVDEDSPF_CHECK_COMP | HLX_QVDEDSPF_CHECK_LESS | HLX_QVDEDSPF_CHECK_GREATER}},
        {"LT", {3, HLX_QVDEDSPF_CHECK_COMP | HLX_QVDEDSPF_CHECK_LESS}},
        {"NL", {4, HLX_QVDEDSPF_CHECK_COMP | HLX_QVDEDSPF_CHECK_GREATER}},
        {"GT", {5, HLX_QVDEDSPF_CHECK_COMP | HLX_QVDEDSPF_CHECK_GREATER}},
        {"NG", {6, HLX_QVDEDSPF_CHECK_COMP | HLX_QVDEDSPF_CHECK_LESS}},
        {"LE", {7, HLX_QVDEDSPF_CHECK_COMP | HLX_QVDEDSPF_CHECK_LESS}},
        {"GE", {8, HLX_QVDEDSPF_CHECK_COMP | HLX_QVDEDSPF_CHECK_GREATER}}};
    int given = (j.contains("values") ? 1 : 0) + (j.contains("range") ? 1 : 0) + (j.contains("comp") ? 1 : 0);
    if (given > 1) throw bad(where, "more than one of values, range and comp");
    auto texts = [&](const Json& list) {
        for (const auto& v : list) {
            // A value that is not a JSON string is taken as it is written in JSON, so 5 and "5"
            // give the same text.
            std::string text = v.is_string() ? v.get<std::string>() : v.dump();
            if (characters(text) > static_cast<std::size_t>(f.length)) throw bad(where, "a value is longer than the field");
            f.values.push_back(text);
        }
        // As the host's VALUES: at most 100; and their data must stay within
        // the 16-bit lengths of a field's information item.
        if (f.values.size() > kMaxValues || f.values.size() * static_cast<std::size_t>(f.length) > kMaxValueBytes)
            throw bad(where, "more than 100 values, or values of more than 32000 bytes");
    };
    if (j.contains("values")) {
        f.checkKind = 1;
        f.check = HLX_QVDEDSPF_CHECK_VALUES;
        texts(j.at("values"));
    } else if (j.contains("range")) {
        f.checkKind = 2;
        f.check = HLX_QVDEDSPF_CHECK_RANGE;
        texts(j.at("range"));
        // The list was empty before this call, so its size is the number of values in "range".
        if (f.values.size() != 2) throw bad(where, "range needs a low and a high value");
    } else if (j.contains("comp")) {
        const Json& comp = j.at("comp");
        auto it = relations.find(upperAscii(comp.at(0).get<std::string>()));
        if (it == relations.end() || comp.size() != 2) throw bad(where, "comp is [relation, value]");
        f.checkKind = 3;
        f.relation = it->second.first;
        f.check = it->second.second;
        // The single value is wrapped in an array so that it passes the same conversion and length
        // check as the other kinds.
        texts(Json::array({comp.at(1)}));
    }
    // Added by OR because it is independent of the three kinds: a field may have this bit alone,
    // with checkKind still 0.
    if (j.value("checkedByProgram", false)) f.check |= HLX_QVDEDSPF_CHECK_PROGRAM;
}

// A field without "choices" keeps kNone and an empty list; one with them must have a known kind
// and at least one item.
void readChoices(DisplayField& f, const Json& j, const std::string& where) {
    static const std::map<std::string, ChoiceKind> kinds = {
        {"checkBoxes", ChoiceKind::kCheckBoxes}, {"radioButtons", ChoiceKind::kRadioButtons},
        {"pushButtons", ChoiceKind::kPushButtons}, {"menuBar", ChoiceKind::kMenuBar}};
    if (!j.contains("choices")) return;
    const Json& c = j.at("choices");
    // The kind is matched exactly as written, unlike colours, attributes and keys, which are put
    // in upper case first.
    auto it = kinds.find(c.at("kind").get<std::string>());
    if (it == kinds.end()) throw bad(where, "unknown kind of choices");
    f.choiceKind = it->second;
    for (const auto& item : c.at("items")) {
        DisplayChoice choice;
        choice.text = item.at("text").get<std::string>();
        // 0 is allowed and means no mnemonic; for the text "Exit" the range is 0 to 4.
        choice.mnemonic = number(item, "mnemonic", 0, static_cast<int>(choice.text.size()), where, 0);
        // Only the name itself is checked here. Whether the record exists is checked at the end of
        // parseDisplayFile, as it may come later in the list.
        choice.pulldown = item.contains("pulldown") ? checkedName(item.at("pulldown").get<std::string>(), "pull-down record") : "";
        f.choices.push_back(std::move(choice));
    }
    if (f.choices.empty()) throw bad(where, "choices without items");
}

void readEdit(DisplayField& f, const Json& j, const std::string& where) {
    if (!j.contains("edit")) return;
    const Json& e = j.at("edit");
    DisplayEdit edit;
    // An edit word takes precedence: code, fill and negative are then not read, and code and fill
    // stay blank.
    if (e.contains("word")) {
        edit.mask = e.at("word").get<std::string>();
    } else {
        std::string code = upperAscii(e.at("code").get<std::string>());
        std::string fill = e.value("fill", std::string(" "));
        // The length tests also guarantee that the first characters taken below exist.
        if (code.size() != 1 || (fill != " " && fill != "*" && fill != "$")) throw bad(where, "edit code and fill");
        edit.code = code[0];
        edit.fill = fill[0];
        edit.mask = e.at("mask").get<std::string>();
        edit.negative = e.value("negative", std::string());
    }
    if (edit.mask.empty()) throw bad(where, "an empty edit mask");
    f.edit = edit;
}

// The position in the string is the code itself, so "A" gives 0 and "S" gives 3; inserting or
// moving a letter would change the codes after it. The length test keeps an empty or longer text
// from being judged by its first character.
int keyboardCode(const std::string& letter, const std::string& where) {
    static const std::string letters = "AXNSYDIMWHLOGJTEZ";  // by code, 0 to 16
    std::size_t at = letter.size() == 1 ? letters.find(letter[0]) : std::string::npos;
    if (at == std::string::npos) throw bad(where, "unknown keyboard shift " + letter);
    return static_cast<int>(at);
}

// Builds a named field when "usage" is given, otherwise a constant, whose content comes from the
// first of "dbcsHex", "system" and "text" that is present. The record's name and type must already
// be set, and lines and columns are those of the screen size the record uses.
DisplayField fieldFrom(const Json& j, const DisplayRecord& record, int lines, int columns, const std::string& file) {
    static const std::map<std::string, int> usages = {
        {"output", HLX_QVDEDSPF_USAGE_OUTPUT}, {"input", HLX_QVDEDSPF_USAGE_INPUT},
        {"both", HLX_QVDEDSPF_USAGE_BOTH}, {"hidden", HLX_QVDEDSPF_USAGE_HIDDEN}};
    // Each entry holds the length on the screen and the flags for system1 and system2; one of the
    // two flags is 0, as a text belongs to one byte or the other.
    static const std::map<std::string, std::tuple<int, std::uint8_t, std::uint8_t>> systemTexts = {
        {"DATE", {8, HLX_QVDEDSPF_SYS_DATE, 0}}, {"DATESYS", {8, HLX_QVDEDSPF_SYS_DATE_SYSTEM, 0}},
        {"TIME", {8, HLX_QVDEDSPF_SYS_TIME, 0}}, {"USER", {10, 0, HLX_QVDEDSPF_SYS_USER}},
        {"SYSNAME", {8, 0, HLX_QVDEDSPF_SYS_NAME}}};
    DisplayField f;
    std::string where = file + "(" + record.name + ")";
    bool constant = !j.contains("usage");
    if (!constant) {
        f.name = checkedName(j.at("name").get<std::string>(), "field name");
        where += " field " + f.name;
        auto it = usages.find(j.at("usage").get<std::string>());
        if (it == usages.end()) throw bad(where, "unknown usage");
        f.usage = it->second;
        // The fallback 0 lies outside the range, so it can only mean that the length is missing.
        f.length = number(j, "length", 1, 9999, where, 0);
        if (f.length == 0) throw bad(where, "no length");
        f.decimals = number(j, "decimals", 0, 31, where, -1);
        // A character field has -1 here and passes, as the length is at least 1.
        if (f.decimals > f.length) throw bad(where, "more decimal positions than digits");
        // Needs the decimals read above: a field with decimals, even 0, is numeric and defaults to
        // "S", any other to "A".
        f.keyboard = keyboardCode(upperAscii(j.value("keyboard", std::string(f.decimals >= 0 ? "S" : "A"))), where);
        readValidity(f, j, where);
        // The default stays unset when the member is missing, which is different from an empty
        // default.
        if (j.contains("default")) f.defaultValue = j.at("default").get<std::string>();
        if (f.defaultValue && characters(*f.defaultValue) > static_cast<std::size_t>(f.length))
            throw bad(where, "a default longer than the field");
        readEdit(f, j, where);
        readChoices(f, j, where);
        f.lineWidth = number(j, "lineWidth", 1, columns, where, 0);
        f.noValueList = j.value("noValueList", false);
    } else if (j.contains("dbcsHex")) {
        f.dbcsText = hexBytes(j.at("dbcsHex").get<std::string>(), where);
        // The two control characters take a position each: two double-byte characters are 4 bytes
        // and give a length of 6.
        f.length = static_cast<int>(f.dbcsText.size()) + 2;  // with shift-out and shift-in
    } else if (j.contains("system")) {
        auto it = systemTexts.find(upperAscii(j.at("system").get<std::string>()));
        if (it == systemTexts.end()) throw bad(where, "unknown system text");
        std::tie(f.length, f.system1, f.system2) = it->second;
    } else {
        f.text = j.at("text").get<std::string>();
        f.length = static_cast<int>(characters(f.text));
        if (f.length == 0) throw bad(where, "an empty constant");
    }
    f.line = number(j, "line", 1, lines, where, 0);
    f.column = number(j, "column", 1, columns, where, 0);
    bool placed = f.line != 0 && f.column != 0 && !(f.line == 1 && f.column == 1);
    // Works in both directions: a hidden field must have neither line nor column, and any other
    // field must have both.
    if (f.usage == HLX_QVDEDSPF_USAGE_HIDDEN ? (f.line != 0 || f.column != 0) : !placed)
        throw bad(where, f.usage == HLX_QVDEDSPF_USAGE_HIDDEN ? "a hidden field has no place" : "no place on the screen");
    readAttributes(f, j, where);
    // Needs the choices read above and the record's type, which the caller sets before it reads
    // fields.
    if (f.choiceKind == ChoiceKind::kMenuBar && record.type != HLX_QVDEDSPF_TYPE_MENU_BAR)
        throw bad(where, "menu-bar choices outside a menu-bar record");
    return f;
}

// The first match wins, so the order matters. A subfile control record that also has a window gets
// the window type; parseDisplayFile still reads its subfile, page and size, because it looks at
// the member and not at this type.
char typeOf(const Json& j) {
    if (j.value("subfile", false)) return HLX_QVDEDSPF_TYPE_SUBFILE;
    if (j.value("menuBar", false)) return HLX_QVDEDSPF_TYPE_MENU_BAR;
    if (j.contains("window")) return HLX_QVDEDSPF_TYPE_WINDOW;
    if (j.value("pulldown", false)) return HLX_QVDEDSPF_TYPE_PULLDOWN;
    if (j.contains("subfileControl")) return HLX_QVDEDSPF_TYPE_CONTROL;
    return HLX_QVDEDSPF_TYPE_RECORD;
}

// A string names another record whose window is used; an object defines the record's own window.
std::optional<DisplayWindow> windowFrom(const Json& j, const std::string& where) {
    if (!j.contains("window")) return std::nullopt;
    const Json& w = j.at("window");
    DisplayWindow window;
    if (w.is_string()) {
        // Size and position keep their defaults here, as they belong to the named record.
        // parseDisplayFile checks later that the file has it.
        window.own = false;
        window.record = checkedName(w.get<std::string>(), "window record");
        return window;
    }
    window.positionByField = w.value("positionByField", false);
    // A position taken from fields overrides a fixed one, so the two flags are never both true.
    window.positionGiven = w.contains("line") && !window.positionByField;
    window.line = number(w, "line", 1, 27, where, 0);
    window.column = number(w, "column", 1, 132, where, 0);
    window.lines = number(w, "lines", 1, 25, where, 0);
    window.columns = number(w, "columns", 1, 130, where, 0);
    // Zero stands for a missing member. The size is required, while the position may be left out.
    if (window.lines == 0 || window.columns == 0) throw bad(where, "a window needs lines and columns");
    window.titleFromField = w.value("titleFromField", false);
    if (w.contains("title")) window.title = w.at("title").get<std::string>();
    if (window.title && window.title->size() > HLX_QVDEDSPF_R_TITLE_MAX) throw bad(where, "the window title is too long");
    return window;
}

}  // namespace

// The pointer leads into the records vector, so it is valid only as long as the DisplayFile lives
// and its records are not changed.
const DisplayRecord* DisplayFile::record(const std::string& wanted) const {
    for (const auto& r : records)
        if (r.name == wanted) return &r;
    return nullptr;
}

// Names are compared exactly. parseDisplayFile refuses duplicates, so in a file it returned the
// first match is the only one.
int DisplayFile::recordIndex(const std::string& wanted) const {
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].name == wanted) return static_cast<int>(i + 1);
    return 0;
}

// Runs when the fixture is loaded and again whenever findDisplayFile reads the stored JSON, so a
// rule added here applies to both.
DisplayFile parseDisplayFile(const Json& j) {
    DisplayFile file;
    file.library = checkedName(j.at("library").get<std::string>(), "display file library");
    file.name = checkedName(j.at("name").get<std::string>(), "display file");
    std::string where = file.library + "/" + file.name;
    file.text = j.value("text", std::string());
    // The range fits 16 bits, so the cast loses nothing; isKnownCcsid then narrows the choice
    // further.
    file.ccsid = static_cast<std::uint16_t>(number(j, "ccsid", 1, 65534, where, 37));
    if (!isKnownCcsid(file.ccsid)) throw bad(where, "unknown CCSID");
    if (j.value("wide", false)) {
        file.lines2 = 27;
        file.columns2 = 132;
    }
    file.indara = j.value("indara", false);
    file.help = j.value("help", false);
    file.errsfl = j.value("errsfl", false);
    if (j.contains("print")) {
        file.print = true;
        if (j.at("print").is_string()) {
            std::string target = upperAscii(j.at("print").get<std::string>());
            // The first slash divides the name: "QGPL/QSYSPRT" gives the library QGPL and the file
            // QSYSPRT.
            auto slash = target.find('/');
            if (slash == std::string::npos) throw bad(where, "print is LIBRARY/FILE or true");
            file.printLibrary = checkedName(target.substr(0, slash), "printer file library");
            file.printFile = checkedName(target.substr(slash + 1), "printer file");
        }
    }
    file.keys = keysFrom(j, where);
    std::set<std::string> names;
    for (const auto& r : j.at("records")) {
        DisplayRecord record;
        record.name = checkedName(r.at("name").get<std::string>(), "record format");
        std::string at = where + "(" + record.name + ")";
        if (!names.insert(record.name).second) throw bad(at, "a record format twice");
        record.text = r.value("text", std::string());
        // Set before the fields are read, because fieldFrom tests it for menu-bar choices.
        record.type = typeOf(r);
        record.wide = r.value("wide", false);
        if (record.wide && file.columns2 == 0) throw bad(at, "a wide record in a file without the 27 x 132 size");
        record.window = windowFrom(r, at);
        if (r.contains("subfileControl")) {
            record.subfile = checkedName(r.at("subfileControl").get<std::string>(), "subfile record");
            // The current record is appended only at the end of the loop, so back() is the record
            // just before it, and the control record must follow its subfile directly.
            if (file.records.empty() || file.records.back().name != record.subfile ||
                file.records.back().type != HLX_QVDEDSPF_TYPE_SUBFILE)
                throw bad(at, "a control record must follow its subfile record");
            record.subfilePage = number(r, "page", 1, 27, at, 1);
            // The page is the lower limit and also the default: with a page of 10, a missing size
            // becomes 10 and a size of 5 is refused.
            record.subfileSize = number(r, "size", record.subfilePage, 9999, at, record.subfilePage);
        } else if (!file.records.empty() && file.records.back().type == HLX_QVDEDSPF_TYPE_SUBFILE) {
            throw bad(at, "the subfile before it has no control record");
        }
        record.keys = keysFrom(r, at);
        // The bounds follow the record's own screen size, so column 100 is accepted in a wide
        // record and refused in a 24 x 80 one.
        int lines = record.wide ? file.lines2 : file.lines, columns = record.wide ? file.columns2 : file.columns;
        for (const auto& f : r.value("fields", Json::array())) record.fields.push_back(fieldFrom(f, record, lines, columns, where));
        file.records.push_back(std::move(record));
    }
    // The loop notices a missing control record only when the next record arrives, so a subfile at
    // the end needs its own test.
    if (!file.records.empty() && file.records.back().type == HLX_QVDEDSPF_TYPE_SUBFILE)
        throw bad(where, "the last subfile has no control record");
    // A second pass, as windows and pull-downs may name records that come later in the list.
    for (const auto& record : file.records) {
        if (record.window && !record.window->own && !file.record(record.window->record))
            throw bad(where, "record " + record.name + " uses the window of a record the file does not have");
        for (const auto& field : record.fields)
            for (const auto& choice : field.choices)
                if (!choice.pulldown.empty() && !file.record(choice.pulldown))
                    throw bad(where, "pull-down " + choice.pulldown + " of record " + record.name + " is not in the file");
    }
    return file;
}

}  // namespace halixsim
