// The window definition writer piece by piece (the writer methods of
// ImportConvert): each a thin entry into the library's writer, on the
// record IMRecName of type IMRecType, with the blocks the caller holds read
// within the handed-out block they lie in.
#include <cstring>

#include "dspf_requests.h"
#include "field_record.h"
#include "hlx/tool_display_replies.h"
#include "hlx4impo_cpp.h"
#include "host_texts.h"
#include "impo_guard.h"
#include "window_writer.h"

namespace hlx::impo {
namespace {

WindowWriter& currentWriter() {
    WindowWriter& writer = importWriter();
    writer.useRecord(padded(IMRecName, 10), IMRecType[0] ? IMRecType[0] : ' ');
    return writer;
}

ByteView entryAt(const unsigned char* entry) { return handedOutView(entry).part(0, HLX_QVDEDSPF_FIELD_ENTRY_SIZE); }

// An information item, as long as its length word says.
ByteView itemAt(const unsigned char* item) {
    const ByteView rest = handedOutView(item);
    return rest.part(0, 2 + std::size_t{rest.u16(0)});
}

Field fieldAt(const unsigned char* entry, const unsigned char* k) {
    return readField(entryAt(entry), handedOutView(k));
}

// The field of an entry with the current field's information bytes (those
// GetFinfFieldType and GetFinfFieldXFDP set).
Field currentField(const unsigned char* entry) {
    Field f;
    f.entry = entryAt(entry);
    f.usage = IMFieldType;
    f.system1 = IMMisc1Type;
    f.system2 = IMMisc2Type;
    f.keyboard = IMFieldKBDT;
    f.flgs = IMFieldFLGS;
    f.ffsa = IMFieldFFSA;
    f.wfw = IMFieldWFW;
    f.xfdp1 = IMFieldXFDP1;
    f.xfdp2 = IMFieldXFDP2;
    f.xfdp4 = IMFieldXFDP4;
    f.wdfkval = IMFieldWDFKVAL;
    return f;
}

// The information item alone, with the current WDFKVAL.
Field infoField(const unsigned char* info) {
    Field f;
    readInfo(f, itemAt(info));
    f.wdfkval = IMFieldWDFKVAL;
    return f;
}

// `text` from `make`, empty when it fails.
template <typename Make>
int piece(const char* function, std::string& text, Make&& make) {
    text.clear();
    return guarded(function, [&] {
        text = make();
        return IMPO_OK;
    });
}

// A value of an information item (`read` of its parts), -1 for a bad item.
template <typename Read>
int infoValue(const char* function, const unsigned char* info, Read&& read) {
    int value = -1;
    guarded(function, [&] {
        Field f;
        readInfo(f, itemAt(info));
        value = read(f);
        return IMPO_OK;
    });
    return value;
}

std::string fileLevelKeyText(int key) {
    std::string text = "CA" + std::string(1, static_cast<char>('0' + key / 10)) + static_cast<char>('0' + key % 10);
    return key == 1 || key == 3 || key == 4 ? text : text + " ";
}

}  // namespace
}  // namespace hlx::impo

using namespace hlx::impo;

int ImportConvert::getFields(const char* recordName) {
    return guarded("ImportConvert::getFields", [&] { return currentWriter().getFields(padded(recordName, 10)); });
}

const unsigned char* ImportConvert::GetFinf(const unsigned char* entry, const unsigned char* k) {
    const unsigned char* item = nullptr;
    guarded("ImportConvert::GetFinf", [&] {
        item = infoItem(entryAt(entry), handedOutView(k)).data();
        return IMPO_OK;
    });
    return item;
}

int ImportConvert::GetFinfFieldType(const unsigned char* info) {
    return guarded("ImportConvert::GetFinfFieldType", [&] {
        Field f;
        readInfo(f, itemAt(info));
        IMFieldType = f.usage;
        IMMisc1Type = f.system1;
        IMMisc2Type = f.system2;
        IMFieldKBDT = f.keyboard;
        return IMPO_OK;
    });
}

