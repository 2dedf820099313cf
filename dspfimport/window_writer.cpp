#include "window_writer.h"

#include <cstring>

#include "hlx/tool_display_replies.h"
#include "hlx4impo.h"
#include "host_texts.h"

namespace hlx::impo {

namespace {

constexpr char kCanvas[] = " W VODOVCanvas D D D D D D V 1 V 1 D V 0 V 00FF00 V 0 V 000000 D D D D D D D\n";
constexpr int kSubfileBottom = 460;

ByteView viewOf(const std::vector<unsigned char>& block) { return ByteView(block.data(), block.size()); }

}  // namespace

bool isSubfileType(char type) { return type == 'S' || type == 'X' || type == 'Q'; }

std::string controlRecordOf(const std::string& recordListText, char& type) {
    // Only a subfile has a control record, and only the entry right after
    // it: a subfile at the end of the list has none.
    type = ' ';
    if (recordListText.size() < 22 || !isSubfileType(recordListText[10])) return {};
    std::string name = recordListText.substr(11, 10);
    type = recordListText[21];
    if (name.find_first_not_of(' ') == std::string::npos) return {};
    return name;
}

void WindowWriter::useRecord(const std::string& name, char type) {
    recName_ = name.substr(0, 10);
    recName_.resize(10, ' ');
    recType_ = type;
    IMRecType[0] = type;
}

void WindowWriter::readFileInfo(ByteView data) {
    std::memcpy(IMfilehead, data.bytes(0, sizeof IMfilehead), sizeof IMfilehead);
    // The results are not used; following the two offsets only makes a reply whose sections leave
    // the block fail here.
    data.at32(HLX_LIST_INPUT_OFFSET);
    data.at32(HLX_LIST_HEADER_OFFSET);
    std::memcpy(IMfilekwds, data.at32(HLX_LIST_DATA_OFFSET).bytes(0, sizeof IMfilekwds), sizeof IMfilekwds);
    // Must come before the print button, because startFile clears printButtonLine_ and sets the
    // height the button is placed at.
    startFile();
    if ((IMfilehead[HLX_QVDEDSPF_HEAD_PRINT_FLAGS] & HLX_QVDEDSPF_HEAD_PRINT_FILE) ||
        (IMfilehead[HLX_QVDEDSPF_HEAD_FLAGS] & HLX_QVDEDSPF_HEAD_PRINT))
        addPrintButton();
}

void WindowWriter::startFile() {
    IMCFCAButtonsLine.clear();
    IMPrintButtonLine.clear();
    IMHelpButtonLine.clear();
    IMButtonsLine.clear();
    IMMenuBarLine.clear();
    IMMenuBarColor.clear();
    IMMenuBar3.clear();
    IMMenuBarLineEnd.clear();
    IMSubMenu.clear();
    std::memset(IMCFCAarray, 0, sizeof IMCFCAarray);
    IMButtonXcoordINT = IMButtonXcoordPOS = 10;
    IMButtonYcoordPOS = IMButtonBottomInt = 475;
    IMButtonXcoord = "10";
    IMButtonYcoord = "475";
}

// ---- function-key buttons ----------------------------------------------------

std::string WindowWriter::keyText(int key) const {
    // The file head's mask: byte 26 bit 0x80 is key 24 ... byte 28 bit 0x01 key 1.
    const int bit = key - 1;
    // Bits count from the end of the three bytes: key 10 gives bit 9, so the middle byte is tested
    // with 0x02. A set bit means CA, a clear one CF.
    const bool attention = (IMfilehead[HLX_QVDEDSPF_HEAD_CA_MASK + 2 - bit / 8] & (1 << (bit % 8))) != 0;
    std::string text = std::string(attention ? "CA" : "CF") + static_cast<char>('0' + key / 10) +
                       static_cast<char>('0' + key % 10);
    if (key != 1 && key != 3 && key != 4) text += ' ';
    return text;
}

void WindowWriter::advanceButton() {
    IMButtonXcoordPOS += 60;
    if (IMButtonXcoordPOS > 360) {
        IMButtonXcoordINT += 10;
        IMButtonXcoordPOS = IMButtonXcoordINT;
        IMButtonYcoordPOS -= 5;
        IMButtonYcoord = std::to_string(IMButtonYcoordPOS);
    }
    IMButtonXcoord = std::to_string(IMButtonXcoordPOS);
}

void WindowWriter::addKeyButton(int key, const std::string& text) {
    if (key < 1 || key > 24 || IMCFCAarray[key]) return;
    IMCFCAButtonsLine += " P VODOVPushButton V 52 V 28 V " + IMButtonXcoord + " V " + IMButtonYcoord +
                       " D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V " + text + " D D D D \n";
    advanceButton();
    IMCFCAarray[key] = 1;
}

void WindowWriter::addMaskKeys(const unsigned char* mask) {
    // The record's mask: byte 0 bit 0x80 is key 1 ... byte 2 bit 0x01 key 24.
    for (int key = 24; key >= 1; --key)
        if (mask[(key - 1) / 8] & (0x80 >> ((key - 1) % 8))) addKeyButton(key, keyText(key));
}

void WindowWriter::addOptionedKeys(ByteView record) {
    const std::size_t count = record.u16(HLX_QVDEDSPF_REC_KEY_COUNT);
    const ByteView items = record.at32(HLX_LIST_DATA_OFFSET);
    for (std::size_t i = 0; i < count; ++i) {
        const int kind = items.u8(i * HLX_QVDEDSPF_KEY_ITEM_SIZE);
        const int value = items.u8(i * HLX_QVDEDSPF_KEY_ITEM_SIZE + 1);
        if (kind != HLX_QVDEDSPF_KEY_OPTIONED) continue;
        if (value >= 1 && value <= 24) addKeyButton(value, keyText(value));
        else if (value == HLX_QVDEDSPF_KEY_PRINT && IMPrintButtonLine.empty()) addPrintButton();
        else if (value == HLX_QVDEDSPF_KEY_HELP) addHelpButton();
    }
}

void WindowWriter::addPrintButton() {
    IMPrintButtonLine = " P VODOVPushButton V 55 V 28 V 370 V " + std::to_string(IMButtonBottomInt) +
                       " D D V 1 V 1 D V 0 V 00B400 V 0 V BBFFBB D D D V PRINT D D D D \n";
}

void WindowWriter::addHelpButton() {
    IMHelpButtonLine = " P VODOVPushButton V 52 V 28 V 430 V " + std::to_string(IMButtonBottomInt) +
                      " D D V 1 V 1 D V 0 V FF0000 V 0 V FFBBBB D D D V HELP D D D D \n";
}

void WindowWriter::addRecordKeys(ByteView record) {
    addMaskKeys(record.bytes(HLX_QVDEDSPF_REC_KEY_MASK, 3));
    addOptionedKeys(record);
    const int flags = record.u8(HLX_QVDEDSPF_REC_FLAGS), keyFlags = record.u8(HLX_QVDEDSPF_REC_KEY_FLAGS);
    if (IMPrintButtonLine.empty() && ((flags & 0x80) || (keyFlags & 0x20))) addPrintButton();
    if (IMHelpButtonLine.empty() && (keyFlags & 0x04)) addHelpButton();
}

// ---- the record --------------------------------------------------------------

int WindowWriter::buildRecordHead(ByteView record, std::string& frame, std::string& canvas) {
    const int flags = record.u8(HLX_QVDEDSPF_REC_FLAGS);
    wide_ = (flags & HLX_QVDEDSPF_REC_WIDE) != 0;
    IMDisplaySize = wide_ ? 132 : 80;
    IMWindowBottomLine = 24;
    const ByteView r = record.at32(HLX_LIST_HEADER_OFFSET);
    const bool windowRecord = (flags & 0x20) || (record.u8(HLX_QVDEDSPF_REC_WINDOW_FLAGS) & 0x20);
    const int windowFlags = r.u8(HLX_QVDEDSPF_R_WINDOW_FLAGS);
    if (windowRecord && (windowFlags & HLX_QVDEDSPF_R_DEFINES_WINDOW)) {
        const int cols = r.u16(HLX_QVDEDSPF_R_WINDOW_COLUMNS), lines = r.u16(HLX_QVDEDSPF_R_WINDOW_LINES);
        int x = 0, y = 20;
        if ((windowFlags & 0x08) && !(windowFlags & 0x01)) {
            x = r.u16(HLX_QVDEDSPF_R_WINDOW_COLUMN) * 12;
            y = r.u16(HLX_QVDEDSPF_R_WINDOW_LINE) * 20;
        }
        std::string title = recName_;
        if ((flags & HLX_QVDEDSPF_REC_TITLE) && !(r.u8(HLX_QVDEDSPF_R_TITLE_FLAGS) & 0x80)) {
            const std::size_t length = r.u16(HLX_QVDEDSPF_R_TITLE_LENGTH);
            title = convertHostText(r.bytes(HLX_QVDEDSPF_R_TITLE, length), length, HLX_QVDEDSPF_TEXT_SINGLE, true);
        }
        frame = "W VODOVFrameWindow V " + std::to_string(cols * 12) + " V " + std::to_string(lines * 20 + 80) +
                " V " + std::to_string(x) + " V " + std::to_string(y) + " D D V 1 V 1 V " + recName_ +
                " V 0 V 000000 V 0 V 999999 D D D V " + title + " D D D\n";
        canvas = kCanvas;
        IMButtonYcoordPOS = IMButtonBottomInt = lines * 20 + 20;
        IMButtonYcoord = std::to_string(IMButtonYcoordPOS);
    }
    if (recType_ == 'B') {
        IMMenuBarLine = " W VODOVMenuBar D D D D D D V 1 V 1 V " + recName_ + " ";
        IMMenuBarColor = "V 0 V 00FF00 V 0 V 000000 ";
        IMMenuBar3 = "D D D V " + recName_ + " D D D\n";
        IMMenuBarLineEnd = " X \n";
    }
    return IMPO_OK;
}

std::string WindowWriter::subfileStart(ByteView control) {
    const int page = control.at32(HLX_LIST_HEADER_OFFSET).u16(HLX_QVDEDSPF_R_SUBFILE_PAGE);
    int rows = page + 2;
    if (rows * 26 + IMSFLROW > kSubfileBottom) rows = page;
    if (rows < 3) rows = 3;
    if (rows < 4) ++IMSFLWIDTH;
    if (IMSFLWIDTH > 64) IMSFLWIDTH = 64;
    IMSubFileLine = " D D V 1 V 1 V " + recName_ + " V 0 V 00FF00 V 0 V 000000 D D D V " + recName_ +
                    " D D D V 1 V 1 D\n";
    IMSubFileLineEnd = "  X \n";
    IMSubFilePosi = "  W VODOVSubfile  V " + std::to_string(IMSFLWIDTH * 12) + " V " + std::to_string(rows * 26) +
                    " V " + std::to_string(IMSFLCOL) + " V " + std::to_string(IMSFLROW) + IMSubFileLine;
    return IMSubFilePosi;
}

int WindowWriter::writeRecord(const std::string& recordListText, std::string& content) {
    useRecord(recordListText, recordListText.size() > 10 ? recordListText[10] : ' ');
    controlName_ = controlRecordOf(recordListText, controlType_);
    std::vector<unsigned char> block;
    int code = fetch(recName_, false, block);
    if (code != IMPO_OK) return code;
    std::string frame, canvas;
    code = buildRecordHead(viewOf(block), frame, canvas);
    if (code != IMPO_OK) return code;
    addRecordKeys(viewOf(block));
    block.clear();
    code = getFields(recName_);
    if (code != IMPO_OK) return code;

    content = "B 100 0\n" + frame;
    if (!IMMenuBarLine.empty()) content += IMMenuBarLine + IMMenuBarColor + IMMenuBar3;
    content += canvas;
    if (!isSubfileType(recType_)) content += IMMenuEntryFieldLine;
    if (isSubfileType(recType_) && !controlName_.empty()) {
        code = fetch(controlName_, false, block);
        if (code != IMPO_OK) return code;
        addRecordKeys(viewOf(block));
        content += subfileStart(viewOf(block)) + IMMenuEntryFieldLine + IMSubFileLineEnd;
        recType_ = controlType_;
        IMRecType[0] = controlType_;
        code = getFields(controlName_);
        if (code != IMPO_OK) return code;
        content += IMMenuEntryFieldLine;
    } else if (isSubfileType(recType_)) {
        content += IMMenuEntryFieldLine;
    }
    if (IMMenuBarLine.empty()) content += IMCFCAButtonsLine + IMButtonsLine + IMPrintButtonLine + IMHelpButtonLine;
    if (!canvas.empty()) content += " X\n";
    if (!frame.empty()) content += "X\n";
    content += "E \n";
    return IMPO_OK;
}

}  // namespace hlx::impo
