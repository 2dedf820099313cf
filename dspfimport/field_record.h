#pragma once
// One field of a field reply as the writer reads it: its 78-byte entry, its
// information item in block K with the attribute, extension and keyword
// parts, and the place it stands on the screen. Every part is a bounded
// view: a part that leaves its item or the block throws BadReply.
#include <cstddef>
#include <optional>
#include <string>

#include "byte_view.h"

namespace hlx::impo {

struct Field {
    ByteView entry;                  // the field entry
    ByteView info;                   // its information item (from its length word)
    std::optional<ByteView> directory;  // keyword directory D
    std::string name;                // 10 characters, converted
    int usage = 0, system1 = 0, system2 = 0, decimals = 255, keyboard = 0;
    int flgs = 0, ffsa = 0, wfw = 0, xfdp1 = 0, xfdp2 = 0, xfdp4 = 0, wdfkval = 0;
    int length = 0, lineWidth = 0, dftLength = 0;
    std::size_t firstChoice = 0, choiceCount = 0;
    int line = 0, column = 0;        // screen line and first data column
    std::string dataType;

    bool isProtected() const;
    bool isInput() const;
};

// Item `index` of block K (0-based), its length word included.
ByteView kItem(ByteView k, std::size_t index);

// The field of `entry` with its information item from K.
Field readField(ByteView entry, ByteView k);
// The entry's information item in K.
ByteView infoItem(ByteView entry, ByteView k);
// The field of `entry` with its information item `info`.
Field fieldOf(ByteView entry, ByteView info);
// The parts of an information item (usage, system texts, decimals,
// keyboard shift, the attribute and extension parts, the directory) into `f`.
void readInfo(Field& f, ByteView info);
// The data type code ("0" numeric, "1" to "4" characters of a keyboard
// shift); `dftLength` 10 for a system text, else 0.
std::string fieldDataType(const Field& f, int& dftLength);
// The field's information bytes into IMFieldType ... IMFieldWDFKVAL.
void publishField(const Field& f);

// The data of keyword `code` of the field's directory, if it has one.
std::optional<ByteView> keywordData(const Field& f, unsigned char code);

// "V " and the choice item's text (the mnemonic marked with "&"), then
// " D D D D ".
std::string choiceText(ByteView item);

}  // namespace hlx::impo
