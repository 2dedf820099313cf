// The pieces of a field line: common properties, colours, data type, edit
// code or word, validity checking, value lists and subfile columns.
#include <cstring>

#include "field_record.h"
#include "hlx/tool_display_replies.h"
#include "hlx4impo.h"
#include "host_texts.h"
#include "window_writer.h"

namespace hlx::impo {

namespace {

// The value is the host code, not the ASCII letter, because editMask appends it before conversion
// and it passes through convertHostText with the text around it.
constexpr unsigned char kEbcdicF = 0xC6;  // "F" after each edit text

// A text made of marks alone becomes empty: find_last_not_of then returns npos, and npos + 1 wraps
// to 0, so everything is erased.
std::string withoutTrailingMarks(std::string text) {
    text.erase(text.find_last_not_of(kBlankMark) + 1);
    return text;
}

// The characters of one value of a value list: the field's length, less
// the shift characters of a mixed text.
int valueLength(const Field& f) {
    // A mixed field of length 10 holds values of 8 characters. A mixed length of 2 or less gives
    // zero or a negative number, which valueListPiece turns away before using the result as a
    // step.
    return f.entry.u8(HLX_QVDEDSPF_FIELD_VALUES_KIND) == HLX_QVDEDSPF_TEXT_DBCS_OPEN ? f.length - 2 : f.length;
}

}  // namespace

// The && binds before the ?:, so "V 0 " needs both an input-capable field and protection. An
// output field or constant gets "V 1 " whatever its protection says.
std::string WindowWriter::protectedPiece(const Field& f) const {
    return f.isInput() && f.isProtected() ? "V 0 " : "V 1 ";
}

// A conditioned field is written as "V 0 " even when its not-displayed flag is clear.
std::string WindowWriter::displayedPiece(const Field& f) const {
    return (f.flgs & HLX_QVDEDSPF_FLGS_NOT_DISPLAYED) || f.entry.u8(HLX_QVDEDSPF_FIELD_CONDITIONED) != 0 ? "V 0 "
                                                                                                         : "V 1 ";
}

// The value token comes from the first source that applies: the field's own text, then the default
// value for output and both, then the system values. An output or both field without a default
// therefore gets "D " and never reaches the system branches.
std::string WindowWriter::commonPiece(const Field& f, ByteView k) const {
    std::string piece = f.usage == HLX_QVDEDSPF_USAGE_OUTPUT || f.keyboard == HLX_QVDEDSPF_KBD_INHIBIT
                            ? " V 10810880 V 00000201 "
                            : " D D ";
    // These pieces bring their own trailing blank, so they are joined without separators. Dropping
    // one would fuse two tokens and shift the rest of the line.
    piece += protectedPiece(f) + displayedPiece(f) + "V " + f.name + " " + colourPiece(f) + "D D D ";
    if (f.entry.u16(HLX_QVDEDSPF_FIELD_HAS_TEXT) != 0) {
        piece += "V " + constantText(f, k);
    } else if (f.usage == HLX_QVDEDSPF_USAGE_OUTPUT || f.usage == HLX_QVDEDSPF_USAGE_BOTH) {
        const std::string value = defaultValueText(f);
        piece += value.empty() ? "D " : "V " + value;
    } else if (f.system1 & (HLX_QVDEDSPF_SYS_DATE | HLX_QVDEDSPF_SYS_DATE_SYSTEM)) {
        piece += "V DATE";
    } else if (f.system1 & HLX_QVDEDSPF_SYS_TIME) {
        piece += "V TIME";
    } else if (f.system2 & HLX_QVDEDSPF_SYS_USER) {
        piece += "V USER";
    } else if (f.system2 & HLX_QVDEDSPF_SYS_NAME) {
        piece += "V SYSNAME";
    } else {
        piece += "D ";
    }
    return piece + " D D D ";
}

// The item starts with a two-byte length word that counts only the characters after it, so the
// text begins at offset 2 and runs for that length.
std::string WindowWriter::constantText(const Field& f, ByteView k) const {
    const ByteView text = kItem(k, f.entry.u16(HLX_QVDEDSPF_FIELD_TEXT_ITEM));
    const std::size_t length = text.u16(0);
    return convertHostText(text.bytes(2, length), length, f.entry.u8(HLX_QVDEDSPF_FIELD_TEXT_KIND), true);
}

// The lo and hi components carry the brightness. Red is "FF0000" with lo "00" and "FF9999" with lo
// "99"; white is "EEEEEE" or "FFFFFF" by hi. A colour code not listed keeps the base colour.
std::string foregroundOf(int c, const std::string& lo, const std::string& hi, const std::string& base) {
    switch (c) {
        case HLX_QVDEDSPF_COLOUR_GREEN: return lo + "FF" + lo;
        case HLX_QVDEDSPF_COLOUR_WHITE: return hi + hi + hi;
        case HLX_QVDEDSPF_COLOUR_RED: return "FF" + lo + lo;
        case HLX_QVDEDSPF_COLOUR_TURQUOISE: return lo + "FFFF";
        case HLX_QVDEDSPF_COLOUR_YELLOW: return "FFFF" + lo;
        case HLX_QVDEDSPF_COLOUR_PINK: return "FF" + lo + "FF";
        case HLX_QVDEDSPF_COLOUR_BLUE: return lo + lo + "FF";
        default: return base;
    }
}

std::string WindowWriter::colourPiece(const Field& f) const {
    const bool menuBar = recType_ == 'B';
    const int c = f.entry.u8(menuBar ? HLX_QVDEDSPF_FIELD_BAR_COLOUR : HLX_QVDEDSPF_FIELD_COLOUR);
    const int a = f.entry.u8(menuBar ? HLX_QVDEDSPF_FIELD_BAR_DISPLAY : HLX_QVDEDSPF_FIELD_DISPLAY);
    const bool bright = (f.ffsa & HLX_QVDEDSPF_FFSA_HIGH) || a == 0x22;
    const std::string lo = bright ? "99" : "00", hi = bright ? "FF" : "EE";
    const bool staticText = f.usage == HLX_QVDEDSPF_USAGE_CONSTANT;
    std::string background, foreground;
    if (recType_ == 'W') {
        background = "000000", foreground = "00FF00";
    } else if (menuBar) {
        // IMSubMenu is shared exported state, so the same menu bar field gets different base
        // colours once that string has text in it.
        background = IMSubMenu.empty() ? "000000" : "E3FFFF";
        foreground = IMSubMenu.empty() ? "00FF00" : "505050";
    } else {
        background = staticText ? "FFFFFF" : "FFFFD6";
        foreground = lo + lo + lo;
    }
    foreground = foregroundOf(c, lo, hi, foreground);
    const bool prot = f.isProtected();
    // This chain replaces the background chosen by record type, for window and menu bar records
    // too. The first match wins, so the xfdp1 bits outrank usage and protection. A field that
    // matches nothing, such as an unprotected both field with an ordinary keyboard shift, keeps
    // its earlier background.
    if (f.xfdp1 & 0x06) background = "FFFFFF";
    else if (f.usage == HLX_QVDEDSPF_USAGE_OUTPUT) background = "E2FFD6";
    else if (f.isInput() && prot) background = f.keyboard == HLX_QVDEDSPF_KBD_INHIBIT ? "FF1493" : "FFD6D6";
    else if (!prot && f.keyboard == HLX_QVDEDSPF_KBD_INHIBIT) background = "FFA5D6";
    else if (!prot && f.usage == HLX_QVDEDSPF_USAGE_INPUT) background = "E3FFFF";
    // Both colours must be final here. A bright white constant reaches this line as "FFFFFF" on
    // "FFFFFF" and is moved to a blue background so that it stays readable. It must also precede
    // the return, which writes a white background as the defaults " D D ".
    if (foreground == "FFFFFF" && background == "FFFFFF") background = "0000FF";
    return (foreground == "0000FE" ? std::string("D D") : "V 0 V " + foreground) +
           (background == "FFFFFF" ? std::string(" D D ") : " V 0 V " + background + " ");
}

std::string WindowWriter::dataTypePiece(const Field& f, bool staticText, bool edit) const {
    // A decimals value of 255 means the field has none, so the token is "D"; 0 is a real value and
    // is written as "V 0".
    std::string piece = "V " + f.dataType + " V " + std::to_string(f.length) + " " +
                        (f.decimals != 255 ? "V " + std::to_string(f.decimals) : std::string("D")) + " D D D ";
    if (staticText) piece += "D D D D ";
    else piece += edit && (IMVDEOPT & IMPO_OPT_EDIT) ? editPiece(f) : "D D D D ";
    return piece + "D D D D D D D ";
}

std::string WindowWriter::editPiece(const Field& f) const {
    if (!f.directory) return "D D D D ";
    const auto data = keywordData(f, HLX_QVDEDSPF_CODE_EDIT);
    if (!data) return " D D D D ";
    std::string piece;
    const std::size_t parts = data->u16(HLX_QVDEDSPF_PARTS_COUNT);
    std::size_t at = HLX_QVDEDSPF_PARTS_FIRST;
    for (std::size_t i = 0; i < parts; ++i) {
        const int kind = data->u8(at + HLX_QVDEDSPF_PART_KIND);
        const int fill = data->u8(at + HLX_QVDEDSPF_PART_EDIT_FILL);
        // Kind and fill are read before this step because it moves past the whole part, its head
        // and its text.
        at += HLX_QVDEDSPF_PART_HEAD + data->u16(at + HLX_QVDEDSPF_PART_TEXT_LENGTH);
        if (kind == HLX_QVDEDSPF_EDIT_WORD_PART) {
            piece += " V 2 D D V " + editMask(f) + " ";
        } else if (kind == HLX_QVDEDSPF_EDIT_CODE_PART) {
            std::string mask = editMask(f);
            // The last character of the mask, the "F" added after the final text, gives way to the
            // fill digit. back() needs a mask that is not empty; editMask keeps to that by
            // returning a single blank mark when it finds no entry.
            mask.back() = fill == HLX_QVDEDSPF_FILL_ASTERISK ? '1' : fill == HLX_QVDEDSPF_FILL_DOLLAR ? '2' : '0';
            piece += " V 1 " + mask + " D ";
        }
    }
    return piece;
}

std::string WindowWriter::editMask(const Field& f) const {
    // The record's table, then the field's entry by its name.
    const std::size_t tables = edit_.u16(HLX_QVDEDSPF_EDIT_TABLE_COUNT);
    // Names are compared as raw host bytes. The converted f.name is in another code page and would
    // not match.
    const unsigned char* name = f.entry.bytes(HLX_QVDEDSPF_FIELD_NAME, 10);
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t table = HLX_QVDEDSPF_EDIT_TABLES + t * HLX_QVDEDSPF_EDIT_TABLE_SIZE;
        // IMRecordIndex must already hold the index of the record being written, or the masks of
        // another record are taken.
        if (edit_.u16(table + HLX_QVDEDSPF_EDIT_TABLE_RECORD) != IMRecordIndex) continue;
        const std::size_t fields = edit_.u16(table + HLX_QVDEDSPF_EDIT_TABLE_FIELDS);
        const ByteView entries = edit_.at32(table + HLX_QVDEDSPF_EDIT_TABLE_OFFSET);
        for (std::size_t i = 0; i < fields; ++i) {
            const ByteView e = entries.part(i * HLX_QVDEDSPF_EDIT_ENTRY_SIZE, HLX_QVDEDSPF_EDIT_ENTRY_SIZE);
            if (std::memcmp(e.bytes(HLX_QVDEDSPF_EDIT_NAME, 10), name, 10) != 0) continue;
            const std::size_t texts = e.u16(HLX_QVDEDSPF_EDIT_TEXT_COUNT);
            // The text offset counts from the start of edit_, not from the table or the entry.
            const ByteView text = edit_.from(e.u32(HLX_QVDEDSPF_EDIT_TEXT_OFFSET));
            std::string host;
            std::size_t at = 0;
            for (std::size_t n = 0; n < texts; ++n) {
                const std::size_t length = text.u16(at);
                const unsigned char* chars = text.bytes(at + 2, length);
                host.append(reinterpret_cast<const char*>(chars), length);
                host += static_cast<char>(kEbcdicF);
                // Each text has its own length word, so the step is 2 + length. Texts "ABC" and
                // "DE" end up as "ABCFDEF", converted in one go and untrimmed.
                at += 2 + length;
            }
            return convertHostText(reinterpret_cast<const unsigned char*>(host.data()), host.size(),
                                   HLX_QVDEDSPF_TEXT_SINGLE, false);
        }
    }
    return std::string(1, kBlankMark);
}

