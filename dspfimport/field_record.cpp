/*
 * Decodes a screen field from its fixed entry and its variable-length information item into a
 * Field, from which the field line is then written. readField locates the item by walking block K
 * and hands both to fieldOf, which takes name, size and place from the entry and lets readInfo
 * follow the offsets inside the item. Keyword lookups later go through the directory view kept in
 * the Field. The data type and default length are not filled in by this path; fieldDataType
 * computes them separately.
 */
#include "field_record.h"

#include "hlx/tool_display_replies.h"
#include "hlx4impo.h"
#include "host_texts.h"

namespace hlx::impo {

// The bypass bit can only count for input-capable fields, since readInfo leaves wfw at 0 for the
// others.
bool Field::isProtected() const {
    return entry.u8(HLX_QVDEDSPF_FIELD_PROTECT) == HLX_QVDEDSPF_PROTECTED || (wfw & HLX_QVDEDSPF_WFW_BYPASS);
}

bool Field::isInput() const { return usage == HLX_QVDEDSPF_USAGE_INPUT || usage == HLX_QVDEDSPF_USAGE_BOTH; }

// Items have no index, so each call walks from the start of K. A length word does not count
// itself: after items of length 5 and 3, item 1 starts at 7 and item 2 at 12.
ByteView kItem(ByteView k, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < index; ++i) at += 2 + k.u16(at);
    return k.part(at, 2 + std::size_t{k.u16(at)});
}

void readInfo(Field& f, ByteView info) {
    f.info = info;
    f.usage = f.info.u8(HLX_QVDEDSPF_INFO_USAGE);
    f.system1 = f.info.u8(HLX_QVDEDSPF_INFO_SYSTEM_1);
    f.system2 = f.info.u8(HLX_QVDEDSPF_INFO_SYSTEM_2);
    f.decimals = f.info.u8(HLX_QVDEDSPF_INFO_DECIMALS);
    f.keyboard = f.info.u8(HLX_QVDEDSPF_INFO_KEYBOARD);
    // Usage must be set before this line, as it selects which offset word applies and whether wfw
    // is read. The offsets of P, Q and D all count from the start of the item.
    const ByteView p = f.info.from(f.info.u16(f.usage == HLX_QVDEDSPF_USAGE_CONSTANT ? HLX_QVDEDSPF_INFO_CONSTANT_P
                                                                                     : HLX_QVDEDSPF_INFO_FIELD_P));
    f.flgs = p.u8(HLX_QVDEDSPF_P_FLGS);
    f.ffsa = p.u8(HLX_QVDEDSPF_P_FFSA);
    if (f.isInput()) f.wfw = p.u8(HLX_QVDEDSPF_P_WFW);
    const ByteView q = f.info.from(p.u16(HLX_QVDEDSPF_P_Q));
    f.xfdp1 = q.u8(HLX_QVDEDSPF_Q_XFDP1);
    f.xfdp2 = q.u8(HLX_QVDEDSPF_Q_XFDP2);
    const std::size_t d = p.u16(HLX_QVDEDSPF_P_D);
    // Offset 0 means the item has no directory; it then stays unset and keywordData finds nothing.
    if (d != 0) {
        f.directory = f.info.from(d);
        // The whole directory lies in the item, not only the entries looked at.
        f.directory->bytes(HLX_QVDEDSPF_D_FIRST, f.directory->u16(HLX_QVDEDSPF_D_COUNT) * HLX_QVDEDSPF_D_ENTRY_SIZE);
    }
}

