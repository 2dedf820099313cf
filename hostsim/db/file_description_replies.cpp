/*
 * Turns a file's description into the two kinds of reply, as fixed-layout byte areas. Both replies
 * open with the same description section. The fields reply then adds one fixed-size entry per
 * field and a second section of length-prefixed items, because defaults, valid values and edit
 * words vary in length; an entry points to its items by their running number. Field descriptions
 * and field details are read by the same index, so the two vectors must run in parallel.
 */
#include "file_description_replies.h"

#include <cstdio>

#include "file_fixture.h"
#include "hlx/tool_file_replies.h"
#include "host_text.h"
#include "system_api.h"

namespace halixsim::db {

namespace {

// A type letter without a case of its own is reported as character. The null-capable mark shares
// the same 16 bits, so the result equals a bare type constant only for a field that is not
// nullable.
std::uint16_t typeCode(const FieldDescription& f) {
    std::uint16_t code = 0;
    switch (f.type) {
        case field_type::kZoned: code = HLX_QVDEFILE_TYPE_ZONED; break;
        case field_type::kBinary: code = HLX_QVDEFILE_TYPE_BINARY; break;
        case field_type::kPacked: code = HLX_QVDEFILE_TYPE_PACKED; break;
        case field_type::kDate: code = HLX_QVDEFILE_TYPE_DATE; break;
        case field_type::kTime: code = HLX_QVDEFILE_TYPE_TIME; break;
        case field_type::kTimestamp: code = HLX_QVDEFILE_TYPE_TIMESTAMP; break;
        default: code = HLX_QVDEFILE_TYPE_CHARACTER; break;
    }
    return static_cast<std::uint16_t>(code | (f.nullable ? HLX_QVDEFILE_TYPE_NULL_CAPABLE : 0));
}

// Binary and packed defaults are the field's own bytes.
bool numericDefault(const FieldDescription& f) { return f.type == field_type::kBinary || f.type == field_type::kPacked; }

// A numeric field takes one position more than its digits, and another for the decimal point when
// it has decimals: 7 digits with 2 decimals give 9, 7 digits with none give 8.
int displayLength(const FieldDescription& f) {
    if (!f.isNumeric()) return f.length;
    return f.length + 1 + (f.decimals > 0 ? 1 : 0);
}

// 0 means that the type has no separator; fieldEntry then leaves the byte of its zero-filled area
// alone. A timestamp reports only the separator of its date part.
char separator(const FieldDescription& f) {
    if (f.type == field_type::kDate || f.type == field_type::kTimestamp) return '-';
    if (f.type == field_type::kTime) return '.';
    return 0;
}

// The type letter, length, decimals and the start of the text.
std::string listInfo(const FieldDescription& f) {
    // The format adds up to the 30 positions of the entry's list line: 1 + 1 + 5 + 1 + 2 + 1 + 19.
    // A packed field of 7 digits and 2 decimals gives "P     7  2 " and then its text. Fields that
    // are not numeric keep the decimals column blank, so the texts stay aligned.
    char line[64];
    std::string decimals = f.isNumeric() ? std::to_string(f.decimals) : "";
    std::snprintf(line, sizeof line, "%c %5d %2s %.19s", f.type, f.length, decimals.c_str(), f.text.c_str());
    return line;
}

// Pads with leading zeros, so 12 at width 5 gives "00012". The width is a minimum: a larger value
// comes out longer, and the caller must pick a width that holds it. The buffer holds the 20 digits
// of the largest 64-bit value.
std::string digits(std::uint64_t value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llu", width, static_cast<unsigned long long>(value));
    return text;
}

// Puts a 16-bit length before the data. It counts the data alone, not its own two bytes, so the
// next item starts at length + 2. The data must stay below 65536 bytes for the cast to keep its
// length.
Bytes item(const Bytes& data) {
    ByteWriter w;
    w.u16(static_cast<std::uint16_t>(data.size())).bytes(data);
    return w.take();
}

// A null default has a head and no value, a binary or packed one carries the encoded field bytes
// with CCSID 0, and the rest, zoned included, carry text with the CCSID it is written in. The item
// ends up with two lengths: the outer one from item(), and one in the head that counts the head as
// well as the value.
Bytes defaultItem(const FieldDescription& f, const FieldDetails& d, std::uint16_t textCcsid) {
    std::uint16_t kind = HLX_QVDEFILE_DEFAULT_NULL, ccsid = 0;
    Bytes value;
    if (!d.nullDefault && numericDefault(f)) {
        kind = HLX_QVDEFILE_DEFAULT_NUMERIC;
        // The same encoder checked this value when the fixture was loaded. Its last argument only
        // names the place in an error message.
        value = encodeFieldValue(f, d.defaultValue, f.name);
    } else if (!d.nullDefault) {
        kind = HLX_QVDEFILE_DEFAULT_TEXT;
        // Fields loaded as numeric have CCSID 0, so the text of a zoned default falls back to the
        // CCSID of the file's texts.
        ccsid = f.ccsid != 0 ? f.ccsid : textCcsid;
        value = toHost(d.defaultValue.is_string() ? d.defaultValue.get<std::string>() : d.defaultValue.dump(), ccsid);
    }
    std::size_t length = HLX_QVDEFILE_DEFAULT_HEAD_LENGTH + value.size();
    HostArea head(length, textCcsid, 0x00);
    head.u16(HLX_QVDEFILE_DEFAULT_LENGTH, static_cast<std::uint16_t>(length)).u16(HLX_QVDEFILE_DEFAULT_KIND, kind);
    head.u16(HLX_QVDEFILE_DEFAULT_CCSID, ccsid).u16(HLX_QVDEFILE_DEFAULT_VALUE_LENGTH, static_cast<std::uint16_t>(value.size()));
    head.raw(HLX_QVDEFILE_DEFAULT_HEAD_LENGTH, value);
    return item(head.take());
}

// A count comes first, then each value behind its own length, and item() wraps the whole. With a
// single-byte CCSID, "A" and "BC" take 2 + 3 + 4 = 9 bytes, and 11 with the outer length. The
// limit in fieldDetailsFrom is worked out for this layout.
Bytes valuesItem(const FieldDetails& d, std::uint16_t textCcsid) {
    ByteWriter w;
    w.u16(static_cast<std::uint16_t>(d.validValues.size()));
    for (const auto& value : d.validValues) {
        Bytes text = toHost(value, textCcsid);
        w.u16(static_cast<std::uint16_t>(text.size())).bytes(text);
    }
    return item(w.take());
}

// Names go in through text(), in the job's CCSID; the two descriptive texts are converted
// beforehand and placed raw, because their CCSID can differ. That CCSID is stored in the section
// too, so that the receiver can read them.
Bytes descriptionSection(const DescribedFile& described, std::uint16_t jobCcsid) {
    const FileDescription& file = described.file;
    std::uint16_t textCcsid = textCcsidOf(described, jobCcsid);
    HostArea a(HLX_QVDEFILE_DESC_LENGTH, jobCcsid, 0x00);
    a.text(HLX_QVDEFILE_DESC_FILE, file.name, 10).text(HLX_QVDEFILE_DESC_LIBRARY, described.library, 10);
    a.text(HLX_QVDEFILE_DESC_FORMAT, file.formatName, 10).text(HLX_QVDEFILE_DESC_ATTRIBUTE, "PF", 10);
    a.text(HLX_QVDEFILE_DESC_FILE_TYPE, file.source ? "PF-SRC" : "PF-DTA", 10);
    a.raw(HLX_QVDEFILE_DESC_FILE_TEXT, toHostField(file.text, 50, textCcsid));
    a.raw(HLX_QVDEFILE_DESC_FORMAT_TEXT, toHostField(described.details.formatText, 50, textCcsid));
    a.u32(HLX_QVDEFILE_DESC_RECORD_LENGTH, static_cast<std::uint32_t>(file.recordLength));
    a.u32(HLX_QVDEFILE_DESC_FIELD_COUNT, static_cast<std::uint32_t>(file.fields.size()));
    a.u32(HLX_QVDEFILE_DESC_KEY_COUNT, static_cast<std::uint32_t>(file.keys.size()));
    a.u32(HLX_QVDEFILE_DESC_TEXT_CCSID, textCcsid);
    a.text(HLX_QVDEFILE_DESC_UNIQUE, file.uniqueKeys ? "Y" : "N", 1);
    a.u32(HLX_QVDEFILE_DESC_MEMBER_COUNT, static_cast<std::uint32_t>(described.content.members));
    return a.take();
}

// The key position (from 1) and direction of field `index`; position 0 when it is no key field.
std::pair<std::size_t, bool> keyOf(const FileDescription& file, std::size_t index) {
    // Keys refer to fields by index from 0. With keys on fields 2 and 0, field 2 has position 1,
    // field 0 has position 2 and field 1 gets 0. If a field were listed twice, its first place
    // would count.
    for (std::size_t k = 0; k < file.keys.size(); ++k)
        if (file.keys[k].field == index) return {k + 1, file.keys[k].descending};
    return {0, false};
}

// 0 is also the number of the first item, so an index alone does not tell whether there is an
// item. The entry's has-default and has-values marks and its edit word length tell that.
struct ItemIndices {
    std::size_t defaultItem = 0, valuesItem = 0, editWordItem = 0;
};

// The items must already be in the second section, since their numbers are written here. at()
// throws if the details hold fewer fields than the description.
Bytes fieldEntry(const DescribedFile& described, std::size_t index, const ItemIndices& items, std::uint16_t jobCcsid) {
    const FieldDescription& f = described.file.fields[index];
    const FieldDetails& d = described.details.fields.at(index);
    std::uint16_t textCcsid = textCcsidOf(described, jobCcsid);
    auto [keyPosition, descending] = keyOf(described.file, index);
    HostArea a(HLX_QVDEFILE_FIELD_ENTRY_SIZE, jobCcsid, 0x00);
    // The number is the field's place in the record, counted from 1. A list of key fields keeps
    // it, so its entries need not be numbered 1, 2, 3.
    a.u16(HLX_QVDEFILE_FIELD_NUMBER, static_cast<std::uint16_t>(index + 1)).u16(HLX_QVDEFILE_FIELD_TYPE, typeCode(f));
    a.u16(HLX_QVDEFILE_FIELD_BYTE_LENGTH, static_cast<std::uint16_t>(f.byteLength));
    a.u16(HLX_QVDEFILE_FIELD_BYTE_OFFSET, static_cast<std::uint16_t>(f.offset));
    a.u16(HLX_QVDEFILE_FIELD_LENGTH, static_cast<std::uint16_t>(f.length));
    a.u16(HLX_QVDEFILE_FIELD_DECIMALS, static_cast<std::uint16_t>(f.isNumeric() ? f.decimals : 0));
    a.u16(HLX_QVDEFILE_FIELD_HAS_DEFAULT, d.hasDefault ? 1 : 0);
    a.u16(HLX_QVDEFILE_FIELD_DEFAULT_ITEM, static_cast<std::uint16_t>(items.defaultItem));
    a.u16(HLX_QVDEFILE_FIELD_HAS_VALUES, d.validValues.empty() ? 0 : 1);
    a.u16(HLX_QVDEFILE_FIELD_VALUES_ITEM, static_cast<std::uint16_t>(items.valuesItem));
    a.u16(HLX_QVDEFILE_FIELD_EDIT_WORD_ITEM, static_cast<std::uint16_t>(items.editWordItem));
    // Measured after conversion to the job's CCSID, the one fieldsReply encodes the edit word item
    // in, so both lengths agree.
    a.u16(HLX_QVDEFILE_FIELD_EDIT_WORD_LENGTH, static_cast<std::uint16_t>(toHost(d.editWord, jobCcsid).size()));
    a.u16(HLX_QVDEFILE_FIELD_ALIAS_LENGTH, static_cast<std::uint16_t>(d.alias.size()));
    a.u16(HLX_QVDEFILE_FIELD_KEY_POSITION, static_cast<std::uint16_t>(keyPosition));
    a.u16(HLX_QVDEFILE_FIELD_TEXT_CCSID, textCcsid).u16(HLX_QVDEFILE_FIELD_HEADING_CCSID, textCcsid);
    a.u16(HLX_QVDEFILE_FIELD_EDIT_CCSID, jobCcsid).u16(HLX_QVDEFILE_FIELD_DATA_CCSID, f.ccsid);
    a.u16(HLX_QVDEFILE_FIELD_DISPLAY_LENGTH, static_cast<std::uint16_t>(displayLength(f)));
    a.text(HLX_QVDEFILE_FIELD_NAME, f.name, 30).text(HLX_QVDEFILE_FIELD_LIST_INFO, listInfo(f), 30);
    a.raw(HLX_QVDEFILE_FIELD_ALIAS, toHostField(d.alias, 30, textCcsid));
    for (std::size_t i = 0; i < 3; ++i) a.raw(HLX_QVDEFILE_FIELD_HEADING_1 + 20 * i, toHostField(d.headings[i], 20, textCcsid));
    a.raw(HLX_QVDEFILE_FIELD_DESCRIPTION, toHostField(f.text, 50, textCcsid));
    a.text(HLX_QVDEFILE_FIELD_TYPE_LETTER, std::string(1, f.type), 1);
    a.text(HLX_QVDEFILE_FIELD_EDIT_CODE, std::string(1, d.editCode), 1).text(HLX_QVDEFILE_FIELD_EDIT_FILL, std::string(1, d.editFill), 1);
    a.u8(HLX_QVDEFILE_FIELD_NULL_FLAGS, f.nullable ? HLX_QVDEFILE_FLAG_ALLOWS_NULL : 0);
    a.u8(HLX_QVDEFILE_FIELD_KEY_FLAGS, keyPosition ? HLX_QVDEFILE_FLAG_KEY : 0);
    a.u8(HLX_QVDEFILE_FIELD_KEY_DIRECTION, descending ? HLX_QVDEFILE_FLAG_DESCENDING : 0);
    if (char c = separator(f)) a.text(HLX_QVDEFILE_FIELD_SEPARATOR, std::string(1, c), 1);
    a.u8(HLX_QVDEFILE_FIELD_DEFAULT_FLAGS, d.nullDefault ? HLX_QVDEFILE_FLAG_NULL_DEFAULT : 0);
    return a.take();
}

}  // namespace

// 65535 marks data that is not converted, so it cannot serve as the CCSID to encode a text in.
std::uint16_t textCcsidOf(const DescribedFile& described, std::uint16_t jobCcsid) {
    return described.file.ccsid == 65535 ? jobCcsid : described.file.ccsid;
}

ToolReply recordFormatsReply(const DescribedFile& described, std::uint16_t jobCcsid) {
    const FileDescription& file = described.file;
    ToolReply reply(HLX_TOOL_QVDEFILE, HLX_QVDEFILE_FORMAT_RECORDS, jobCcsid);
    reply.countEntriesAt(HLX_QVDEFILE_COUNT);
    reply.setFirstSection(descriptionSection(described, jobCcsid));
    HostArea entry(HLX_QVDEFILE_RECORD_ENTRY_SIZE, jobCcsid);
    entry.text(HLX_QVDEFILE_RECORD_NAME, file.formatName, 10);
    entry.text(HLX_QVDEFILE_RECORD_FIELD_COUNT, digits(file.fields.size(), 5), 5);
    entry.text(HLX_QVDEFILE_RECORD_LENGTH, digits(file.recordLength, 5), 5);
    entry.raw(HLX_QVDEFILE_RECORD_TEXT, toHostField(described.details.formatText, 50, jobCcsid));
    reply.setEntries(HLX_QVDEFILE_RECORD_ENTRY_SIZE, {entry.take()});
    return reply;
}

ToolReply fieldsReply(const DescribedFile& described, std::uint16_t jobCcsid, bool keysOnly) {
    const FileDescription& file = described.file;
    std::uint16_t textCcsid = textCcsidOf(described, jobCcsid);
    ToolReply reply(HLX_TOOL_QVDEFILE, keysOnly ? HLX_QVDEFILE_FORMAT_KEYS : HLX_QVDEFILE_FORMAT_FIELDS, jobCcsid);
    reply.countEntriesAt(HLX_QVDEFILE_COUNT);
    reply.setFirstSection(descriptionSection(described, jobCcsid));
    // Holds field indexes in the order of the entries. For keys on fields 2 and 0 that is 2, 0;
    // without keysOnly it simply counts up through the record.
    std::vector<std::size_t> order;
    if (keysOnly)
        for (const auto& key : file.keys) order.push_back(key.field);
    else
        for (std::size_t i = 0; i < file.fields.size(); ++i) order.push_back(i);

    Bytes area;
    // Counts items, not bytes: add() returns the number an item gets, starting at 0, and a
    // receiver steps over the length prefixes to reach it. If the first field has a default and an
    // edit word and the second has valid values, they become items 0, 1 and 2.
    std::size_t items = 0;
    auto add = [&](const Bytes& one) {
        area.insert(area.end(), one.begin(), one.end());
        return items++;
    };
    std::vector<Bytes> entries;
    for (std::size_t index : order) {
        const FieldDescription& f = file.fields[index];
        const FieldDetails& d = described.details.fields.at(index);
        ItemIndices at;
        if (d.hasDefault) at.defaultItem = add(defaultItem(f, d, textCcsid));
        if (!d.validValues.empty()) at.valuesItem = add(valuesItem(d, textCcsid));
        // The edit word goes out in the job's CCSID, unlike the valid values before it, and the
        // entry names that CCSID separately.
        if (!d.editWord.empty()) at.editWordItem = add(item(toHost(d.editWord, jobCcsid)));
        entries.push_back(fieldEntry(described, index, at, jobCcsid));
    }
    reply.setSecondSection(std::move(area));
    reply.setEntries(HLX_QVDEFILE_FIELD_ENTRY_SIZE, std::move(entries));
    return reply;
}

}  // namespace halixsim::db