std::string WindowWriter::validityText(const Field& f, bool trim) const {
    if (f.wdfkval == 0) return {};
    const auto data = keywordData(f, HLX_QVDEDSPF_CODE_VALIDITY);
    if (!data) return {};
    const std::size_t length = data->u16(HLX_QVDEDSPF_VAL_TEXT_LENGTH);
    // Without this return convertHostText would turn the empty text into a blank mark, and the
    // callers' empty() tests would take it for a real check.
    if (length == 0) return {};
    return convertHostText(data->bytes(HLX_QVDEDSPF_VAL_TEXT, length), length, data->u8(HLX_QVDEDSPF_VAL_TEXT_KIND),
                           trim);
}

std::string WindowWriter::defaultValueText(const Field& f) const {
    const auto data = keywordData(f, HLX_QVDEDSPF_CODE_DEFAULT);
    if (!data) return {};
    const std::size_t parts = data->u16(HLX_QVDEDSPF_PARTS_COUNT);
    std::size_t at = HLX_QVDEDSPF_PARTS_FIRST;
    std::string result;
    for (std::size_t i = 0; i < parts; ++i) {
        const int kind = data->u8(at + HLX_QVDEDSPF_PART_KIND);
        const int textKind = data->u8(at + HLX_QVDEDSPF_PART_TEXT_KIND);
        const std::size_t length = data->u16(at + HLX_QVDEDSPF_PART_TEXT_LENGTH);
        at += HLX_QVDEDSPF_PART_HEAD;
        if (kind == HLX_QVDEDSPF_DFT_LITERAL || kind == HLX_QVDEDSPF_DFT_MESSAGE) {
            // Each literal or message part overwrites the result, so the last one is the value
            // returned.
            result = convertHostText(data->bytes(at, length), length, textKind, true);
            at += length;
        }
    }
    return result;
}

