/*
 * Checks dates, times and timestamps as text, and supplies a field's format and first valid value,
 * all driven by one table of layouts. describeDateTime() derives the format from the field's type,
 * length and separator; firstValue() and checkDateTime() then look the layout up by that format,
 * so the format must be set first. A check runs in two stages: parse() matches the pattern and
 * collects numbers, and invalidPart() tests whether they exist in the calendar or on the clock.
 */
#include "date_time_codec.h"

#include <cstring>
#include <string>

#include "codec_error.h"

namespace hlx::fields {

namespace {

// A format's layout: y year digit, m month, d day, j day of the year,
// h hour, n minute, s second, f fraction of a second; '/' the separator;
// anything else itself.
struct Layout {
    const char* type;
    const char* format;
    const char* pattern;
    // 0 for the timestamp, whose punctuation is written in the pattern and cannot be replaced.
    char separator;  // the format's own
    const char* shown;
};

// Type and format together select a row, as *ISO occurs once for each type.
constexpr Layout kLayouts[] = {
    {"date", "*ISO", "yyyy/mm/dd", '-', "YYYY-MM-DD"}, {"date", "*JIS", "yyyy/mm/dd", '-', "YYYY-MM-DD"},
    {"date", "*USA", "mm/dd/yyyy", '/', "MM/DD/YYYY"}, {"date", "*EUR", "dd/mm/yyyy", '.', "DD.MM.YYYY"},
    {"date", "*MDY", "mm/dd/yy", '/', "MM/DD/YY"},     {"date", "*DMY", "dd/mm/yy", '/', "DD/MM/YY"},
    {"date", "*YMD", "yy/mm/dd", '/', "YY/MM/DD"},     {"date", "*JUL", "yy/jjj", '/', "YY/DDD"},
    {"time", "*ISO", "hh/nn/ss", '.', "HH.MM.SS"},     {"time", "*EUR", "hh/nn/ss", '.', "HH.MM.SS"},
    {"time", "*HMS", "hh/nn/ss", ':', "HH:MM:SS"},     {"time", "*JIS", "hh/nn/ss", ':', "HH:MM:SS"},
    {"timestamp", "*ISO", "yyyy-mm-dd-hh.nn.ss.ffffff", 0, "YYYY-MM-DD-HH.MM.SS.NNNNNN"},
};

const char* typeName(int type) {
    return type == HLXF_TYPE_DATE ? "date" : type == HLXF_TYPE_TIME ? "time" : "timestamp";
}

const Layout* layoutOf(const HlxfField& field) {
    const char* type = typeName(field.type);
    for (const Layout& layout : kLayouts)
        if (std::strcmp(layout.type, type) == 0 && std::strcmp(layout.format, field.dateFormat) == 0) return &layout;
    return nullptr;
}

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; invalidPart() checks that first.
int daysIn(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

// The values of the layout's fields in `text`; false when the text does
// not follow the pattern.
struct Parts {
    // -1 marks a part the pattern does not have, so a time is not tested as a date. yearDigits
    // tells a two-digit year from a four-digit one.
    int year = -1, yearDigits = 0, month = -1, day = -1, dayOfYear = -1, hour = -1, minute = -1, second = -1;
    bool fraction = false;  // a fraction of a second other than zero
};

bool parse(const char* pattern, char separator, std::string_view text, Parts& parts) {
    // Equal lengths let the loop index both strings with the same i.
    if (text.size() != std::strlen(pattern)) return false;
    int* target = nullptr;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char p = pattern[i], c = text[i];
        switch (p) {
            case 'y': target = &parts.year; ++parts.yearDigits; break;
            case 'm': target = &parts.month; break;
            case 'd': target = &parts.day; break;
            case 'j': target = &parts.dayOfYear; break;
            case 'h': target = &parts.hour; break;
            case 'n': target = &parts.minute; break;
            case 's': target = &parts.second; break;
            // Fraction digits are not collected; all that is kept is whether one of them is not
            // zero, for the test of hour 24.
            case 'f': target = nullptr; parts.fraction = parts.fraction || c != '0'; break;
            case '/':
                if (c != separator) return false;
                // Skips the digit test below, which is meant for number positions.
                continue;
            default:
                if (c != p) return false;
                continue;
        }
        if (c < '0' || c > '9') return false;
        // The first digit replaces the -1 and later ones shift it left: "07" gives 0, then 7.
        if (target) *target = (*target < 0 ? 0 : *target * 10) + (c - '0');
    }
    return true;
}

// Why the parts are no date or time; "" when they are one.
std::string invalidPart(const Parts& p) {
    if (p.year >= 0 || p.month >= 0 || p.dayOfYear >= 0) {
        // Two-digit years: 40-99 are 19xx, 00-39 20xx, as on the host.
        const int year = p.yearDigits == 2 ? (p.year >= 40 ? 1900 + p.year : 2000 + p.year) : p.year;
        if (p.yearDigits == 4 && year < 1) return "year 0000 does not exist";
        // A day of the year replaces month and day: 366 passes in 2024 but not in 2023.
        if (p.dayOfYear >= 0) {
            if (p.dayOfYear < 1 || p.dayOfYear > (leapYear(year) ? 366 : 365))
                return "day " + std::to_string(p.dayOfYear) + " is not a day of " + std::to_string(year);
        } else {
            if (p.month < 1 || p.month > 12) return "month " + std::to_string(p.month) + " does not exist";
            if (p.day < 1 || p.day > daysIn(p.month, year))
                return "day " + std::to_string(p.day) + " is not a day of month " + std::to_string(p.month) + " of " +
                       std::to_string(year);
        }
    }
    if (p.hour >= 0) {
        // Hour 24 passes here, but the last test accepts it only as exactly 24.00.00 with a zero
        // fraction.
        if (p.hour > 24) return "hour " + std::to_string(p.hour) + " does not exist";
        if (p.minute > 59) return "minute " + std::to_string(p.minute) + " does not exist";
        if (p.second > 59) return "second " + std::to_string(p.second) + " does not exist";
        if (p.hour == 24 && (p.minute != 0 || p.second != 0 || p.fraction)) return "it is after midnight's 24.00.00";
    }
    return "";
}

}  // namespace

// Sets dateFormat from what the field already holds. A type other than these three ends with an
// empty format and separator 0.
void describeDateTime(HlxfField& field) {
    std::memset(field.dateFormat, 0, sizeof field.dateFormat);
    const char* format = "";
    switch (field.type) {
        case HLXF_TYPE_DATE:
            // Six bytes fit yy/jjj. Eight bytes fit three layouts that length alone cannot tell
            // apart, and *MDY is taken. Longer dates are told apart by their separator.
            if (field.byteLength == 6) format = "*JUL";
            else if (field.byteLength == 8) format = "*MDY";
            else format = field.separator == '/' ? "*USA" : field.separator == '.' ? "*EUR" : "*ISO";
            break;
        case HLXF_TYPE_TIME: format = field.separator == ':' ? "*HMS" : "*ISO"; break;
        case HLXF_TYPE_TIMESTAMP: format = "*ISO"; break;
        default: field.separator = 0; return;
    }
    std::memcpy(field.dateFormat, format, sizeof field.dateFormat);  // four letters and the NUL
    // A separator the field already has is kept; only a missing one comes from the layout.
    if (const Layout* layout = layoutOf(field); layout && field.separator == 0) field.separator = layout->separator;
}

// Builds the earliest value the layout can express: *ISO gives 0001-01-01. With two-digit years
// that is 1940, so *MDY gives 01/01/40 and *JUL gives 40/001. An unknown format gives an empty
// string.
std::string firstValue(const HlxfField& field) {
    const Layout* layout = layoutOf(field);
    if (!layout) return "";
    const char separator = field.separator ? field.separator : layout->separator;
    const bool twoDigitYear = std::strstr(layout->pattern, "yyyy") == nullptr;
    std::string value;
    for (const char* p = layout->pattern; *p; ++p) {
        // Looks one character ahead, so that in "mm" the first digit becomes 0 and the last 1.
        const bool last = p[1] != *p;  // the last digit of its part
        switch (*p) {
            case 'y': value += twoDigitYear ? (last ? '0' : '4') : (last ? '1' : '0'); break;
            case 'm': case 'd': case 'j': value += last ? '1' : '0'; break;
            case 'h': case 'n': case 's': case 'f': value += '0'; break;
            case '/': value += separator; break;
            default: value += *p;
        }
    }
    return value;
}

int checkDateTime(const HlxfField& field, std::string_view text) {
    const Layout* layout = layoutOf(field);
    if (!layout) return fail(HLXF_UNSUPPORTED, std::string("a ") + typeName(field.type) + " field of format '" +
                                                   field.dateFormat + "' is not supported");
    const char separator = field.separator ? field.separator : layout->separator;
    // The form shown in the message uses the field's own separator: *ISO with '/' reads
    // YYYY/MM/DD. A timestamp keeps its fixed form.
    std::string shown = layout->shown;
    if (layout->separator)
        for (char& c : shown)
            if (c == layout->separator) c = separator;
    Parts parts;
    // The form is checked before the values, so invalidPart() gets complete numbers and the
    // message can tell a wrong shape from a day that does not exist.
    if (!parse(layout->pattern, separator, text, parts))
        return fail(HLXF_NOT_A_DATE_TIME, quoted(text) + " is not a " + typeName(field.type) + " of the form " + shown +
                                              " (" + field.dateFormat + ")");
    if (const std::string why = invalidPart(parts); !why.empty())
        return fail(HLXF_NOT_A_DATE_TIME, quoted(text) + " is not a " + typeName(field.type) + ": " + why);
    return HLXF_OK;
}

}  // namespace hlx::fields
