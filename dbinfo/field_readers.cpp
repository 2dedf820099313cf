// The readers of a field list block in workstation form: the file, the
// record format and each field's attributes, default value and valid values.
// Every output is copied at most to the size its place has.
#include <algorithm>
#include <cstring>
#include <string>

#include "field_list.h"
#include "hlx/tool_file_replies.h"
#include "hlx4recl.h"
#include "host_integers.h"
#include "list_block.h"
#include "recl_return_codes.h"
#include "recl_state.h"

namespace hlx::recl {
namespace {

// Copies at most size - 1 bytes and always ends them with a NUL, so size must be at least 1. A
// null `out` is skipped, which lets callers leave out outputs they do not want. An alias of length
// 0 comes here with size 1 and gives an empty string.
void putText(char* out, std::size_t size, const unsigned char* at, std::size_t length) {
    if (!out) return;
    const std::string text = fieldText(at, std::min(length, size - 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
}
void putInt(int* out, int value) {
    if (out) *out = value;
}
// Writes a single character with no NUL after it, so the caller's place is a char and not a
// string.
void putByte(char* out, unsigned char value) {
    if (out) *out = static_cast<char>(value);
}
// The stored value is unsigned, so the result lies between 0 and 65535 and can be cast to an index
// without a sign check. The offset itself is not checked here; `entry` must come from an opened
// view.
int word(const unsigned char* entry, std::size_t at) { return readNative16(entry + at); }

// Shared by DBFileInfo and DBRecordInfo, each passing nullptr for what its own signature lacks.
// The frame and the description section are both checked before the first output is written, so on
// kBadReply the caller's places are untouched.
int fileInfo(const HapiListBlock* fieldList, char* file, char* library, char* format, char* fileAttribute,
             char* fileText, char* formatText, int* recordLength, int* fieldCount, int* keyCount, int* textCcsid) {
    FieldListView view;
    if (!view.open(fieldList)) return kBadReply;
    const unsigned char* d = view.description();
    if (!d) return kBadReply;
    putText(file, RECL_NAME_SIZE, d + HLX_QVDEFILE_DESC_FILE, 10);
    putText(library, RECL_NAME_SIZE, d + HLX_QVDEFILE_DESC_LIBRARY, 10);
    putText(format, RECL_NAME_SIZE, d + HLX_QVDEFILE_DESC_FORMAT, 10);
    putText(fileAttribute, RECL_NAME_SIZE, d + HLX_QVDEFILE_DESC_ATTRIBUTE, 10);
    putText(fileText, RECL_TEXT_SIZE, d + HLX_QVDEFILE_DESC_FILE_TEXT, 50);
    putText(formatText, RECL_TEXT_SIZE, d + HLX_QVDEFILE_DESC_FORMAT_TEXT, 50);
    putInt(recordLength, readNative32(d + HLX_QVDEFILE_DESC_RECORD_LENGTH));
    putInt(fieldCount, readNative32(d + HLX_QVDEFILE_DESC_FIELD_COUNT));
    putInt(keyCount, readNative32(d + HLX_QVDEFILE_DESC_KEY_COUNT));
    putInt(textCcsid, readNative32(d + HLX_QVDEFILE_DESC_TEXT_CCSID));
    return kOk;
}

// The default value item of a field entry: its head and value (false: none).
bool defaultItem(const FieldListView& view, const unsigned char* e, const unsigned char*& head,
                 std::size_t& valueLength) {
    if (word(e, HLX_QVDEFILE_FIELD_HAS_DEFAULT) == 0) return false;
    std::size_t length;
    if (!view.item(static_cast<std::size_t>(word(e, HLX_QVDEFILE_FIELD_DEFAULT_ITEM)), head, length)) return false;
    // The head must be complete before the value length inside it can be read.
    if (length < HLX_QVDEFILE_DEFAULT_HEAD_LENGTH) return false;
    // The length the item states is cut to the bytes that really follow its head: a stated 10 with
    // 4 bytes left gives 4. Callers can therefore copy valueLength bytes from behind the head
    // without another check.
    valueLength = std::min<std::size_t>(readNative16(head + HLX_QVDEFILE_DEFAULT_VALUE_LENGTH),
                                        length - HLX_QVDEFILE_DEFAULT_HEAD_LENGTH);
    return true;
}

// The valid values of a field entry, each as text; false when it has none.
bool validValues(const FieldListView& view, const unsigned char* e, std::vector<std::string>& values) {
    values.clear();
    if (word(e, HLX_QVDEFILE_FIELD_HAS_VALUES) == 0) return false;
    const unsigned char* d;
    std::size_t length;
    if (!view.item(static_cast<std::size_t>(word(e, HLX_QVDEFILE_FIELD_VALUES_ITEM)), d, length) ||
        length < HLX_QVDEFILE_VALUES_FIRST)
        return false;
    const std::size_t count = readNative16(d + HLX_QVDEFILE_VALUES_COUNT);
    std::size_t at = HLX_QVDEFILE_VALUES_FIRST;
    // Each value is a two-byte length followed by its bytes. The walk ends at the stated count or
    // when no full length fits any more, which also keeps the subtraction below from wrapping.
    // With 5 bytes left and a stated length of 6, the value gets 5 - 2 = 3 bytes, `at` reaches
    // `length` and the loop stops.
    for (std::size_t i = 0; i < count && at + 2 <= length; ++i) {
        const std::size_t valueLength = std::min<std::size_t>(readNative16(d + at), length - at - 2);
        values.emplace_back(reinterpret_cast<const char*>(d + at + 2), valueLength);
        at += 2 + valueLength;
    }
    // True means that the item exists, even if no value could be read from it; DBFieldAtt relies
    // on this to report the item's index.
    return true;
}

}  // namespace

// `length` goes both ways: on entry the room at `value`, on return the full length of the default,
// or -1 with kOk when the field has none. With room for 4 and a default of 7 bytes, 4 are copied
// and 7 is returned, which tells the caller that the copy was cut. `valueAt` points into the field
// list block and is valid only while that block lives.
int fieldDefault(const char* name, int* length, unsigned char* head, const unsigned char** valueAt,
                 unsigned char* value, const HapiListBlock* fieldList) {
    FieldListView view;
    if (!view.open(fieldList)) return kBadReply;
    const unsigned char* e = view.find(name);
    if (!e) return kNotFound;
    const unsigned char* item;
    std::size_t valueLength;
    // Read before anything is stored in *length. A null or negative length counts as no room, so
    // nothing is copied to `value`.
    const int room = length ? std::max(*length, 0) : 0;
    if (!defaultItem(view, e, item, valueLength)) {
        putInt(length, -1);
        if (valueAt) *valueAt = nullptr;
        return kOk;
    }
    if (head) std::memcpy(head, item, HLX_QVDEFILE_DEFAULT_HEAD_LENGTH);
    if (valueAt) *valueAt = item + HLX_QVDEFILE_DEFAULT_HEAD_LENGTH;
    // These are the raw bytes of the default, with no NUL added.
    if (value) std::memcpy(value, item + HLX_QVDEFILE_DEFAULT_HEAD_LENGTH, std::min<std::size_t>(valueLength, room));
    putInt(length, static_cast<int>(valueLength));
    return kOk;
}

}  // namespace hlx::recl

extern "C" {

using namespace hlx::recl;

HLX4RECL_API int DBFileInfo(const HapiListBlock* fieldList, char* file, char* library, char* format,
                            char* fileAttribute, char* fileText, int* recordLength, int* fieldCount, int* keyCount,
                            int* textCcsid) {
    return guarded(__func__, [&] {
        return fileInfo(fieldList, file, library, format, fileAttribute, fileText, nullptr, recordLength, fieldCount,
                        keyCount, textCcsid);
    });
}

HLX4RECL_API int DBRecordInfo(const HapiListBlock* fieldList, char* format, char* formatText, int* recordLength,
                              int* fieldCount, int* keyCount) {
    return guarded(__func__, [&] {
        return fileInfo(fieldList, nullptr, nullptr, format, nullptr, nullptr, formatText, recordLength, fieldCount,
                        keyCount, nullptr);
    });
}

HLX4RECL_API int DBFieldAtt(const char* name, int* aliasLength, char* alias, char* description, char* heading1,
                            char* heading2, char* heading3, int* dataType, int* decimals, int* length,
                            int* keyPosition, char* defaultFlags, char* typeLetter, char* editCode, char* editFill,
                            int* editWordLength, int* editWordItem, char* editWord, int* valueCount, int* valuesItem,
                            HapiListBlock* valueLetters, int* defaultLength, unsigned char* defaultHead,
                            unsigned char* defaultValue, const HapiListBlock* fieldList, char* listInfo,
                            int* dataCcsid, int* displayLength, char* nullFlags, char* keyFlags, char* keyDirection,
                            char* separator, int* byteOffset) {
    return guarded(__func__, [&] {
        FieldListView view;
        if (!view.open(fieldList)) return kBadReply;
        const unsigned char* e = view.find(name);
        if (!e) return kNotFound;
        const int type = word(e, HLX_QVDEFILE_FIELD_TYPE);
        const int aliasSize = std::min(word(e, HLX_QVDEFILE_FIELD_ALIAS_LENGTH), 30);
        putInt(aliasLength, aliasSize);
        putText(alias, static_cast<std::size_t>(aliasSize) + 1, e + HLX_QVDEFILE_FIELD_ALIAS,
                static_cast<std::size_t>(aliasSize));
        putText(description, RECL_TEXT_SIZE, e + HLX_QVDEFILE_FIELD_DESCRIPTION, 50);
        putText(heading1, RECL_HEADING_SIZE, e + HLX_QVDEFILE_FIELD_HEADING_1, 20);
        putText(heading2, RECL_HEADING_SIZE, e + HLX_QVDEFILE_FIELD_HEADING_2, 20);
        putText(heading3, RECL_HEADING_SIZE, e + HLX_QVDEFILE_FIELD_HEADING_3, 20);
        putInt(dataType, type);
        const bool binary = (type & ~HLX_QVDEFILE_TYPE_NULL_CAPABLE) == HLX_QVDEFILE_TYPE_BINARY;
        putInt(decimals, binary ? 0 : word(e, HLX_QVDEFILE_FIELD_DECIMALS));
        putInt(length, word(e, HLX_QVDEFILE_FIELD_LENGTH));
        putInt(keyPosition, word(e, HLX_QVDEFILE_FIELD_KEY_POSITION));
        putByte(defaultFlags, e[HLX_QVDEFILE_FIELD_DEFAULT_FLAGS]);
        putByte(typeLetter, e[HLX_QVDEFILE_FIELD_TYPE_LETTER]);
        putByte(editCode, e[HLX_QVDEFILE_FIELD_EDIT_CODE]);
        putByte(editFill, e[HLX_QVDEFILE_FIELD_EDIT_FILL]);
        const int editLength = word(e, HLX_QVDEFILE_FIELD_EDIT_WORD_LENGTH);
        putInt(editWordLength, editLength);
        putInt(editWordItem, word(e, HLX_QVDEFILE_FIELD_EDIT_WORD_ITEM));
        if (editWord) {
            editWord[0] = '\0';
            const unsigned char* item;
            std::size_t itemLength;
            if (editLength > 0 && view.item(static_cast<std::size_t>(word(e, HLX_QVDEFILE_FIELD_EDIT_WORD_ITEM)),
                                             item, itemLength)) {
                const std::size_t n =
                    std::min({static_cast<std::size_t>(editLength), itemLength, std::size_t{RECL_EDIT_WORD_SIZE - 1}});
                std::memcpy(editWord, item, n);
                editWord[n] = '\0';
            }
        }
        std::vector<std::string> values;
        const bool hasValues = validValues(view, e, values);
        putInt(valueCount, static_cast<int>(values.size()));
        putInt(valuesItem, hasValues ? word(e, HLX_QVDEFILE_FIELD_VALUES_ITEM) : 0);
        if (valueLetters) {
            std::string letters;
            for (const std::string& v : values) letters += v.empty() ? ' ' : v[0];
            const int code = fillListBlock(valueLetters, letters, 1);
            if (code != kOk) return code;
        }
        if (defaultLength || defaultHead || defaultValue) {
            int room = defaultLength ? *defaultLength : 0;
            const int code = fieldDefault(name, &room, defaultHead, nullptr, defaultValue, fieldList);
            if (code != kOk) return code;
            putInt(defaultLength, room);
        }
        putText(listInfo, RECL_FIELD_NAME_SIZE, e + HLX_QVDEFILE_FIELD_LIST_INFO, 30);
        putInt(dataCcsid, word(e, HLX_QVDEFILE_FIELD_DATA_CCSID));
        putInt(displayLength, word(e, HLX_QVDEFILE_FIELD_DISPLAY_LENGTH));
        putByte(nullFlags, e[HLX_QVDEFILE_FIELD_NULL_FLAGS]);
        putByte(keyFlags, e[HLX_QVDEFILE_FIELD_KEY_FLAGS]);
        putByte(keyDirection, e[HLX_QVDEFILE_FIELD_KEY_DIRECTION]);
        putByte(separator, e[HLX_QVDEFILE_FIELD_SEPARATOR]);
        putInt(byteOffset, word(e, HLX_QVDEFILE_FIELD_BYTE_OFFSET));
        return kOk;
    });
}

HLX4RECL_API int DBFieldDft(const char* name, int* length, unsigned char* head, const unsigned char** valueAt,
                            unsigned char* value, const HapiListBlock* fieldList) {
    return guarded(__func__, [&] { return fieldDefault(name, length, head, valueAt, value, fieldList); });
}

HLX4RECL_API int DBFieldVal(const char* name, int* count, HapiListBlock* values, const HapiListBlock* fieldList) {
    return guarded(__func__, [&] {
        FieldListView view;
        if (!view.open(fieldList)) return kBadReply;
        const unsigned char* e = view.find(name);
        if (!e) return kNotFound;
        std::vector<std::string> list;
        validValues(view, e, list);
        putInt(count, static_cast<int>(list.size()));
        if (!values) return kOk;
        std::size_t width = 1;
        for (const std::string& v : list) width = std::max(width, v.size());
        std::string text;
        for (std::string v : list) text += v.append(width - v.size(), ' ');
        return fillListBlock(values, text, width);
    });
}

// The forms with every output by reference: the same functions under the
// names the tools call.
HLX4RECL_API decltype(DBFieldAtt) VFieldAttr __attribute__((alias("DBFieldAtt")));
// An alias names its target by symbol, so the target must be defined in this same source file and
// keep its C linkage; a mangled name would not be found.
HLX4RECL_API decltype(DBFieldDft) VFieldDft __attribute__((alias("DBFieldDft")));
HLX4RECL_API decltype(DBFieldDft) RirReadDft __attribute__((alias("DBFieldDft")));
HLX4RECL_API decltype(DBFileInfo) RirReadFileInfo __attribute__((alias("DBFileInfo")));
HLX4RECL_API decltype(DBRecordInfo) RirReadRecordInfo __attribute__((alias("DBRecordInfo")));

}  // extern "C"
