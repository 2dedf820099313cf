// The field lines of a record: one line per field (static texts, entry
// fields, combination boxes, multi-line fields, subfile columns), the lines
// of check boxes, radio and push buttons, and the menu bar's items with
// their pull-down submenus.
#include <ctime>

#include "field_record.h"
#include "hlx/tool_display_replies.h"
#include "hlx4impo.h"
#include "host_texts.h"
#include "window_writer.h"

namespace hlx::impo {

namespace {

constexpr unsigned char kLevelV4[] = {0xE5, 0xF4};  // "V4" in every EBCDIC CCSID

enum class Kind { kSubfileEntry, kStatic, kCheckBoxes, kPushButtons, kRadioButtons, kMultiLine, kComboBox, kEntry };

// The name that stands for an unnamed constant: "STX", the hour, minute and
// second (plus the field's index) of the local time, as 10 characters.
std::string constantName(std::size_t index) {
    // At 9:05:07 with index 3 the parts are "9", "5" and "10", giving "STX9510" and three blanks.
    // The numbers are not zero-padded; the five blanks added bring even the shortest name to 10
    // characters before the cut.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string name = "STX" + std::to_string(local.tm_hour) + std::to_string(local.tm_min) +
                       std::to_string(local.tm_sec + static_cast<int>(index)) + "     ";
    return name.substr(0, 10);
}

// The first test that matches wins, so their order is part of the rule. A subfile record overrides
// all flags, and xfdp1 of 0x06 gives check boxes, not radio buttons. A combination box needs 0x20
// in wdfkval with 0x40 and 0x10 both clear: 0x60 gives a plain entry field.
Kind kindOf(const Field& f, char recordType) {
    if (isSubfileType(recordType)) return Kind::kSubfileEntry;
    if (f.usage == HLX_QVDEDSPF_USAGE_CONSTANT) return Kind::kStatic;
    if (f.xfdp1 & 0x04) return Kind::kCheckBoxes;
    if (f.xfdp2 & 0x04) return Kind::kPushButtons;
    if (f.xfdp1 & 0x02) return Kind::kRadioButtons;
    if (f.xfdp1 & 0x01) return Kind::kMultiLine;
    if ((f.wdfkval & 0x20) && !(f.wdfkval & 0x50)) return Kind::kComboBox;
    return Kind::kEntry;
}

}  // namespace

// Fetches the record with its fields and lets fieldLine append each field's text to
// IMMenuEntryFieldLine. The shared results are reset first, so nothing of the previous record
// remains; after a failure they hold what was made up to that point.
int WindowWriter::getFields(const std::string& recordName) {
    IMMenuEntryFieldLine.clear();
    IMSFLWIDTH = IMSFLROW = IMSFLCOL = 0;
    sflPlaced_ = false;
    std::vector<unsigned char> block;
    const int code = fetch(recordName, true, block);
    if (code != IMPO_OK) return code;
    const ByteView data(block.data(), block.size());
    editInfo_ = false;
    if (IMVDEOPT & IMPO_OPT_EDIT) {
        // The option is put back only if the reply carries level "V4". Otherwise it stays off in
        // the shared options, and later requests send the base level word in place of 0.
        IMVDEOPT &= ~IMPO_OPT_EDIT;
        const unsigned char* level = data.bytes(HLX_LIST_LEVEL, 2);
        if (level[0] == kLevelV4[0] && level[1] == kLevelV4[1]) {
            IMVDEOPT |= IMPO_OPT_EDIT;
            editInfo_ = true;
        }
    }
    // The edit section lies in this reply: it is forgotten with it, also
    // when a read leaves the reply.
    struct Forget {
        ByteView& edit;
        ~Forget() { edit = ByteView(); }
    } forget{edit_};
    edit_ = data.at32(HLX_LIST_INPUT_OFFSET);
    const ByteView k = data.at32(HLX_LIST_HEADER_OFFSET);
    const std::size_t count = data.u16(HLX_QVDEDSPF_FIELDS_COUNT);
    const ByteView entries = data.at32(HLX_LIST_DATA_OFFSET);
    // The count has 16 bits, so the product stays small. After this check, taking any entry's part
    // cannot throw.
    entries.bytes(0, count * HLX_QVDEDSPF_FIELD_ENTRY_SIZE);  // every entry inside the block
    for (std::size_t i = 0; i < count; ++i) {
        const int result = fieldLine(data, k, i, count, entries);
        if (result != IMPO_OK) return result;
    }
    return IMPO_OK;
}

// Builds the text of one field. IMPO_OK is also the answer for a field that gets no line, so the
// loop in getFields goes on.
int WindowWriter::fieldLine(ByteView, ByteView k, std::size_t i, std::size_t count, ByteView entries) {
    Field f = readField(entries.part(i * HLX_QVDEDSPF_FIELD_ENTRY_SIZE, HLX_QVDEDSPF_FIELD_ENTRY_SIZE), k);
    if (f.name[0] == '*') f.name = constantName(i);
    // Fields that share a place are shifted apart.
    int dx = 0, dy = 0;
    // Only later fields at the same line and column count, so the first is moved most and the last
    // not at all. Three fields in one place get dx/dy of 12/20, 6/10 and 0/0.
    if (IMVDEOPT & IMPO_OPT_OVERLAP)
        for (std::size_t j = i + 1; j < count; ++j) {
            const ByteView other = entries.part(j * HLX_QVDEDSPF_FIELD_ENTRY_SIZE, HLX_QVDEDSPF_FIELD_ENTRY_SIZE);
            if (other.u8(HLX_QVDEDSPF_FIELD_LINE) == f.entry.u8(HLX_QVDEDSPF_FIELD_LINE) &&
                other.u8(HLX_QVDEDSPF_FIELD_COLUMN) == f.entry.u8(HLX_QVDEDSPF_FIELD_COLUMN))
                dx += 6, dy += 10;
        }
    const bool subfile = isSubfileType(recType_);
    // Constants are converted only outside subfiles and hidden fields only inside them. Other
    // usages are left out without an error.
    const bool converted = f.usage == HLX_QVDEDSPF_USAGE_OUTPUT || f.usage == HLX_QVDEDSPF_USAGE_INPUT ||
                           f.usage == HLX_QVDEDSPF_USAGE_BOTH ||
                           (f.usage == HLX_QVDEDSPF_USAGE_CONSTANT && !subfile) ||
                           (f.usage == HLX_QVDEDSPF_USAGE_HIDDEN && subfile);
    if (!converted) return IMPO_OK;
    f.dataType = fieldDataType(f, f.dftLength);
    publishField(f);
    IMDataType = f.dataType;
    IMDFTLength = f.dftLength;
    const Kind kind = kindOf(f, recType_);
    // Check boxes and radio buttons join the field lines at once, while push buttons are kept
    // apart in IMButtonsLine.
    if (kind == Kind::kCheckBoxes || kind == Kind::kRadioButtons) {
        IMChoiceLine = choiceLines(f, k, false);
        IMMenuEntryFieldLine += IMChoiceLine;
        return IMPO_OK;
    }
    if (kind == Kind::kPushButtons) {
        IMButtonsLine = choiceLines(f, k, true);
        return IMPO_OK;
    }
    // With a menu bar, a field's choices become menu items. choiceLines returns nothing in that
    // case, so the same choices are not written twice.
    if (f.firstChoice != 0 && !IMMenuBarLine.empty()) return menuBarItems(f, k);

    const int len = f.length, n = f.lineWidth;
    // `e` is the length shown: dftLength if set, else the field's length. Fields of 65 or more
    // characters show at most 64, so length 100 without dftLength gives 64.
    int e = f.dftLength != 0 ? f.dftLength : len;
    if (len >= 65 && e > 64) e = 64;
    const int x = std::max(f.column * 12 + dx, 0), y = std::max(f.line * 20 - dy, 0);
    std::string& id = IMFieldID;
    std::string& mle = IMMLE;
    std::string& end = IMFieldEnd;
    std::string& text = IMFieldText;
    std::string& entry = IMFieldEntry;
    // These strings are shared and still hold the previous field's pieces. `mle` must be empty
    // here, because an empty value later selects the computed size.
    id.clear(), mle.clear(), end = "D D ", text.clear(), entry.clear();
    switch (kind) {
        case Kind::kSubfileEntry: id = "   P VODOVSubfileEntryField "; mle = "D D "; break;
        case Kind::kStatic: id = "   P VODOVStaticText "; break;
        case Kind::kMultiLine:
            id = "   P VODOVMultiLineEdit ";
            // Length 200 at line width 40 gives a width of 486 (40 * 12 + 6) and a height of 110
            // (5 * 20 + 10). The test for 0 also guards the division.
            mle = n != 0 ? "V " + std::to_string(n * 12 + 6) + " V " + std::to_string((len / n) * 20 + 10) + " "
                         : "D D ";
            end = "D D  V " + std::to_string(len);
            break;
        case Kind::kComboBox: id = "   P VODOVComboBox "; break;
        default: id = "   P VODOVEntryField "; break;
    }
    std::string& field = IMField;
    // Without a preset size the width is 12 per character, with 6 more for a single one: 1 gives
    // 18 and 10 gives 120. Static texts are 20 high, others 26.
    field = !mle.empty() ? mle
                         : "V " + std::to_string(e == 1 ? e * 12 + 6 : e * 12) + " V " +
                               (kind == Kind::kStatic ? "20" : "26") + " ";
    field += " V " + std::to_string(x) + " V " + std::to_string(y) + " " + commonPiece(f, k);
    // Hidden columns add no width. The first visible one sets the subfile's place, and the width
    // sums full lengths without the limit of 64.
    if (subfile && f.usage != HLX_QVDEDSPF_USAGE_HIDDEN) {
        IMSFLWIDTH += f.dftLength != 0 ? f.dftLength : len;
        if (!sflPlaced_) IMSFLROW = y, IMSFLCOL = x, sflPlaced_ = true;
    }
    switch (kind) {
        case Kind::kStatic: text = dataTypePiece(f, true, false); break;
        case Kind::kMultiLine: break;
        case Kind::kComboBox: text = valueListPiece(f); break;
        case Kind::kSubfileEntry:
            text = dataTypePiece(f, false, true);
            entry = validityPiece(f) + subfileColumnPiece(f);
            break;
        default:
            text = dataTypePiece(f, false, true);
            entry = validityPiece(f);
            break;
    }
    // The pieces are positional: kind, size and place, end, text, then entry. Each must come in
    // this order, even when empty.
    IMEntryField = id + field + end + text + entry + "\n";
    IMMenuEntryFieldLine += IMEntryField;
    return IMPO_OK;
}

// ---- choices -------------------------------------------------------------------

std::string WindowWriter::choiceLines(const Field& f, ByteView k, bool pushButtons) {
    std::string lines;
    // The first choice index 0 means the field has no choices.
    if (f.firstChoice == 0 || !IMMenuBarLine.empty()) return lines;
    int x = f.column * 12;
    for (std::size_t c = 0; c < f.choiceCount; ++c) {
        const ByteView item = kItem(k, f.firstChoice + c);
        const std::size_t itemLength = item.u16(0);
        std::string tail = "D " + colourPiece(f) + "D D D " + choiceText(item) + " \n";
        if (pushButtons) {
            // Push buttons do not use the field's own place but a running position. advanceButton
            // moves it on, so it must come after the coordinates are used.
            lines += "   P VODOVPushButton V 50 V 28 V " + IMButtonXcoord + " V " + IMButtonYcoord;
            advanceButton();
            lines += " D D " + protectedPiece(f) + displayedPiece(f) + tail;
            continue;
        }
        // An item of the fixed length gets 120. Otherwise the bytes past the first 14 count 12
        // each, so six of them give 72.
        const int width = itemLength == HLX_QVDEDSPF_CHOICE_FIXED ? 120 : (static_cast<int>(itemLength) - 14) * 12;
        lines += std::string((f.xfdp1 & 0x04) ? "   P VODOVCheckBox " : "   P VODOVRadioButton ") + "V " +
                 std::to_string(width) + " V 20  V " + std::to_string(x) + " V " + std::to_string(f.line * 20) +
                 " D D " + protectedPiece(f) + displayedPiece(f) + tail;
        // The next choice follows on the same line with a gap of 20: from x 24 and width 72 it
        // starts at 116.
        x += width + 20;
    }
    return lines;
}

// Writes one menu item per choice and nests its pull-down between the item's opening text and its
// closing "X". The bar's own end follows the last item.
int WindowWriter::menuBarItems(const Field& f, ByteView k) {
    IMMenuBarColor = colourPiece(f);
    for (std::size_t c = 0; c < f.choiceCount; ++c) {
        const ByteView item = kItem(k, f.firstChoice + c);
        IMMenuBarItem = "  W VODOVMenuItem D D D D D D V 1 V 1 V " + recName_ + " D D D D D D D " + choiceText(item) +
                        "D \n";
        IMMenuBarItemEnd = "  X \n";
        IMMenuEntryFieldLine += IMMenuBarItem;
        const std::string pullDown = convertHostName(item.bytes(HLX_QVDEDSPF_CHOICE_PULLDOWN, 10));
        // The pull-down's own requests leave the index of this record as it is.
        const int recordIndex = IMRecordIndex;
        // Saved with the index and put back before the result is checked, so both are restored
        // when getPullDown returns a failure too.
        const ByteView edit = edit_;
        const int code = getPullDown(pullDown);
        IMRecordIndex = recordIndex;
        edit_ = edit;
        if (code != IMPO_OK) return code;
        IMMenuEntryFieldLine += IMSubMenu + IMMenuBarItemEnd;
    }
    IMMenuEntryFieldLine += IMMenuBarLineEnd;
    return IMPO_OK;
}

// Leaves the finished submenu in IMSubMenu for menuBarItems to append.
int WindowWriter::getPullDown(const std::string& name) {
    std::vector<unsigned char> block;
    // This reply is not read here; the second fetch fills `block` again. A failure at this point
    // returns before the shared submenu texts are touched.
    int code = fetch(name, false, block);
    if (code != IMPO_OK) return code;
    IMSubMenuItem.clear();
    IMSubMenu = "   W VODOVSubmenu D D D D D D V 1 V 1 D ";
    // The colour used when no field of the pull-down has choices. Otherwise the last field with
    // choices decides it.
    IMSubMenuColor = "V 0 V 0000FF V 0 V E3FFFF ";
    IMSubMenu3 = "D D D V " + name + " D D D\n";
    IMSubMenuEnd = "   X \n";
    code = fetch(name, true, block);
    if (code != IMPO_OK) return code;
    // Taken only after the second fetch, since refilling the vector may move its bytes and leave
    // an older view dangling.
    const ByteView data(block.data(), block.size());
    const ByteView k = data.at32(HLX_LIST_HEADER_OFFSET);
    const std::size_t count = data.u16(HLX_QVDEDSPF_FIELDS_COUNT);
    const ByteView entries = data.at32(HLX_LIST_DATA_OFFSET);
    for (std::size_t i = 0; i < count; ++i) {
        const Field f =
            readField(entries.part(i * HLX_QVDEDSPF_FIELD_ENTRY_SIZE, HLX_QVDEDSPF_FIELD_ENTRY_SIZE), k);
        // Fields without choices add nothing to a submenu.
        if (f.firstChoice == 0) continue;
        IMSubMenuColor = colourPiece(f);
        for (std::size_t c = 0; c < f.choiceCount; ++c)
            IMSubMenuItem += "    W VODOVMenuItem D D D D D D V 1 V 1 D D D D D D D D " +
                            choiceText(kItem(k, f.firstChoice + c)) +
                            ((f.xfdp1 & 0x04) ? "V 1 \n    X\n" : "D \n    X\n");
    }
    // Put together last, because the colour and the items are known only after the loop.
    IMSubMenu += IMSubMenuColor + IMSubMenu3 + IMSubMenuItem + IMSubMenuEnd;
    return IMPO_OK;
}

}  // namespace hlx::impo