Field fieldOf(ByteView entry, ByteView info) {
    Field f;
    f.entry = entry;
    f.name = convertHostName(entry.bytes(HLX_QVDEDSPF_FIELD_NAME, 10));
    f.length = entry.u16(HLX_QVDEDSPF_FIELD_LENGTH);
    f.lineWidth = entry.u16(HLX_QVDEDSPF_FIELD_LINE_WIDTH);
    f.firstChoice = entry.u16(HLX_QVDEDSPF_FIELD_FIRST_CHOICE);
    f.choiceCount = entry.u16(HLX_QVDEDSPF_FIELD_CHOICE_COUNT);
    f.line = entry.u8(HLX_QVDEDSPF_FIELD_LINE);
    f.column = entry.u8(HLX_QVDEDSPF_FIELD_COLUMN);
    // An attribute in the last column puts the field at the next line's start.
    if (f.column == 80 || f.column == 132) f.column = 0, ++f.line;
    ++f.column;
    readInfo(f, info);
    f.xfdp4 = entry.u8(HLX_QVDEDSPF_FIELD_XFDP4);
    f.wdfkval = entry.u8(HLX_QVDEDSPF_FIELD_CHECK);
    return f;
}

ByteView infoItem(ByteView entry, ByteView k) { return kItem(k, entry.u16(HLX_QVDEDSPF_FIELD_INFO_ITEM)); }

Field readField(ByteView entry, ByteView k) { return fieldOf(entry, infoItem(entry, k)); }

std::string fieldDataType(const Field& f, int& dftLength) {
    dftLength = 0;
    if (f.usage == HLX_QVDEDSPF_USAGE_CONSTANT) {
        if ((f.system1 & 0xE0) || (f.system2 & 0x0C)) dftLength = 10;
        return "1";
    }
    // Decimals decide first, so the keyboard shift matters only for fields without them.
    if (f.decimals != 255) return "0";
    switch (f.keyboard) {
        case 11: case 15: return "2";
        case 13: return "3";
        case 12: return "4";
        default: return "1";
    }
}

void publishField(const Field& f) {
    IMFieldType = f.usage;
    IMMisc1Type = f.system1;
    IMMisc2Type = f.system2;
    IMFieldKBDT = f.keyboard;
    IMFieldFLGS = f.flgs;
    IMFieldFFSA = f.ffsa;
    IMFieldWFW = f.wfw;
    IMFieldXFDP1 = f.xfdp1;
    IMFieldXFDP2 = f.xfdp2;
    IMFieldXFDP4 = f.xfdp4;
    IMFieldWDFKVAL = f.wdfkval;
}

std::optional<ByteView> keywordData(const Field& f, unsigned char code) {
    if (!f.directory) return std::nullopt;
    const std::size_t count = f.directory->u16(HLX_QVDEDSPF_D_COUNT);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = HLX_QVDEDSPF_D_FIRST + i * HLX_QVDEDSPF_D_ENTRY_SIZE;
        // An entry is a code byte followed by an offset from the start of the item, not of the
        // directory. The first entry with the code wins.
        if (f.directory->u8(at) == code) return f.info.from(f.directory->u16(at + 1));
    }
    return std::nullopt;
}

std::string choiceText(ByteView item) {
    const std::size_t length = item.u16(0);
    // This keeps the unsigned subtraction below from wrapping. A length equal to the fixed part is
    // valid and leaves the asterisks as text.
    if (length < HLX_QVDEDSPF_CHOICE_FIXED) throw BadReply();
    std::string text = "********";
    if (length > HLX_QVDEDSPF_CHOICE_FIXED) {
        const std::size_t textLength = length - HLX_QVDEDSPF_CHOICE_FIXED;
        text = convertHostText(item.bytes(HLX_QVDEDSPF_CHOICE_TEXT, textLength), textLength, HLX_QVDEDSPF_TEXT_SINGLE,
                               true);
    }
    const std::size_t mnemonic = item.u16(HLX_QVDEDSPF_CHOICE_MNEMONIC);
    // The position is 1-based: "Exit" with 2 becomes "E&xit". Zero or a position past the
    // converted text adds no mark.
    if (mnemonic != 0 && mnemonic <= text.size()) text.insert(text.begin() + static_cast<std::ptrdiff_t>(mnemonic - 1), '&');
    return "V " + text + " D D D D ";
}

}  // namespace hlx::impo
