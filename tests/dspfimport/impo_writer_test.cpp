// The window definition writer of libHLX4IMPO.so piece by piece, against
// halixsim: the writer methods of ImportConvert on the demo's customer window
// (expected pieces cut by hand from the lines of that window, whose values
// were written from the file format), the function-key buttons from their
// masks, border colours, control records, host texts, pointers into no
// handed-out block, and the overlap shift of fields that share a place.
#include <algorithm>
#include <cstring>
#include <regex>

#include "hapi_fixture.h"
#include "hlx4impo_cpp.h"
#include "support/run_program.h"

namespace hlx::test {
namespace {

int big16(const unsigned char* at) { return (at[0] << 8) | at[1]; }
std::size_t big32(const unsigned char* at) {
    return (std::size_t{at[0]} << 24) | (std::size_t{at[1]} << 16) | (std::size_t{at[2]} << 8) | at[3];
}

// "CUSNO" and the like in CCSID 37 (capital letters only).
std::string ebcdicName(const std::string& name) {
    std::string out(10, '\x40');
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        out[i] = static_cast<char>(c <= 'I' ? 0xC1 + (c - 'A') : c <= 'R' ? 0xD1 + (c - 'J') : 0xE2 + (c - 'S'));
    }
    return out;
}

// A field reply of request type 4 as GetOneRecordField hands it out: the
// field count at 0, the edit section at the offset at 108, K at 116, the
// 78-byte entries at 124 (the field's name at 32 of its entry).
struct FieldReply {
    ~FieldReply() { ImportConvert::FreeBlock(data); }
    const unsigned char* k() const { return data + big32(data + 116); }
    const unsigned char* edit() const { return data + big32(data + 108); }
    const unsigned char* entry(const std::string& name) const {
        const unsigned char* entries = data + big32(data + 124);
        for (int i = 0; i < big16(data); ++i)
            if (std::memcmp(entries + i * 78 + 32, ebcdicName(name).data(), 10) == 0) return entries + i * 78;
        return nullptr;
    }
    // Item `index` of K, from its length word.
    const unsigned char* item(std::size_t index) const {
        const unsigned char* at = k();
        for (std::size_t i = 0; i < index; ++i) at += 2 + big16(at);
        return at;
    }
    unsigned char* data = nullptr;
    int32_t size = 0;
};

class ImpoWriter : public HapiTest {
protected:
    // The state a conversion of `record` (type `type`) of TOOLDSPF leaves:
    // the file information read, the record current.
    void startRecord(const char* record, char type) {
        ImportConvert convert;
        std::strcpy(IMServerName, kTcpHost);
        std::strcpy(IMLibName, "HLXDEMO   ");
        std::strcpy(IMFileName, "TOOLDSPF  ");
        ASSERT_EQ(convert.getFileInfo(), IMPO_OK);
        std::snprintf(IMRecName, sizeof IMRecName, "%-10s", record);
        IMRecType[0] = type;
    }
    static void resetButtons() {
        IMCFCAButtonsLine.clear();
        std::memset(IMCFCAarray, 0, sizeof IMCFCAarray);
        IMButtonXcoordINT = IMButtonXcoordPOS = 10;
        IMButtonYcoordPOS = IMButtonBottomInt = 475;
        IMButtonXcoord = "10";
        IMButtonYcoord = "475";
    }
};

std::string keyButton(const std::string& x, const std::string& y, const std::string& text) {
    return " P VODOVPushButton V 52 V 28 V " + x + " V " + y + " D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V " +
           text + " D D D D \n";
}

TEST_F(ImpoWriter, ThePiecesOfTheCustomerWindowsFieldLines) {
    startAndSelect();
    startRecord("CUSTWIN", 'W');
    ImportConvert convert;
    FieldReply reply;
    ASSERT_EQ(convert.GetOneRecordField("CUSTWIN", &reply.data, &reply.size), IMPO_OK);

    // Each piece as it stands in the window's lines (a window record: green
    // on black; an output field on E2FFD6).
    const struct {
        const char* field;
        const char* common;  // BuildPW2
        const char* colour;  // SetColor
        const char* text;    // BuildPFormatTextWindow
        const char* entry;   // BuildPFormatEntryWindow
        const char* column;  // BuildSSubfileEntryWindow
        int decimals;
    } cases[] = {
        {"CUSNO", " D D V 1 V 1 V CUSNO      V 0 V 00FF00 V 0 V 000000 D D D D  D D D ", "V 0 V 00FF00 V 0 V 000000 ",
         "V 0 V 6 V 0 D D D D D D D D D D D D D D ", "V 0 D D D D D D D D ", "V CUSNO      V 0 V 0 D D ", 0},
        {"CUSNAME", " V 10810880 V 00000201 V 1 V 1 V CUSNAME    V 0 V 00FFFF V 0 V E2FFD6 D D D D  D D D ",
         "V 0 V 00FFFF V 0 V E2FFD6 ", "V 1 V 26 D D D D D D D D D D D D D D D ", "V 0 D D D D D D D D ",
         "V CUSNAME    V 0 V 1 D D ", 255},
        {"CUSBAL", " V 10810880 V 00000201 V 1 V 1 V CUSBAL     V 0 V 00FF00 V 0 V E2FFD6 D D D D  D D D ",
         "V 0 V 00FF00 V 0 V E2FFD6 ", "V 0 V 9 V 2 D D D D D D D D D D D D D D ", "V 0 D D D D D D D D ",
         "V CUSBAL     V 0 V 1 D D ", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const unsigned char* entry = reply.entry(c.field);
        ASSERT_NE(entry, nullptr);
        const unsigned char* info = convert.GetFinf(entry, reply.k());
        ASSERT_EQ(info, reply.item(static_cast<std::size_t>(big16(entry + 8))));
        ASSERT_EQ(convert.GetFinfFieldType(info), IMPO_OK);
        ASSERT_EQ(convert.GetFinfFieldXFDP(info, entry), IMPO_OK);
        std::string text;
        EXPECT_EQ(convert.BuildPW2(text, reply.k(), entry), IMPO_OK);
        EXPECT_EQ(text, c.common);
        EXPECT_EQ(convert.SetColor(text, entry), IMPO_OK);
        EXPECT_EQ(text, c.colour);
        EXPECT_EQ(convert.BuildPFormatTextWindow(text, reply.k(), entry, nullptr), IMPO_OK);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(convert.BuildPFormatEntryWindow(text, entry, info), IMPO_OK);
        EXPECT_EQ(text, c.entry);
        EXPECT_EQ(convert.BuildSSubfileEntryWindow(reply.k(), text, entry), IMPO_OK);
        EXPECT_EQ(text, c.column);
        EXPECT_EQ(convert.BuildPDBWindow(text, reply.k()), IMPO_OK);
        EXPECT_EQ(text, "D D ");
        EXPECT_EQ(convert.GetFinfFieldDec(info), c.decimals);
        EXPECT_EQ(convert.GetFinfFieldXFDP1(info), 0);
    }
    EXPECT_EQ(IMFieldType, 2);  // CUSBAL, an output field

    // The whole field lines of the record, and the first constant's text.
    ASSERT_EQ(convert.getFields("CUSTWIN"), IMPO_OK);
    const std::string lines = std::regex_replace(IMMenuEntryFieldLine, std::regex("V STX[0-9 ]{7} "), "V STX        ");
    EXPECT_EQ(lines.substr(0, lines.find('\n') + 1),
              "   P VODOVStaticText V 108 V 20  V 24 V 40  D D V 1 V 1 V STX        V 0 V 00FF00 V 0 V 000000 D D D "
              "V Customer: D D D D D V 1 V 9 D D D D D D D D D D D D D D D \n");
    EXPECT_EQ(IMFieldID, "   P VODOVEntryField ");  // the last field's pieces
    EXPECT_EQ(IMField, "V 108 V 26  V 156 V 100  V 10810880 V 00000201 V 1 V 1 V CUSBAL     V 0 V 00FF00 V 0 V E2FFD6 "
                       "D D D D  D D D ");
    EXPECT_EQ(IMFieldEnd + IMFieldText + IMFieldEntry,
              "D D V 0 V 9 V 2 D D D D D D D D D D D D D D V 0 D D D D D D D D ");
    EXPECT_EQ(IMEntryField, IMFieldID + IMField + IMFieldEnd + IMFieldText + IMFieldEntry + "\n");
    EXPECT_EQ(IMDataType, "0");
    const unsigned char* entries = reply.data + big32(reply.data + 124);  // the first entry: "Customer:"
    std::string text;
    EXPECT_EQ(convert.GetDFTText(text, reply.k(), entries), IMPO_OK);
    EXPECT_EQ(text, "Customer:");

    // Pointers into no handed-out block, or into one released.
    unsigned char mine[78] = {};
    EXPECT_EQ(convert.BuildPW2(text, mine, entries), IMPO_RC_BAD_REPLY);
    EXPECT_EQ(text, "");
    EXPECT_EQ(convert.GetFinf(entries, nullptr), nullptr);
    EXPECT_EQ(convert.GetFinfFieldDec(mine), -1);
    EXPECT_EQ(convert.SetColor(text, reply.data + reply.size - 10), IMPO_RC_BAD_REPLY);  // an entry past the end
    const unsigned char* k = reply.k();
    ImportConvert::FreeBlock(reply.data);
    reply.data = nullptr;
    EXPECT_EQ(convert.GetDFTText(text, k, entries), IMPO_RC_BAD_REPLY);
}

TEST_F(ImpoWriter, ChoicesPullDownsAndTheKeyItemsOfARecord) {
    startAndSelect();
    startRecord("FILEPD", 'P');
    ImportConvert convert;
    FieldReply reply;
    ASSERT_EQ(convert.GetOneRecordField("FILEPD", &reply.data, &reply.size), IMPO_OK);
    const unsigned char* entry = reply.entry("FILEOPT");
    ASSERT_NE(entry, nullptr);
    // The radio buttons New, Open..., Exit (mnemonics 1, 1, 2); the first
    // choice's item as its text piece.
    std::string text;
    ASSERT_EQ(convert.GetChoiceText(text, reply.item(static_cast<std::size_t>(big16(entry + 22)))), IMPO_OK);
    EXPECT_EQ(text, "V &New D D D D ");
    ASSERT_EQ(convert.GetChoiceText(text, reply.item(static_cast<std::size_t>(big16(entry + 22)) + 2)), IMPO_OK);
    EXPECT_EQ(text, "V E&xit D D D D ");
    ASSERT_EQ(convert.BuildChoices(text, reply.k(), entry), IMPO_OK);
    EXPECT_EQ(IMChoiceLine, text);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_EQ(text.rfind("   P VODOVRadioButton V ", 0), 0u);
    // The pull-down as the menu bar's submenu.
    IMRecType[0] = 'B';
    ASSERT_EQ(convert.GetPullDown("FILEPD"), IMPO_OK);
    EXPECT_EQ(IMSubMenu.rfind("   W VODOVSubmenu D D D D D D V 1 V 1 D ", 0), 0u) << IMSubMenu;
    EXPECT_NE(IMSubMenu.find("D D D V FILEPD     D D D\n"), std::string::npos);
    EXPECT_EQ(IMSubMenu.substr(IMSubMenu.size() - 6), "   X \n");
    EXPECT_EQ(IMSubMenuEnd, "   X \n");

    // CUSTWIN's optioned key CF05 from its record reply.
    unsigned char* record = nullptr;
    int32_t size = 0;
    ASSERT_EQ(convert.GetOneRecord("CUSTWIN", &record, &size), IMPO_OK);
    resetButtons();
    EXPECT_EQ(convert.CreateCFCAOptionedKeys(record), IMPO_OK);
    EXPECT_EQ(IMCFCAButtonsLine, keyButton("10", "475", "CF05 "));
    ImportConvert::FreeBlock(record);
    EXPECT_EQ(convert.CreateCFCAOptionedKeys(record), IMPO_RC_BAD_REPLY);
}

// The order form's edit word, default, value list and push buttons, each
// piece as the Part's templates give it for the fixture's field: the edit
// word "0(   )&   -    " with its "F" (blanks 0x1F); the default "Open";
// PRIORITY's values HIGH, NORMAL, LOW in pieces of its length 6; OK and
// Cancel as buttons from x 10 in steps of 60, green on FFFFD6 (an input and
// output field of an ordinary record).
TEST_F(ImpoWriter, EditWordsDefaultsValueListsAndPushButtonsOfTheOrderForm) {
    startAndSelect();
    ImportConvert convert;
    std::strcpy(IMServerName, kTcpHost);
    std::strcpy(IMLibName, "HLXDEMO   ");
    std::strcpy(IMFileName, "CTLDSPF   ");
    ASSERT_EQ(convert.getFileInfo(), IMPO_OK);
    std::strcpy(IMRecName, "ORDFORM   ");
    IMRecType[0] = 'R';
    IMVDEOPT = IMPO_OPT_EDIT;
    FieldReply reply;
    unsigned char* record = nullptr;
    int32_t size = 0;
    ASSERT_EQ(convert.GetOneRecord("ORDFORM", &record, &size), IMPO_OK);  // IMRecordIndex
    ImportConvert::FreeBlock(record);
    ASSERT_EQ(convert.GetOneRecordField("ORDFORM", &reply.data, &reply.size), IMPO_OK);
    auto infoOf = [&](const unsigned char* entry) {
        const unsigned char* info = convert.GetFinf(entry, reply.k());
        EXPECT_EQ(convert.GetFinfFieldXFDP(info, entry), IMPO_OK);
        return info;
    };
    std::string text;
    const unsigned char* phone = reply.entry("PHONE");
    ASSERT_EQ(convert.GetEDTMask(text, phone, reply.edit()), IMPO_OK);
    EXPECT_EQ(text, "0(\x1F\x1F\x1F)&\x1F\x1F\x1F-\x1F\x1F\x1F\x1F" "F");
    ASSERT_EQ(convert.GetEDTCDEText(text, phone, infoOf(phone), reply.edit()), IMPO_OK);
    EXPECT_EQ(text, " V 2 D D V 0(\x1F\x1F\x1F)&\x1F\x1F\x1F-\x1F\x1F\x1F\x1F" "F ");

    const unsigned char* status = reply.entry("STATUS");
    ASSERT_EQ(convert.GetDFTVALText(text, infoOf(status)), IMPO_OK);
    EXPECT_EQ(text, "Open");

    const unsigned char* priority = reply.entry("PRIORITY");
    const unsigned char* info = infoOf(priority);
    ASSERT_EQ(convert.GetValText(text, info, false), IMPO_OK);
    EXPECT_EQ(text, "HIGH\x1F\x1FNORMALLOW\x1F\x1F\x1F");
    ASSERT_EQ(convert.BuildPMultiTextWindow(text, priority, info), IMPO_OK);
    EXPECT_EQ(text, "V 3 HIGH\x1F\x1F NORMAL LOW\x1F\x1F\x1F D ");

    resetButtons();
    const unsigned char* actions = reply.entry("ACTIONS");
    ASSERT_EQ(convert.BuildButtons(text, reply.k(), actions), IMPO_OK);
    EXPECT_EQ(text,
              "   P VODOVPushButton V 50 V 28 V 10 V 475 D D V 1 V 1 D V 0 V 00FF00 V 0 V FFFFD6 D D D V OK D D D D  \n"
              "   P VODOVPushButton V 50 V 28 V 70 V 475 D D V 1 V 1 D V 0 V 00FF00 V 0 V FFFFD6 D D D V &Cancel D D D D  \n");
    EXPECT_EQ(IMButtonsLine, text);
    EXPECT_EQ(IMButtonXcoord, "130");
    IMVDEOPT = 0;
}

// Key buttons from the masks, with a file head of CF keys only: seven keys
// at x 10 ... 310 on y 475 and the seventh on a new row at x 20, y 470; a
// key made already adds nothing; the file-level mask's key 24 as "CA24 ".
TEST_F(ImpoWriter, FunctionKeyButtonsFromTheRecordAndTheFileMasks) {
    ImportConvert convert;
    std::memset(IMfilehead, 0, sizeof IMfilehead);
    resetButtons();
    const unsigned char keys1to7[3] = {0xFE, 0x00, 0x00};
    ASSERT_EQ(convert.CreateFmtLevelCFCAKeys(keys1to7), IMPO_OK);
    std::string expected = keyButton("10", "475", "CF07 ") + keyButton("70", "475", "CF06 ") +
                           keyButton("130", "475", "CF05 ") + keyButton("190", "475", "CF04") +
                           keyButton("250", "475", "CF03") + keyButton("310", "475", "CF02 ") +
                           keyButton("20", "470", "CF01");
    EXPECT_EQ(IMCFCAButtonsLine, expected);
    EXPECT_EQ(convert.AddCFCAButton(7, "CF07 "), IMPO_OK);
    EXPECT_EQ(convert.AddCFCAButton(25, "CF25 "), IMPO_OK);
    EXPECT_EQ(IMCFCAButtonsLine, expected);
    const unsigned char fileKeys24And1[3] = {0x80, 0x00, 0x01};
    ASSERT_EQ(convert.CreateFileLevelCAnnKeys(fileKeys24And1), IMPO_OK);
    expected += keyButton("80", "470", "CA24 ");
    EXPECT_EQ(IMCFCAButtonsLine, expected);
    EXPECT_EQ(IMCFCAarray[24], 1);
    EXPECT_EQ(IMButtonXcoordPOS, 140);
    // The file's mask makes key 3 a "CA" key for the record's mask too.
    resetButtons();
    IMfilehead[28] = 0x04;
    const unsigned char key3[3] = {0x20, 0x00, 0x00};
    ASSERT_EQ(convert.CreateFmtLevelCFCAKeys(key3), IMPO_OK);
    EXPECT_EQ(IMCFCAButtonsLine, keyButton("10", "475", "CA03"));
    IMButtonBottomInt = 220;
    ASSERT_EQ(convert.AddPrintButton(0), IMPO_OK);
    EXPECT_EQ(IMPrintButtonLine,
              " P VODOVPushButton V 55 V 28 V 370 V 220 D D V 1 V 1 D V 0 V 00B400 V 0 V BBFFBB D D D V PRINT D D D D \n");
    ASSERT_EQ(convert.AddHelpButton(0), IMPO_OK);
    EXPECT_EQ(IMHelpButtonLine,
              " P VODOVPushButton V 52 V 28 V 430 V 220 D D V 1 V 1 D V 0 V FF0000 V 0 V FFBBBB D D D V HELP D D D D \n");
    EXPECT_EQ(convert.CreateFmtLevelCFCAKeys(nullptr), IMPO_RC_BAD_REPLY);
}

TEST_F(ImpoWriter, BorderColoursControlRecordsAndHostTexts) {
    const struct {
        int c, a;
        const char* piece;
    } borders[] = {
        {0x20, '"', "V 0 V 99FF99 V 0 V EEEEEE "},   // green, bright
        {0x22, ' ', "V 0 V EEEEEE V 0 V EEEEEE "},   // white: hi hi hi
        {0x28, '!', "V 0 V EEEEEE V 0 V FF0000"},    // red, the other way round
        {0x3A, '"', "V 0 V 9999FF V 0 V EEEEEE "},   // blue, bright
        {0x99, ' ', "V 0 V 888888 V 0 V EEEEEE "},   // no colour
    };
    for (const auto& b : borders) EXPECT_EQ(ImportConvert::SetBorderColor(b.c, b.a), b.piece) << b.c;

    const struct {
        const char* list;
        int code;
        const char* control;
    } records[] = {
        {"CUSTSFL   XCUSTCTL   C", IMPO_OK, "CUSTCTL   "},
        {"PICKSFL   SPICKCTL   C", IMPO_OK, "PICKCTL   "},
        {"CUSTWIN   WCUSTCTL   C", IMPO_RC_NO_FORMAT, ""},  // not a subfile
        {"CUSTSFL   X", IMPO_RC_NO_FORMAT, ""},             // the last entry
        {"CUSTSFL   X          C", IMPO_RC_NO_FORMAT, ""},  // a nameless one
    };
    for (const auto& r : records) {
        char control[11] = "junk";
        EXPECT_EQ(ImportConvert::GetSFLCRecord(r.list, control), r.code) << r.list;
        EXPECT_STREQ(control, r.control) << r.list;
    }

    // "A B  " in CCSID 37; blanks become 0x1F, an empty text its length of them.
    IMDspfCCSID = 37;
    const unsigned char host[] = {0xC1, 0x40, 0xC2, 0x40, 0x40};
    const unsigned char blanks[] = {0x40, 0x40, 0x40, 0x40, 0x40};
    std::string text;
    ASSERT_EQ(ImportConvert::GetAndConvertString(text, host, 5, 0, true), IMPO_OK);
    EXPECT_EQ(text, "A\x1F" "B");
    ASSERT_EQ(ImportConvert::GetAndConvertString(text, host, 5, 0, false), IMPO_OK);
    EXPECT_EQ(text, "A\x1F" "B\x1F\x1F");
    ASSERT_EQ(ImportConvert::GetAndConvertString(text, blanks, 5, 0, true), IMPO_OK);
    EXPECT_EQ(text, std::string(5, '\x1F'));
    EXPECT_EQ(ImportConvert::GetAndConvertString(text, nullptr, 5, 0, true), IMPO_RC_BAD_REPLY);
}

// OVLDSPF/OVERLAP: FIRST and SECOND at line 4, column 10 (x 120, y 80),
// APART at line 6. With the overlap option a field moves 6 right and 10 up
// for every later field on its place: FIRST to x 126, y 70; SECOND, the
// last on it, stays; APART shares no place. Output fields: green on
// E2FFD6, "V 10810880 V 00000201"; not a window, no keys, no print button.
TEST_F(ImpoWriter, TheOverlapOptionShiftsFieldsThatShareAPlace) {
    startAndSelect();
    const std::string folder = sandboxPath("odg");
    auto line = [](const char* name, int x, int y) {
        return "   P VODOVEntryField V 60 V 26  V " + std::to_string(x) + " V " + std::to_string(y) +
               "  V 10810880 V 00000201 V 1 V 1 V " + name + " V 0 V 00FF00 V 0 V E2FFD6 D D D D  D D D D D "
               "V 1 V 5 D D D D D D D D D D D D D D D V 0 D D D D D D D D \n";
    };
    const struct {
        int options;
        std::string file;
    } cases[] = {
        {0, "B 100 0\n" + line("FIRST     ", 120, 80) + line("SECOND    ", 120, 80) + line("APART     ", 120, 120) +
                "E \n"},
        {IMPO_OPT_OVERLAP, "B 100 0\n" + line("FIRST     ", 126, 70) + line("SECOND    ", 120, 80) +
                               line("APART     ", 120, 120) + "E \n"},
    };
    for (const auto& c : cases) {
        ImportConvert convert;
        ASSERT_EQ(convert.convert(kTcpHost, "QGPL", "OVLDSPF", "OVERLAP   R", "OVERLAP.ODG", folder.c_str(), c.options),
                  IMPO_OK);
        EXPECT_EQ(readFile(folder + "/OVERLAP.ODG"), c.file) << "options " << c.options;
    }
}

}  // namespace
}  // namespace hlx::test
