#pragma once
// A display file as the host keeps it: file-level keywords, record formats
// (subfiles and their control records, windows, menu bars, pull-downs,
// ordinary records) with their keywords, and fields (constants, input,
// output and hidden fields) with positions, attributes, colours, validity
// checks, defaults, edit codes and choices. Read from the fixture's JSON form
// (display_files.h), which `parseDisplayFile` checks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "byte_codec.h"

namespace halixsim {

// A key a record (or the file) allows: 1 to 24 the function keys, or one of
// the other keys by the codes of hlx/tool_display_replies.h (25 page down
// ... 30 help).
struct DisplayKey {
    int code = 0;
    bool attention = false;  // CAnn (else CFnn)
    bool optioned = false;   // under an option indicator
};

struct DisplayChoice {
    std::string text;
    int mnemonic = 0;        // position in the text, from 1; 0 none
    std::string pulldown;    // record of a menu-bar choice
};

enum class ChoiceKind { kNone, kCheckBoxes, kRadioButtons, kPushButtons, kMenuBar };

struct DisplayEdit {
    char code = ' ';         // edit code, or ' ' for an edit word
    char fill = ' ';         // '*', '$' or ' '
    std::string mask;        // the edit mask (edit word form) the code gives, or the edit word
    std::string negative;    // what the code shows after a negative value ("-", "CR"), empty
};

struct DisplayField {
    std::string name;        // empty for a constant
    int line = 0;            // 0 for a hidden field
    int column = 0;          // the first character's column
    int usage = 1;           // hlx/tool_display_replies.h usage codes
    int length = 0;
    int decimals = -1;       // -1: a character field
    int keyboard = 0;        // keyboard shift code
    std::string text;        // a constant's text
    Bytes dbcsText;          // a constant of pure double-byte characters (host bytes)
    std::uint8_t system1 = 0, system2 = 0;  // system text flags of a constant
    std::uint8_t colour = 0x20;
    std::uint8_t display = 0x20;       // display attribute byte
    bool high = false, notDisplayed = false, protect = false, conditioned = false;
    std::uint8_t check = 0;            // validity checking bits
    int checkKind = 0, relation = 0;   // "%" data: 1 VALUES, 2 RANGE, 3 COMP; COMP relation
    std::vector<std::string> values;
    bool noValueList = false;          // the values are not offered as a list
    std::optional<std::string> defaultValue;
    std::optional<DisplayEdit> edit;
    ChoiceKind choiceKind = ChoiceKind::kNone;
    std::vector<DisplayChoice> choices;
    int lineWidth = 0;       // characters per line of a continued field

    bool isConstant() const { return usage == 1; }
};

struct DisplayWindow {
    bool own = true;                   // false: the record uses the window of `record`
    std::string record;
    bool positionGiven = false;
    bool positionByField = false;
    int line = 0, column = 0, lines = 0, columns = 0;
    std::optional<std::string> title;  // nothing: no title; titleFromField: the title is a field's value
    bool titleFromField = false;
};

struct DisplayRecord {
    std::string name;
    std::string text;
    char type = 'R';                   // the record list's type letter
    bool wide = false;
    std::optional<DisplayWindow> window;
    std::string subfile;               // a control record: its subfile record
    int subfilePage = 0, subfileSize = 0;
    std::vector<DisplayKey> keys;
    std::vector<DisplayField> fields;
};

struct DisplayFile {
    std::string library;
    std::string name;
    std::string text;
    std::uint16_t ccsid = 37;
    int lines = 24, columns = 80;
    int lines2 = 0, columns2 = 0;      // secondary display size (27 x 132), 0 none
    bool indara = false, help = false, errsfl = false;
    std::string printFile, printLibrary;  // PRINT(library/file)
    bool print = false;
    std::vector<DisplayKey> keys;
    std::vector<DisplayRecord> records;

    const DisplayRecord* record(const std::string& name) const;
    // Position in the record list, from 1; 0 when there is no such record.
    int recordIndex(const std::string& name) const;
};

// The file from its JSON form; throws std::runtime_error naming what is wrong.
DisplayFile parseDisplayFile(const nlohmann::json& j);

}  // namespace halixsim