std::string WindowWriter::validityPiece(const Field& f) const {
    const std::string v = validityText(f, true);
    const int w = f.wdfkval;
    std::string a = "0", b = "D";
    // The order of the tests matters, because the combined values contain the single bits. 0x50
    // fails the 0x70 and 0x60 tests and gives "V 0"; were 0x40 tested first, it would give "V 7".
    // A value with only low bits set keeps "0" and "D".
    if (v.empty() || w == 0) a = "0", b = "D";
    else if (w & 0x80) a = "1", b = "V 2";
    else if ((w & 0x70) == 0x70) a = "1", b = "V 6";
    else if ((w & 0x60) == 0x60) a = "1", b = "V 1";
    else if ((w & 0x50) == 0x50) a = "1", b = "V 0";
    else if (w & 0x40) a = "1", b = "V 7";
    else if ((w & 0x30) == 0x30) a = "1", b = "V 4";
    else if (w & 0x20) a = "0", b = "D";
    else if (w & 0x10) a = "2", b = "D";
    std::string piece = "V " + a + " " + b + " D ";
    if (v.empty() || (f.xfdp4 & HLX_QVDEDSPF_XFDP4_NO_LIST)) piece += "D D D D D D ";
    else if (a == "1") piece += "V " + v + " D D D D D ";
    else if (a == "2")
        piece += "D D V " + withoutTrailingMarks(v) + " D V " + std::to_string(valueLength(f) + 1) + " D ";
    else piece += "D D D D D D ";
    return piece;
}

