// RirOpen, RirRead, RirClose: one field after the other of a field list,
// with its texts and its default value as text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "field_list.h"
#include "hlx/tool_file_replies.h"
#include "hlx4recl.h"
#include "host_integers.h"
#include "recl_return_codes.h"
#include "recl_state.h"

namespace hlx::recl {
namespace {

// Cuts to size - 1 first, so the terminator always fits, then drops trailing padding. A 30-byte
// name holding CUSTNO and 24 blanks is stored as CUSTNO. The size must be at least 1.
void copyText(char* out, std::size_t size, const unsigned char* at, std::size_t length) {
    const std::string text = fieldText(at, std::min(length, size - 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
}

// The digits of a binary (big-endian) or packed value with its decimal positions.
std::string numberText(const unsigned char* value, std::size_t length, int type, int decimals) {
    long long number = 0;
    bool negative = false;
    // The null-capable bit is masked out, so both forms of binary take this branch and everything
    // else is read as packed.
    if ((type & ~HLX_QVDEFILE_TYPE_NULL_CAPABLE) == HLX_QVDEFILE_TYPE_BINARY) {
        if (length == 0 || length > 8) return "";
        unsigned long long bits = 0;
        for (std::size_t i = 0; i < length; ++i) bits = (bits << 8) | value[i];
        // Extends the sign of a shorter value. The bytes FF 85 give 0xFF85, and filling the bits
        // above 16 makes it -123. Eight bytes are left out because a shift by 64 is undefined.
        if (value[0] & 0x80) bits |= length == 8 ? 0 : ~0ULL << (8 * length);
        number = static_cast<long long>(bits);
        negative = number < 0;
        if (negative) number = -number;
        // A binary value is printed as a whole number, whatever decimals the field states.
        decimals = 0;
    } else {
        // Two digits per byte, except that the low half of the last byte is the sign, with D and B
        // meaning negative. The bytes 12 34 5D with 2 decimals give 12345 and then -123.45.
        for (std::size_t i = 0; i < length && number < 100000000000000000LL; ++i) {
            const int high = value[i] >> 4, low = value[i] & 0x0F;
            number = number * 10 + high;
            if (i + 1 < length) number = number * 10 + low;
            else negative = low == 0x0D || low == 0x0B;
        }
    }
    std::string digits = std::to_string(number);
    if (decimals > 0) {
        // Pads with zeros so that a digit stands before the point: 5 with 2 decimals becomes 005
        // and then 0.05.
        if (digits.size() <= static_cast<std::size_t>(decimals))
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    }
    return negative ? "-" + digits : digits;
}

}  // namespace
}  // namespace hlx::recl

extern "C" {

using namespace hlx::recl;

HLX4RECL_API int RirOpen(const char* server, const char* file, const char* library, const char* format, int flags,
                         RirHandle* handle) {
    if (!handle) return kFailed;
    std::memset(handle, 0, sizeof *handle);
    int code = selectServer(server);
    if (code != kOk) return code;
    code = DBFieldListI(file, library, format, nullptr, &handle->fieldList, nullptr, nullptr, nullptr,
                        flags & ~RECL_CACHE_EXISTS, nullptr);
    if (code != kOk) return code;
    handle->fieldCount = handle->fieldList->entryCount;
    handle->open = 1;
    return kOk;
}

HLX4RECL_API int RirRead(RirHandle* handle, RirField* field) {
    return guarded(__func__, [&] {
        if (!handle || !field || !handle->open) return kFailed;
        FieldListView view;
        if (!view.open(handle->fieldList)) return kBadReply;
        if (handle->next < 0 || static_cast<std::size_t>(handle->next) >= view.count()) return kNothingListed;
        const unsigned char* e = view.entry(static_cast<std::size_t>(handle->next++));
        // The field is made in tempOutput and handed over whole.
        RirField* const out = field;
        field = &tempOutput;
        std::memset(field, 0, sizeof *field);
        auto word = [&](std::size_t at) { return static_cast<int>(readNative16(e + at)); };
        copyText(field->name, sizeof field->name, e + HLX_QVDEFILE_FIELD_NAME, 30);
        copyText(field->alias, sizeof field->alias, e + HLX_QVDEFILE_FIELD_ALIAS,
                 static_cast<std::size_t>(std::min(word(HLX_QVDEFILE_FIELD_ALIAS_LENGTH), 30)));
        copyText(field->description, sizeof field->description, e + HLX_QVDEFILE_FIELD_DESCRIPTION, 50);
        for (std::size_t h = 0; h < 3; ++h)
            copyText(field->headings[h], sizeof field->headings[h], e + HLX_QVDEFILE_FIELD_HEADING_1 + 20 * h, 20);
        field->dataType = word(HLX_QVDEFILE_FIELD_TYPE);
        field->length = word(HLX_QVDEFILE_FIELD_LENGTH);
        field->decimals = word(HLX_QVDEFILE_FIELD_DECIMALS);
        field->byteLength = word(HLX_QVDEFILE_FIELD_BYTE_LENGTH);
        field->byteOffset = word(HLX_QVDEFILE_FIELD_BYTE_OFFSET);
        field->keyPosition = word(HLX_QVDEFILE_FIELD_KEY_POSITION);
        field->descending = (e[HLX_QVDEFILE_FIELD_KEY_DIRECTION] & HLX_QVDEFILE_FLAG_DESCENDING) != 0;
        field->allowsNull = (e[HLX_QVDEFILE_FIELD_NULL_FLAGS] & HLX_QVDEFILE_FLAG_ALLOWS_NULL) != 0;
        field->typeLetter = static_cast<char>(e[HLX_QVDEFILE_FIELD_TYPE_LETTER]);
        field->editCode = static_cast<char>(e[HLX_QVDEFILE_FIELD_EDIT_CODE]);
        field->editFill = static_cast<char>(e[HLX_QVDEFILE_FIELD_EDIT_FILL]);
        field->separator = static_cast<char>(e[HLX_QVDEFILE_FIELD_SEPARATOR]);
        const unsigned char* item;
        std::size_t length;
        const int editLength = word(HLX_QVDEFILE_FIELD_EDIT_WORD_LENGTH);
        // An edit word's trailing blanks are part of it.
        if (editLength > 0 && view.item(static_cast<std::size_t>(word(HLX_QVDEFILE_FIELD_EDIT_WORD_ITEM)), item, length))
            std::memcpy(field->editWord, item,
                        std::min({static_cast<std::size_t>(editLength), length, sizeof field->editWord - 1}));
        if (word(HLX_QVDEFILE_FIELD_HAS_DEFAULT) != 0 &&
            view.item(static_cast<std::size_t>(word(HLX_QVDEFILE_FIELD_DEFAULT_ITEM)), item, length) &&
            length >= HLX_QVDEFILE_DEFAULT_HEAD_LENGTH) {
            field->hasDefault = 1;
            const std::size_t valueLength = std::min<std::size_t>(readNative16(item + HLX_QVDEFILE_DEFAULT_VALUE_LENGTH),
                                                                  length - HLX_QVDEFILE_DEFAULT_HEAD_LENGTH);
            const unsigned char* value = item + HLX_QVDEFILE_DEFAULT_HEAD_LENGTH;
            const int kind = readNative16(item + HLX_QVDEFILE_DEFAULT_KIND);
            std::string text;
            if (kind == HLX_QVDEFILE_DEFAULT_NULL || (e[HLX_QVDEFILE_FIELD_DEFAULT_FLAGS] & HLX_QVDEFILE_FLAG_NULL_DEFAULT))
                text = "*NULL";
            else if (kind == HLX_QVDEFILE_DEFAULT_NUMERIC || isNumericDefaultType(field->dataType))
                text = numberText(value, valueLength, field->dataType, field->decimals);
            else
                text.assign(reinterpret_cast<const char*>(value), valueLength);
            text.resize(std::min(text.size(), sizeof field->defaultValue - 1));
            std::memcpy(field->defaultValue, text.c_str(), text.size() + 1);
        }
        *out = tempOutput;
        return kOk;
    });
}

HLX4RECL_API int RirClose(RirHandle* handle) {
    if (!handle) return kFailed;
    DBFreeFieldList(&handle->fieldList);
    std::memset(&tempOutput, 0, sizeof tempOutput);
    handle->open = 0;
    handle->next = handle->fieldCount = 0;
    return kOk;
}

}  // extern "C"
