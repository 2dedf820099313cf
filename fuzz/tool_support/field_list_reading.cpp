/*
 * Runs the field list readers over one block and throws the results away. readFieldList reads the
 * file and record data first, then walks the entries with RirRead and passes each field name to
 * readField, which looks the field up again by that name in the three DBField readers. The blocks
 * those readers fill are ListBlocks, whose header carries their own size.
 */
#include "field_list_reading.h"

#include <cstdint>

#include "hlx4recl.h"

namespace toolfuzz {

namespace {

void readField(const char* name, const HapiListBlock* list) {
    int aliasLength, type, decimals, length, keyPosition, editLength, editItem, valueCount, valuesItem;
    int dataCcsid, displayLength, byteOffset;
    char alias[RECL_FIELD_NAME_SIZE], description[RECL_TEXT_SIZE], headings[3][RECL_HEADING_SIZE];
    char editWord[RECL_EDIT_WORD_SIZE], listInfo[RECL_FIELD_NAME_SIZE];
    char defaultFlags, typeLetter, editCode, editFill, nullFlags, keyFlags, direction, separator;
    unsigned char head[RECL_DEFAULT_HEAD], value[64];
    int defaultLength = sizeof value;
    ListBlock letters(8);
    DBFieldAtt(name, &aliasLength, alias, description, headings[0], headings[1], headings[2], &type, &decimals,
               &length, &keyPosition, &defaultFlags, &typeLetter, &editCode, &editFill, &editLength, &editItem,
               editWord, &valueCount, &valuesItem, letters.block(), &defaultLength, head, value, list, listInfo,
               &dataCcsid, &displayLength, &nullFlags, &keyFlags, &direction, &separator, &byteOffset);
    const unsigned char* valueAt = nullptr;
    int room = 3;
    DBFieldDft(name, &room, head, &valueAt, value, list);
    int count = 0;
    ListBlock values(200);
    DBFieldVal(name, &count, values.block(), list);
}

}  // namespace

// The size covers the header as well as the list: ListBlock(8) announces sizeof(HapiListBlock) +
// 8. The other bytes start as zero.
ListBlock::ListBlock(std::size_t room) : bytes_(sizeof(HapiListBlock) + room) {
    block()->size = static_cast<std::int32_t>(bytes_.size());
}

void readFieldList(HapiListBlock* list) {
    char file[RECL_NAME_SIZE], library[RECL_NAME_SIZE], format[RECL_NAME_SIZE], attribute[RECL_NAME_SIZE];
    char text[RECL_TEXT_SIZE];
    int recordLength, fieldCount, keyCount, ccsid;
    DBFileInfo(list, file, library, format, attribute, text, &recordLength, &fieldCount, &keyCount, &ccsid);
    DBRecordInfo(list, format, text, &recordLength, &fieldCount, &keyCount);
    // The entry count comes from the block itself, not from what DBFileInfo reported.
    RirHandle handle{1, 0, list->entryCount, list};
    RirField field;
    while (RirRead(&handle, &field) == RECL_OK) readField(field.name, list);
    // For a list without entries this is the only by-name read.
    readField("", list);
}

}  // namespace toolfuzz