std::string WindowWriter::valueListPiece(const Field& f) const {
    // The text is read untrimmed because the values sit in slots of equal width; cutting trailing
    // blanks would shorten the last one.
    const std::string v = validityText(f, false);
    const int n = valueLength(f);
    // The n <= 0 test also protects the loop below, which would never advance with a step of zero.
    if (v.empty() || f.wdfkval == 0 || n <= 0) return "D D ";
    std::vector<std::string> values;
    for (std::size_t at = 0; at < v.size(); at += static_cast<std::size_t>(n)) values.push_back(v.substr(at, n));
    std::string piece = "V " + std::to_string(values.size()) + " ";
    for (const std::string& value : values) piece += value + " ";
    // Numeric values are written a second time with a decimal point: "01250" with 2 decimals
    // becomes "012.50", and "50" becomes ".50". The loop copies each value, and the leading count
    // covers one run only.
    if (f.decimals != 255) {
        for (std::string value : values) {
            const std::size_t point = value.size() > static_cast<std::size_t>(f.decimals)
                                          ? value.size() - static_cast<std::size_t>(f.decimals)
                                          : 0;
            value.insert(point, ".");
            piece += value + " ";
        }
    }
    return piece + "D ";
}

// Input here goes by usage alone, so a protected input field still gets "V 0 ", unlike in
// protectedPiece.
std::string WindowWriter::subfileColumnPiece(const Field& f) const {
    return "V " + f.name + " " + (f.usage == HLX_QVDEDSPF_USAGE_HIDDEN ? "V 1 " : "V 0 ") +
           (f.isInput() ? "V 0 " : "V 1 ") + "D D ";
}

}  // namespace hlx::impo