int ImportConvert::GetFinfFieldXFDP(const unsigned char* info, const unsigned char* entry) {
    return guarded("ImportConvert::GetFinfFieldXFDP", [&] {
        publishField(fieldOf(entryAt(entry), itemAt(info)));
        return IMPO_OK;
    });
}

int ImportConvert::GetFinfFieldDec(const unsigned char* info) {
    return infoValue("ImportConvert::GetFinfFieldDec", info, [](const Field& f) { return f.decimals; });
}

int ImportConvert::GetFinfFieldXFDP1(const unsigned char* info) {
    return infoValue("ImportConvert::GetFinfFieldXFDP1", info, [](const Field& f) { return f.xfdp1; });
}

int ImportConvert::BuildPW2(std::string& text, const unsigned char* k, const unsigned char* entry) {
    return piece("ImportConvert::BuildPW2", text, [&] { return currentWriter().commonPiece(fieldAt(entry, k), handedOutView(k)); });
}

int ImportConvert::SetColor(std::string& text, const unsigned char* entry) {
    return piece("ImportConvert::SetColor", text, [&] { return currentWriter().colourPiece(currentField(entry)); });
}

int ImportConvert::BuildPDBWindow(std::string& text, const unsigned char* k) {
    return piece("ImportConvert::BuildPDBWindow", text, [&] {
        handedOutView(k);
        return std::string("D D ");
    });
}

int ImportConvert::BuildPFormatTextWindow(std::string& text, const unsigned char* k, const unsigned char* entry,
                                          const unsigned char* edit) {
    return piece("ImportConvert::BuildPFormatTextWindow", text, [&] {
        Field f = fieldAt(entry, k);
        f.dataType = fieldDataType(f, f.dftLength);
        WindowWriter& writer = currentWriter();
        if (edit) writer.useEditSection(handedOutView(edit));
        return writer.dataTypePiece(f, f.usage == HLX_QVDEDSPF_USAGE_CONSTANT, edit != nullptr);
    });
}

int ImportConvert::BuildPFormatEntryWindow(std::string& text, const unsigned char* entry,
                                           const unsigned char* info) {
    return piece("ImportConvert::BuildPFormatEntryWindow", text, [&] { return currentWriter().validityPiece(fieldOf(entryAt(entry), itemAt(info))); });
}

int ImportConvert::BuildPMultiTextWindow(std::string& text, const unsigned char* entry, const unsigned char* info) {
    return piece("ImportConvert::BuildPMultiTextWindow", text, [&] { return currentWriter().valueListPiece(fieldOf(entryAt(entry), itemAt(info))); });
}

int ImportConvert::BuildSSubfileEntryWindow(const unsigned char* k, std::string& text, const unsigned char* entry) {
    return piece("ImportConvert::BuildSSubfileEntryWindow", text, [&] { return currentWriter().subfileColumnPiece(fieldAt(entry, k)); });
}

int ImportConvert::BuildChoices(std::string& text, const unsigned char* k, const unsigned char* entry) {
    IMChoiceLine.clear();
    const int code = piece("ImportConvert::BuildChoices", text, [&] { return currentWriter().choiceLines(fieldAt(entry, k), handedOutView(k), false); });
    IMChoiceLine = text;
    return code;
}

int ImportConvert::BuildButtons(std::string& text, const unsigned char* k, const unsigned char* entry) {
    IMButtonsLine.clear();
    const int code = piece("ImportConvert::BuildButtons", text, [&] { return currentWriter().choiceLines(fieldAt(entry, k), handedOutView(k), true); });
    IMButtonsLine = text;
    return code;
}

int ImportConvert::GetPullDown(const char* name) {
    return guarded("ImportConvert::GetPullDown", [&] { return currentWriter().getPullDown(padded(name, 10)); });
}

int ImportConvert::GetChoiceText(std::string& text, const unsigned char* item) {
    return piece("ImportConvert::GetChoiceText", text, [&] { return choiceText(itemAt(item)); });
}

int ImportConvert::GetValText(std::string& text, const unsigned char* info, bool trim) {
    return piece("ImportConvert::GetValText", text, [&] { return currentWriter().validityText(infoField(info), trim); });
}

