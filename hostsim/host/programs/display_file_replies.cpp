/*
 * Turns a display file held in memory into the byte layouts of four tool replies. Each public
 * function starts a ToolReply, fills a user area or sections through HostArea at fixed offsets,
 * and hands over a list of entries of one size. The helpers above them build the variable parts:
 * key masks, information, text and choice items, and edit tables. Nothing is kept between calls,
 * so a reply depends only on the arguments. Within recordFieldsReply the order matters: a field's
 * items must be in block K before the entry that refers to them by index is made.
 */
#include "display_file_replies.h"

#include "hlx/tool_display_replies.h"
#include "host_text.h"
#include "system_api.h"

namespace halixsim {

namespace {

// Stands for "no decimals" when a field's decimals are negative. It goes out as one byte in the
// information item and as a two-byte 255 in the field entry.
constexpr std::uint8_t kCharacterDecimals = 255;

using KeyMask = std::array<std::uint8_t, 3>;

// Keys 1-24 in the record order (byte 0 bit 0x80 = key 1) or, `reversed`,
// in the file head's order (byte 0 bit 0x80 = key 24).
void setKey(KeyMask& mask, int key, bool reversed) {
    // Key 10 in record order gives index 9, so byte 1 bit 0x40; reversed it gives index 14, so
    // byte 1 bit 0x02. The key must be 1-24: 25 would reach a fourth byte or shift by a negative
    // count.
    int index = reversed ? 24 - key : key - 1;
    mask[static_cast<std::size_t>(index / 8)] |= static_cast<std::uint8_t>(0x80 >> (index % 8));
}

// Guards every setKey call, because the key lists may also hold codes such as print and help that
// have no bit in a mask.
bool isFunctionKey(const DisplayKey& key) { return key.code >= 1 && key.code <= 24; }

// An optioned key with the wanted code is passed over and the search goes on, so a plain one later
// in the list still counts. An empty list gives false.
bool hasPlainKey(const std::vector<DisplayKey>& keys, int code) {
    for (const auto& key : keys)
        if (key.code == code && !key.optioned) return true;
    return false;
}

Bytes maskBytes(const KeyMask& mask) { return Bytes(mask.begin(), mask.end()); }

// First section of both the record list and the file information. The record count comes from the
// same vector as the list entries, so the two agree.
Bytes descriptionSection(const DisplayFile& file) {
    HostArea a(HLX_QVDEDSPF_DESC_LENGTH, file.ccsid);
    a.text(HLX_QVDEDSPF_DESC_FILE, file.name, 10).text(HLX_QVDEDSPF_DESC_LIBRARY, file.library, 10);
    a.text(HLX_QVDEDSPF_DESC_TEXT, file.text, 50);
    a.u16(HLX_QVDEDSPF_DESC_RECORD_COUNT, static_cast<std::uint16_t>(file.records.size()));
    a.u16(HLX_QVDEDSPF_DESC_CCSID, file.ccsid);
    return a.take();
}

// ---- field information block K ------------------------------------------

std::uint8_t byteOf(const std::string& character, std::uint16_t ccsid) { return toHostField(character, 1, ccsid)[0]; }

// The length word counts the data without itself: 5 bytes of data make a 7-byte item whose word
// says 5. A reader of K steps over items by this rule.
Bytes item(const Bytes& data) {
    ByteWriter w;
    w.u16(static_cast<std::uint16_t>(data.size())).bytes(data);
    return w.take();
}

// Values are stored end to end without separators, each at the field's own length, so a reader
// finds value i at i times that length. Two values for a field of length 3 give count 2, value
// length 3 and text length 6.
Bytes validityData(const DisplayField& f, std::uint16_t ccsid) {
    Bytes text;
    for (const auto& value : f.values) {
        Bytes one = toHostField(value, static_cast<std::size_t>(f.length), ccsid);
        text.insert(text.end(), one.begin(), one.end());
    }
    HostArea a(HLX_QVDEDSPF_VAL_TEXT + text.size(), ccsid, 0x00);
    // This length covers the whole block including the length word itself, unlike the items of K,
    // whose word leaves its own two bytes out.
    a.u16(HLX_QVDEDSPF_VAL_LENGTH, static_cast<std::uint16_t>(a.size()));
    a.u8(HLX_QVDEDSPF_VAL_CHECK, static_cast<std::uint8_t>(f.checkKind)).u8(HLX_QVDEDSPF_VAL_RELATION, static_cast<std::uint8_t>(f.relation));
    a.u16(HLX_QVDEDSPF_VAL_COUNT, static_cast<std::uint16_t>(f.values.size()));
    a.u8(HLX_QVDEDSPF_VAL_TEXT_KIND, HLX_QVDEDSPF_TEXT_SINGLE);
    a.u16(HLX_QVDEDSPF_VAL_VALUE_LENGTH, static_cast<std::uint16_t>(f.length));
    a.u16(HLX_QVDEDSPF_VAL_TEXT_LENGTH, static_cast<std::uint16_t>(text.size())).raw(HLX_QVDEDSPF_VAL_TEXT, text);
    return a.take();
}

// "#" and "$" data: one part of `kind` with its text.
Bytes onePart(std::uint8_t kind, std::uint8_t code, std::uint8_t fill, const Bytes& text) {
    ByteWriter w;
    // ByteWriter appends, so the order of the calls below is the layout: two words (4 bytes), then
    // four single bytes and the text length (6 bytes), then the text. The two constants must add
    // up to those 10 bytes for the length to be true.
    std::size_t length = HLX_QVDEDSPF_PARTS_FIRST + HLX_QVDEDSPF_PART_HEAD + text.size();
    w.u16(static_cast<std::uint16_t>(length)).u16(1);
    w.u8(kind).u8(HLX_QVDEDSPF_TEXT_SINGLE).u8(code).u8(fill).u16(static_cast<std::uint16_t>(text.size())).bytes(text);
    return w.take();
}

Bytes editData(const DisplayEdit& edit, std::uint16_t ccsid) {
    // A blank code marks an edit word: its mask travels as the part's text and the fill is not
    // looked at. An edit code sends only its host byte and the fill, with no text; its masks go
    // out in editSection instead.
    if (edit.code == ' ') return onePart(HLX_QVDEDSPF_EDIT_WORD_PART, 0x40, HLX_QVDEDSPF_FILL_NONE, toHost(edit.mask, ccsid));
    std::uint8_t fill = edit.fill == '*' ? HLX_QVDEDSPF_FILL_ASTERISK : edit.fill == '$' ? HLX_QVDEDSPF_FILL_DOLLAR : HLX_QVDEDSPF_FILL_NONE;
    return onePart(HLX_QVDEDSPF_EDIT_CODE_PART, byteOf(std::string(1, edit.code), ccsid), fill, {});
}

// The information item (with its length word): fixed part, P, Q, D and the
// keyword data D points to.
Bytes informationItem(const DisplayField& f, int number, std::uint16_t ccsid) {
    // Constants and fields have fixed parts of their own, and they also keep the offset of P in
    // different places, so both choices must follow isConstant together.
    std::size_t fixed = f.isConstant() ? HLX_QVDEDSPF_INFO_CONSTANT_FIXED : HLX_QVDEDSPF_INFO_FIELD_FIXED;
    // All offsets count from the start of the item, its length word included. P, Q and D follow
    // one another without gaps.
    std::size_t p = fixed, q = p + HLX_QVDEDSPF_P_LENGTH, d = q + HLX_QVDEDSPF_Q_LENGTH;
    // Keyword data is built before the area, since its number and sizes decide how large the
    // directory and the whole item become.
    std::vector<std::pair<std::uint8_t, Bytes>> keywords;
    if (f.checkKind != 0) keywords.emplace_back(HLX_QVDEDSPF_CODE_VALIDITY, validityData(f, ccsid));
    if (f.defaultValue)
        keywords.emplace_back(HLX_QVDEDSPF_CODE_DEFAULT, onePart(HLX_QVDEDSPF_DFT_LITERAL, 0, 0, toHost(*f.defaultValue, ccsid)));
    if (f.edit) keywords.emplace_back(HLX_QVDEDSPF_CODE_EDIT, editData(*f.edit, ccsid));
    // Without keywords there is no D at all: the directory takes no bytes and P carries 0 as the
    // offset of D, which a reader must take as absent.
    std::size_t directory = keywords.empty() ? 0 : HLX_QVDEDSPF_D_FIRST + HLX_QVDEDSPF_D_ENTRY_SIZE * keywords.size();
    std::size_t total = d + directory;
    for (const auto& keyword : keywords) total += keyword.second.size();

    HostArea a(total, ccsid, 0x00);
    // The length word leaves itself out: an item of 60 bytes in all says 58. recordFieldsReply
    // joins items directly, so a wrong value here would throw off every item after this one.
    a.u16(0, static_cast<std::uint16_t>(total - 2)).u16(HLX_QVDEDSPF_INFO_FIELD_NUMBER, static_cast<std::uint16_t>(number));
    a.u8(HLX_QVDEDSPF_INFO_USAGE, static_cast<std::uint8_t>(f.usage));
    a.u8(HLX_QVDEDSPF_INFO_SYSTEM_1, f.system1).u8(HLX_QVDEDSPF_INFO_SYSTEM_2, f.system2);
    a.u16(HLX_QVDEDSPF_INFO_LENGTH, static_cast<std::uint16_t>(f.length));
    a.u16(f.isConstant() ? HLX_QVDEDSPF_INFO_CONSTANT_P : HLX_QVDEDSPF_INFO_FIELD_P, static_cast<std::uint16_t>(p));
    a.u8(HLX_QVDEDSPF_INFO_DECIMALS, f.decimals < 0 ? kCharacterDecimals : static_cast<std::uint8_t>(f.decimals));
    a.u8(HLX_QVDEDSPF_INFO_KEYBOARD, static_cast<std::uint8_t>(f.keyboard));

    a.u16(p, HLX_QVDEDSPF_P_LENGTH);
    a.u8(p + HLX_QVDEDSPF_P_FLGS, f.notDisplayed ? HLX_QVDEDSPF_FLGS_NOT_DISPLAYED : 0);
    a.u8(p + HLX_QVDEDSPF_P_FFSA, f.high ? HLX_QVDEDSPF_FFSA_HIGH : 0);
    a.u16(p + HLX_QVDEDSPF_P_Q, static_cast<std::uint16_t>(q)).u16(p + HLX_QVDEDSPF_P_D, static_cast<std::uint16_t>(directory ? d : 0));
    // The bypass flag is given only to fields that accept input. A protected output field has 0
    // here, though its field entry still carries the protect mark.
    bool input = f.usage == HLX_QVDEDSPF_USAGE_INPUT || f.usage == HLX_QVDEDSPF_USAGE_BOTH;
    a.u8(p + HLX_QVDEDSPF_P_WFW, input && f.protect ? HLX_QVDEDSPF_WFW_BYPASS : 0);

    // The first match wins, so check boxes or radio buttons hide a line width, and a continued
    // field shows as such only without them. Push buttons are reported in the second byte and
    // leave this one to the line width.
    std::uint8_t xfdp1 = f.choiceKind == ChoiceKind::kCheckBoxes     ? HLX_QVDEDSPF_XFDP1_CHECK_BOXES
                         : f.choiceKind == ChoiceKind::kRadioButtons ? HLX_QVDEDSPF_XFDP1_RADIO_BUTTONS
                         : f.lineWidth > 0                           ? HLX_QVDEDSPF_XFDP1_CONTINUED
                                                                     : 0;
    a.u16(q, HLX_QVDEDSPF_Q_LENGTH).u8(q + HLX_QVDEDSPF_Q_XFDP1, xfdp1);
    a.u8(q + HLX_QVDEDSPF_Q_XFDP2, f.choiceKind == ChoiceKind::kPushButtons ? HLX_QVDEDSPF_XFDP2_PUSH_BUTTONS : 0);

    if (directory) {
        a.u16(d, static_cast<std::uint16_t>(directory)).u16(d + HLX_QVDEDSPF_D_COUNT, static_cast<std::uint16_t>(keywords.size()));
        // Two cursors run side by side: `entry` through the directory, `data` through the keyword
        // bytes right behind it. If the first keyword has 20 bytes, the second entry points 20
        // bytes further on. Both must follow the order of `keywords`, whose sizes were added to
        // the total.
        std::size_t entry = d + HLX_QVDEDSPF_D_FIRST, data = d + directory;
        for (const auto& [code, bytes] : keywords) {
            a.u8(entry, code).u16(entry + 1, static_cast<std::uint16_t>(data)).raw(data, bytes);
            entry += HLX_QVDEDSPF_D_ENTRY_SIZE;
            data += bytes.size();
        }
    }
    return a.take();
}

// The text has no length of its own; it runs to the end of the item, so its size follows from the
// item's length word. Choice numbers start at 1.
Bytes choiceItem(const DisplayChoice& choice, int number, std::uint16_t ccsid) {
    Bytes text = toHost(choice.text, ccsid);
    HostArea a(HLX_QVDEDSPF_CHOICE_TEXT + text.size(), ccsid, 0x00);
    a.u16(0, static_cast<std::uint16_t>(a.size() - 2));
    a.u16(HLX_QVDEDSPF_CHOICE_MNEMONIC, static_cast<std::uint16_t>(choice.mnemonic));
    a.u16(HLX_QVDEDSPF_CHOICE_NUMBER, static_cast<std::uint16_t>(number));
    a.text(HLX_QVDEDSPF_CHOICE_PULLDOWN, choice.pulldown, 10).raw(HLX_QVDEDSPF_CHOICE_TEXT, text);
    return a.take();
}

// ---- field entries ---------------------------------------------------------

struct Indices {
    // Positions of items in K, counted from 0 over all fields of the record. Since 0 is also a
    // real item, a reader must go by the has-text word and the choice count, not by the index, to
    // know whether there is anything to look up.
    std::size_t info = 0, text = 0, firstChoice = 0;
};

// Fixed-size entry for one field. `at` must already hold the indices of this field's items, as
// they are copied here without a check.
Bytes fieldEntry(const DisplayField& f, int number, const Indices& at, const DisplayRecord& record, std::uint16_t ccsid) {
    HostArea a(HLX_QVDEDSPF_FIELD_ENTRY_SIZE, ccsid, 0x00);
    a.u16(HLX_QVDEDSPF_FIELD_NUMBER, static_cast<std::uint16_t>(number));
    a.u16(HLX_QVDEDSPF_FIELD_INFO_ITEM, static_cast<std::uint16_t>(at.info));
    bool textItem = f.isConstant() && (!f.text.empty() || !f.dbcsText.empty());
    a.u16(HLX_QVDEDSPF_FIELD_HAS_TEXT, textItem ? 1 : 0).u16(HLX_QVDEDSPF_FIELD_TEXT_ITEM, static_cast<std::uint16_t>(textItem ? at.text : 0));
    a.u16(HLX_QVDEDSPF_FIELD_CHOICE_COUNT, static_cast<std::uint16_t>(f.choices.size()));
    a.u16(HLX_QVDEDSPF_FIELD_FIRST_CHOICE, static_cast<std::uint16_t>(at.firstChoice));
    a.u16(HLX_QVDEDSPF_FIELD_LINE_WIDTH, static_cast<std::uint16_t>(f.lineWidth));
    a.u16(HLX_QVDEDSPF_FIELD_LENGTH, static_cast<std::uint16_t>(f.length));
    a.u16(HLX_QVDEDSPF_FIELD_DECIMALS, f.decimals < 0 ? kCharacterDecimals : static_cast<std::uint16_t>(f.decimals));
    // Constants go out under the name "*", so the field number is what tells them apart.
    a.text(HLX_QVDEDSPF_FIELD_NAME, f.isConstant() ? "*" : f.name, 10);
    // The attribute position is the column before the first character; for
    // column 1, the last column of the line before.
    int line = f.line, column = f.line == 0 ? 0 : f.column - 1;  // a hidden field has no place
    if (f.line != 0 && column == 0) {
        --line;
        column = record.wide ? 132 : 80;
    }
    a.u8(HLX_QVDEDSPF_FIELD_LINE, static_cast<std::uint8_t>(line)).u8(HLX_QVDEDSPF_FIELD_COLUMN, static_cast<std::uint8_t>(column));
    a.u8(HLX_QVDEDSPF_FIELD_COLOUR, f.colour).u8(HLX_QVDEDSPF_FIELD_DISPLAY, f.display);
    // In a menu bar record the same colour and display attributes are given a second time for the
    // bar; in other records those bytes stay zero.
    if (record.type == HLX_QVDEDSPF_TYPE_MENU_BAR)
        a.u8(HLX_QVDEDSPF_FIELD_BAR_COLOUR, f.colour).u8(HLX_QVDEDSPF_FIELD_BAR_DISPLAY, f.display);
    a.u8(HLX_QVDEDSPF_FIELD_CONDITIONED, f.conditioned ? 1 : 0).u8(HLX_QVDEDSPF_FIELD_PROTECT, f.protect ? HLX_QVDEDSPF_PROTECTED : 0);
    a.u8(HLX_QVDEDSPF_FIELD_TEXT_KIND, f.dbcsText.empty() ? HLX_QVDEDSPF_TEXT_SINGLE : HLX_QVDEDSPF_TEXT_PURE_DBCS);
    a.u8(HLX_QVDEDSPF_FIELD_XFDP4, f.noValueList ? HLX_QVDEDSPF_XFDP4_NO_LIST : 0).u8(HLX_QVDEDSPF_FIELD_CHECK, f.check);
    a.u8(HLX_QVDEDSPF_FIELD_VALUES_KIND, HLX_QVDEDSPF_TEXT_SINGLE);
    return a.take();
}

// ---- edit section ------------------------------------------------------------

Bytes editSection(const DisplayRecord& record, int index, bool editLevel, std::uint16_t ccsid) {
    // Pointers into record.fields, in field order; the record must stay unchanged while they are
    // in use. At the base level the list stays empty, which gives the same reply as a record
    // without edited fields.
    std::vector<const DisplayField*> edited;
    if (editLevel)
        for (const auto& f : record.fields)
            if (f.edit) edited.push_back(&f);
    if (edited.empty()) return Bytes(HLX_QVDEDSPF_EDIT_TABLES, 0x00);  // no record tables
    // The layout is header, one record table, one entry per edited field, then all texts. Table
    // and entries hold offsets from the start of the section.
    std::size_t entries = HLX_QVDEDSPF_EDIT_TABLES + HLX_QVDEDSPF_EDIT_TABLE_SIZE;
    std::size_t textsAt = entries + HLX_QVDEDSPF_EDIT_ENTRY_SIZE * edited.size();
    std::vector<Bytes> texts;
    std::size_t total = textsAt;
    // The texts vary in length, so they are converted first and the area is sized from them. An
    // edit code with a mask of 6 bytes and a negative mask of 7 takes (2 + 6) + (2 + 7) = 17
    // bytes.
    for (const auto* f : edited) {
        ByteWriter w;
        for (const auto* text : {&f->edit->mask, &f->edit->negative}) {
            // An empty mask is left out altogether; it does not leave a zero length word behind.
            if (text->empty()) continue;
            Bytes bytes = toHost(*text, ccsid);
            w.u16(static_cast<std::uint16_t>(bytes.size())).bytes(bytes);
        }
        texts.push_back(w.take());
        total += texts.back().size();
    }
    HostArea a(total, ccsid, 0x00);
    a.u16(HLX_QVDEDSPF_EDIT_TABLE_COUNT, 1);
    std::size_t table = HLX_QVDEDSPF_EDIT_TABLES;
    a.u16(table + HLX_QVDEDSPF_EDIT_TABLE_RECORD, static_cast<std::uint16_t>(index));
    a.u16(table + HLX_QVDEDSPF_EDIT_TABLE_FIELDS, static_cast<std::uint16_t>(edited.size()));
    a.u32(table + HLX_QVDEDSPF_EDIT_TABLE_OFFSET, static_cast<std::uint32_t>(entries));
    // texts[i] belongs to edited[i], so the offset may simply advance by each text's size;
    // reordering one of the two vectors would pair fields with the wrong masks.
    std::size_t textAt = textsAt;
    for (std::size_t i = 0; i < edited.size(); ++i) {
        const DisplayEdit& edit = *edited[i]->edit;
        std::size_t e = entries + i * HLX_QVDEDSPF_EDIT_ENTRY_SIZE;
        bool word = edit.code == ' ';
        a.text(e + HLX_QVDEDSPF_EDIT_NAME, edited[i]->name, 10);
        a.u8(e + HLX_QVDEDSPF_EDIT_KIND, word ? HLX_QVDEDSPF_EDIT_KIND_WORD : HLX_QVDEDSPF_EDIT_KIND_CODE);
        a.u16(e + HLX_QVDEDSPF_EDIT_TEXT_COUNT, static_cast<std::uint16_t>(word || edit.negative.empty() ? 1 : 2));
        a.u32(e + HLX_QVDEDSPF_EDIT_TEXT_OFFSET, static_cast<std::uint32_t>(textAt));
        a.u16(e + HLX_QVDEDSPF_EDIT_TEXTS_LENGTH, static_cast<std::uint16_t>(texts[i].size()));
        a.raw(textAt, texts[i]);
        textAt += texts[i].size();
    }
    return a.take();
}

}  // namespace

// Entries keep the order of file.records, and a file without records gives an empty list. The
// program both stores this reply in its work space and returns it.
ToolReply recordListReply(const DisplayFile& file) {
    ToolReply reply(HLX_TOOL_QVDEDSPF, HLX_QVDEDSPF_FORMAT_LIST, file.ccsid);
    reply.countEntriesAt(HLX_QVDEDSPF_LIST_COUNT);
    reply.setFirstSection(descriptionSection(file));
    std::vector<Bytes> entries;
    for (const auto& record : file.records) {
        HostArea a(HLX_QVDEDSPF_LIST_ENTRY_SIZE, file.ccsid);
        a.text(HLX_QVDEDSPF_LIST_NAME, record.name, 10).text(HLX_QVDEDSPF_LIST_TYPE, std::string(1, record.type), 1);
        entries.push_back(a.take());
    }
    reply.setEntries(HLX_QVDEDSPF_LIST_ENTRY_SIZE, std::move(entries));
    return reply;
}

ToolReply fileInformationReply(const DisplayFile& file) {
    // Two pairs of masks with different scope and bit order: the head's pair is reversed and
    // gathers the keys of the file and of its records, the keyword section's pair holds file keys
    // only. File attention key 3 sets byte 2 bit 0x04 in the head and byte 0 bit 0x20 in the
    // keywords. They must start at zero because setKey only adds bits. Optioned keys count here,
    // unlike in recordReply.
    KeyMask attention{}, function{}, fileAttention{}, fileFunction{};
    for (const auto& key : file.keys) {
        if (!isFunctionKey(key)) continue;
        setKey(key.attention ? attention : function, key.code, true);
        setKey(key.attention ? fileAttention : fileFunction, key.code, false);
    }
    for (const auto& record : file.records)
        for (const auto& key : record.keys)
            if (isFunctionKey(key)) setKey(key.attention ? attention : function, key.code, true);
    // Either the file's own print setting or a plain print key turns this on. It is shown in both
    // the head and the keyword flags; print keys of single records do not count.
    bool print = file.print || hasPlainKey(file.keys, HLX_QVDEDSPF_KEY_PRINT);

    ToolReply reply(HLX_TOOL_QVDEDSPF, HLX_QVDEDSPF_FORMAT_FILE, file.ccsid);
    HostArea head(HLX_QVDEDSPF_HEAD_LENGTH, file.ccsid, 0x00);
    head.u16(HLX_QVDEDSPF_HEAD_RECORD_COUNT, static_cast<std::uint16_t>(file.records.size()));
    head.u16(HLX_QVDEDSPF_HEAD_CCSID, file.ccsid);
    head.u8(HLX_QVDEDSPF_HEAD_FLAGS, print ? HLX_QVDEDSPF_HEAD_PRINT : 0);
    head.u8(HLX_QVDEDSPF_HEAD_PRINT_FLAGS, file.printFile.empty() ? 0 : HLX_QVDEDSPF_HEAD_PRINT_FILE);
    head.u16(HLX_QVDEDSPF_HEAD_LINES, static_cast<std::uint16_t>(file.lines));
    head.u16(HLX_QVDEDSPF_HEAD_COLUMNS, static_cast<std::uint16_t>(file.columns));
    head.raw(HLX_QVDEDSPF_HEAD_CA_MASK, maskBytes(attention)).raw(HLX_QVDEDSPF_HEAD_CF_MASK, maskBytes(function));
    head.text(HLX_QVDEDSPF_HEAD_FILE, file.name, 10).text(HLX_QVDEDSPF_HEAD_LIBRARY, file.library, 10);
    reply.userArea() = head.take();
    reply.setFirstSection(descriptionSection(file));

    HostArea keywords(HLX_QVDEDSPF_KEYWORDS_LENGTH, file.ccsid, 0x00);
    keywords.u16(HLX_QVDEDSPF_KW_LINES, static_cast<std::uint16_t>(file.lines));
    keywords.u16(HLX_QVDEDSPF_KW_COLUMNS, static_cast<std::uint16_t>(file.columns));
    keywords.u16(HLX_QVDEDSPF_KW_LINES_2, static_cast<std::uint16_t>(file.lines2));
    keywords.u16(HLX_QVDEDSPF_KW_COLUMNS_2, static_cast<std::uint16_t>(file.columns2));
    std::uint8_t flags = (file.indara ? HLX_QVDEDSPF_KW_INDARA : 0) | (print ? HLX_QVDEDSPF_KW_PRINT : 0) |
                         (file.help ? HLX_QVDEDSPF_KW_HELP : 0) | (file.errsfl ? HLX_QVDEDSPF_KW_ERRSFL : 0);
    keywords.u8(HLX_QVDEDSPF_KW_FLAGS, flags);
    keywords.raw(HLX_QVDEDSPF_KW_CA_MASK, maskBytes(fileAttention)).raw(HLX_QVDEDSPF_KW_CF_MASK, maskBytes(fileFunction));
    keywords.text(HLX_QVDEDSPF_KW_PRINT_FILE, file.printFile, 10).text(HLX_QVDEDSPF_KW_PRINT_LIBRARY, file.printLibrary, 10);
    // The keyword block is sent as a list with exactly one entry.
    reply.setEntries(HLX_QVDEDSPF_KEYWORDS_LENGTH, {keywords.take()});
    return reply;
}

ToolReply recordReply(const DisplayFile& file, const DisplayRecord& record) {
    // Keys in force for the record whatever the indicators: file and record keys together,
    // attention and function keys in one mask. Optioned keys are left out here, and those of the
    // record show up only in the key items at the end.
    KeyMask mask{};
    for (const auto* keys : {&file.keys, &record.keys})
        for (const auto& key : *keys)
            if (isFunctionKey(key) && !key.optioned) setKey(mask, key.code, false);
    const auto& window = record.window;
    // Three cases follow from this: no window, a window the record defines itself, or a window
    // that belongs to another record.
    bool ownWindow = window && window->own;
    // True only when the title is a literal. It also guards the access to window->title further
    // down; a title taken from a field is reported by a flag without text.
    bool titleText = ownWindow && window->title && !window->titleFromField;
    // Print is reported separately for the file and for the record's own key, whereas help from
    // either source ends up in a single flag.
    bool filePrint = file.print || hasPlainKey(file.keys, HLX_QVDEDSPF_KEY_PRINT);
    bool help = file.help || hasPlainKey(file.keys, HLX_QVDEDSPF_KEY_HELP) || hasPlainKey(record.keys, HLX_QVDEDSPF_KEY_HELP);

    ToolReply reply(HLX_TOOL_QVDEDSPF, HLX_QVDEDSPF_FORMAT_RECORD, file.ccsid);
    HostArea user(HLX_LIST_USER_AREA_LENGTH, file.ccsid, 0x00);
    user.u16(HLX_QVDEDSPF_REC_FIELD_COUNT, static_cast<std::uint16_t>(record.fields.size()));
    user.u16(HLX_QVDEDSPF_REC_KEY_COUNT, static_cast<std::uint16_t>(record.keys.size()));
    user.u16(HLX_QVDEDSPF_REC_INDEX, static_cast<std::uint16_t>(file.recordIndex(record.name)));
    std::uint8_t flags = (record.wide ? HLX_QVDEDSPF_REC_WIDE : 0) | (titleText ? HLX_QVDEDSPF_REC_TITLE : 0) |
                         (ownWindow ? HLX_QVDEDSPF_REC_OWN_WINDOW : 0) |
                         (hasPlainKey(record.keys, HLX_QVDEDSPF_KEY_PRINT) ? HLX_QVDEDSPF_REC_PRINT : 0);
    user.u8(HLX_QVDEDSPF_REC_FLAGS, flags).text(HLX_QVDEDSPF_REC_TYPE, std::string(1, record.type), 1);
    user.raw(HLX_QVDEDSPF_REC_KEY_MASK, maskBytes(mask));
    user.u8(HLX_QVDEDSPF_REC_KEY_FLAGS, (help ? HLX_QVDEDSPF_REC_HELP : 0) | (filePrint ? HLX_QVDEDSPF_REC_FILE_PRINT : 0));
    user.u8(HLX_QVDEDSPF_REC_WINDOW_FLAGS, window ? HLX_QVDEDSPF_REC_IN_WINDOW : 0);
    user.text(HLX_QVDEDSPF_REC_NAME, record.name, 10);
    reply.userArea() = user.take();

    HostArea r(HLX_QVDEDSPF_R_LENGTH, file.ccsid, 0x00);
    if (ownWindow) {
        r.u8(HLX_QVDEDSPF_R_TITLE_FLAGS, window->titleFromField ? HLX_QVDEDSPF_R_TITLE_FROM_FIELD : 0);
        if (titleText) {
            Bytes title = toHost(*window->title, file.ccsid);
            r.u16(HLX_QVDEDSPF_R_TITLE_LENGTH, static_cast<std::uint16_t>(title.size())).raw(HLX_QVDEDSPF_R_TITLE, title);
        }
        std::uint8_t windowFlags = HLX_QVDEDSPF_R_DEFINES_WINDOW | (window->positionGiven ? HLX_QVDEDSPF_R_POSITION_GIVEN : 0) |
                                   (window->positionByField ? HLX_QVDEDSPF_R_POSITION_BY_FIELD : 0);
        r.u8(HLX_QVDEDSPF_R_WINDOW_FLAGS, windowFlags);
        r.u16(HLX_QVDEDSPF_R_WINDOW_LINE, static_cast<std::uint16_t>(window->line));
        r.u16(HLX_QVDEDSPF_R_WINDOW_COLUMN, static_cast<std::uint16_t>(window->column));
        r.u16(HLX_QVDEDSPF_R_WINDOW_LINES, static_cast<std::uint16_t>(window->lines));
        r.u16(HLX_QVDEDSPF_R_WINDOW_COLUMNS, static_cast<std::uint16_t>(window->columns));
    } else if (window) {
        // For another record's window only that record's name is given; position and size stay
        // zero, so a reader must look them up under that name.
        r.text(HLX_QVDEDSPF_R_WINDOW_RECORD, window->record, 10);
    }
    r.u16(HLX_QVDEDSPF_R_SUBFILE_PAGE, static_cast<std::uint16_t>(record.subfilePage));
    r.u16(HLX_QVDEDSPF_R_SUBFILE_SIZE, static_cast<std::uint16_t>(record.subfileSize));
    reply.setSecondSection(r.take());

    // Two bytes per key, the option mark and the code, for the record's own keys alone. Codes
    // outside 1-24 are listed as well, so the number of items matches the key count in the user
    // area rather than the bits in the mask.
    std::vector<Bytes> items;
    for (const auto& key : record.keys)
        items.push_back({static_cast<std::uint8_t>(key.optioned ? HLX_QVDEDSPF_KEY_OPTIONED : HLX_QVDEDSPF_KEY_PLAIN),
                         static_cast<std::uint8_t>(key.code)});
    reply.setEntries(HLX_QVDEDSPF_KEY_ITEM_SIZE, std::move(items));
    return reply;
}

// `editLevel` affects two things that belong together: the level announced in the reply and
// whether the first section may contain an edit table. Block K and the field entries are the same
// at both levels.
ToolReply recordFieldsReply(const DisplayFile& file, const DisplayRecord& record, bool editLevel) {
    int index = file.recordIndex(record.name);
    ToolReply reply(HLX_TOOL_QVDEDSPF, HLX_QVDEDSPF_FORMAT_FIELDS, file.ccsid);
    if (editLevel) reply.setLevel(HLX_QVDEDSPF_EDIT_LEVEL);
    HostArea user(HLX_LIST_USER_AREA_LENGTH, file.ccsid, 0x00);
    user.u16(HLX_QVDEDSPF_FIELDS_COUNT, static_cast<std::uint16_t>(record.fields.size()));
    user.u16(HLX_QVDEDSPF_FIELDS_INDEX, static_cast<std::uint16_t>(index));
    // The name stands at the same offset as in recordReply's user area.
    user.text(HLX_QVDEDSPF_REC_NAME, record.name, 10);
    reply.userArea() = user.take();
    reply.setFirstSection(editSection(record, index, editLevel, file.ccsid));

    Bytes k;
    std::size_t items = 0;
    std::vector<Bytes> entries;
    // Appends one item to K and returns its index, the count before it was added. Only indices are
    // stored, not offsets, so a reader walks K from the start, moving on by each length word plus
    // 2.
    auto add = [&](const Bytes& one) {
        k.insert(k.end(), one.begin(), one.end());
        return items++;
    };
    // The order of the items is information, text, choices. If field 1 is a constant with text and
    // field 2 has two choices and no text, field 1 gets items 0 and 1, field 2 gets information
    // item 2 and choices 3 and 4, with 3 as its first choice.
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const DisplayField& f = record.fields[i];
        int number = static_cast<int>(i + 1);
        Indices at;
        at.info = add(informationItem(f, number, file.ccsid));
        // DBCS text takes precedence over the ordinary text and goes in as it is, without the
        // conversion the other needs.
        if (!f.dbcsText.empty()) at.text = add(item(f.dbcsText));
        else if (f.isConstant() && !f.text.empty()) at.text = add(item(toHost(f.text, file.ccsid)));
        for (std::size_t c = 0; c < f.choices.size(); ++c) {
            std::size_t one = add(choiceItem(f.choices[c], static_cast<int>(c + 1), file.ccsid));
            // One index is enough, because a field's choices stand next to each other in K and the
            // entry carries their count.
            if (c == 0) at.firstChoice = one;
        }
        entries.push_back(fieldEntry(f, number, at, record, file.ccsid));
    }
    // K is moved out here, so `add` must not be called after this point.
    reply.setSecondSection(std::move(k));
    reply.setEntries(HLX_QVDEDSPF_FIELD_ENTRY_SIZE, std::move(entries));
    return reply;
}

}  // namespace halixsim