int ImportConvert::GetDFTText(std::string& text, const unsigned char* k, const unsigned char* entry) {
    return piece("ImportConvert::GetDFTText", text, [&] { return currentWriter().constantText(fieldAt(entry, k), handedOutView(k)); });
}

int ImportConvert::GetDFTVALText(std::string& text, const unsigned char* info) {
    return piece("ImportConvert::GetDFTVALText", text, [&] { return currentWriter().defaultValueText(infoField(info)); });
}

int ImportConvert::GetEDTCDEText(std::string& text, const unsigned char* entry, const unsigned char* info,
                                 const unsigned char* edit) {
    return piece("ImportConvert::GetEDTCDEText", text, [&] {
        WindowWriter& writer = currentWriter();
        writer.useEditSection(handedOutView(edit));
        return writer.editPiece(fieldOf(entryAt(entry), itemAt(info)));
    });
}

int ImportConvert::GetEDTMask(std::string& text, const unsigned char* entry, const unsigned char* edit) {
    return piece("ImportConvert::GetEDTMask", text, [&] {
        WindowWriter& writer = currentWriter();
        writer.useEditSection(handedOutView(edit));
        Field f;
        f.entry = entryAt(entry);
        return writer.editMask(f);
    });
}

int ImportConvert::GetAndConvertString(std::string& text, const unsigned char* hostText, int length, int kind,
                                       bool trim) {
    return piece("ImportConvert::GetAndConvertString", text, [&] {
        if (!hostText || length < 0) throw BadReply();
        return convertHostText(hostText, static_cast<std::size_t>(length), kind, trim);
    });
}

int ImportConvert::AddCFCAButton(int key, const char* text) {
    return guarded("ImportConvert::AddCFCAButton", [&] {
        importWriter().addKeyButton(key, text ? text : "");
        return IMPO_OK;
    });
}

int ImportConvert::AddPrintButton(int) {
    return guarded("ImportConvert::AddPrintButton", [&] {
        importWriter().addPrintButton();
        return IMPO_OK;
    });
}

int ImportConvert::AddHelpButton(int) {
    return guarded("ImportConvert::AddHelpButton", [&] {
        importWriter().addHelpButton();
        return IMPO_OK;
    });
}

int ImportConvert::CreateFmtLevelCFCAKeys(const unsigned char* mask) {
    return guarded("ImportConvert::CreateFmtLevelCFCAKeys", [&] {
        if (!mask) throw BadReply();
        importWriter().addMaskKeys(mask);
        return IMPO_OK;
    });
}

int ImportConvert::CreateCFCAOptionedKeys(const unsigned char* data) {
    return guarded("ImportConvert::CreateCFCAOptionedKeys", [&] {
        importWriter().addOptionedKeys(handedOutView(data));
        return IMPO_OK;
    });
}

int ImportConvert::CreateFileLevelCAnnKeys(const unsigned char* mask) {
    return guarded("ImportConvert::CreateFileLevelCAnnKeys", [&] {
        if (!mask) throw BadReply();
        // The file's order: byte 0 bit 0x80 is key 24 ... byte 2 bit 0x01 key 1.
        for (int key = 24; key >= 1; --key)
            if (mask[2 - (key - 1) / 8] & (1 << ((key - 1) % 8))) AddCFCAButton(key, fileLevelKeyText(key).c_str());
        return IMPO_OK;
    });
}

int ImportConvert::GetSFLCRecord(const char* recordListText, char* controlName) {
    return guarded("ImportConvert::GetSFLCRecord", [&] {
        if (!controlName) throw BadReply();
        controlName[0] = '\0';
        char type = ' ';
        const std::string name = controlRecordOf(recordListText ? recordListText : "", type);
        if (name.empty()) return IMPO_RC_NO_FORMAT;
        std::memcpy(controlName, name.c_str(), name.size() + 1);
        return IMPO_OK;
    });
}

std::string ImportConvert::SetBorderColor(int c, int a) {
    const bool bright = a == '"';
    const std::string foreground = foregroundOf(c, bright ? "99" : "00", bright ? "FF" : "EE", "888888");
    if (a == '!') return "V 0 V EEEEEE V 0 V " + foreground;
    return "V 0 V " + foreground + " V 0 V EEEEEE ";
}
