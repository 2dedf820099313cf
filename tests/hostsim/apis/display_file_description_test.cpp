// The tools' display file description program DAZAR/QVDEDSPF, called as the
// display file import and the record list reader call it: the record list,
// the file information, one record format and one record format with its
// fields of the demo's display files, read at the layout of
// hlx/tool_display_replies.h with the values written from the fixture by
// hand; status 6 (never 7 or 10), the other statuses, the copy into QTEMP and
// the test settings.
#include <gtest/gtest.h>

#include "sim_process.h"
#include "tool_calls.h"

namespace hlx::test {
namespace {

const std::string kProgram = "QVDEDSPF";

ToolRequestBlock displayRequest(std::uint16_t type, const std::string& file, const std::string& format = "",
                                const std::string& library = "HLXDEMO") {
    ToolRequestBlock r;
    r.type = type;
    r.file = file;
    r.format = format;
    r.library = library;
    return r;
}

Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

std::size_t offsetAt(const Bytes& data, std::size_t at) { return static_cast<std::size_t>(int32At(data, at)); }

TEST(DisplayFileDescriptionTest, RecordListAndFileInformation) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");

    ToolAnswer list = callTool(*client, kProgram, displayRequest(1, "TOOLDSPF"));
    ASSERT_TRUE(list.ran());
    ASSERT_EQ(list.status, 0);
    EXPECT_EQ(list.textCcsid, 37);
    const Bytes& l = list.data;
    EXPECT_EQ(uint16At(l, 0), 8);
    EXPECT_EQ(slice(l, 68, 22), cp37("V3R6DSPF0100QVDEDSPF  "));
    EXPECT_EQ(offsetAt(l, 108), 192u);
    EXPECT_EQ(int32At(l, 112), 74);
    EXPECT_EQ(offsetAt(l, 124), 266u);
    EXPECT_EQ(int32At(l, 132), 8);
    EXPECT_EQ(int32At(l, 136), 11);
    EXPECT_EQ(int32At(l, 104), 266 + 8 * 11);
    EXPECT_EQ(slice(l, 192, 70), fields37({{"TOOLDSPF", 10}, {"HLXDEMO", 10},
                                           {"Customer screens of the workstation tools", 50}}));
    // The subfiles stand before their control records: a window (W) and a
    // pull-down (P), which the record list reader turns into X C and Q C.
    EXPECT_EQ(slice(l, 266, 88), fields37({{"CUSTWIN   W", 11}, {"CUSTSFL   S", 11}, {"CUSTCTL   W", 11},
                                           {"PICKSFL   S", 11}, {"PICKCTL   P", 11}, {"MAINBAR   B", 11},
                                           {"FILEPD    P", 11}, {"EDITPD    P", 11}}));
    // The list stays in the work space QVDEDSPF in QTEMP as well.
    ApiReply space = callApi(*client, "QUSRTVUS", "QSYS",
                             {input(ebcdic("QVDEDSPF  QTEMP", 20)), input(bin4(1)), input(bin4(354)), output(354),
                              inout(errorCode(116, 116))});
    ASSERT_TRUE(space.ran());
    EXPECT_EQ(slice(space.parameters[3], 266, 88), slice(l, 266, 88));

    ToolAnswer ordinary = callTool(*client, kProgram, displayRequest(1, "CTLDSPF"));
    EXPECT_EQ(slice(ordinary.data, 266, 44), fields37({{"ORDFORM   R", 11}, {"KEYS7     R", 11},
                                                       {"KEYS12    R", 11}, {"WIDEREC   R", 11}}));

    ToolAnswer info = callTool(*client, kProgram, displayRequest(2, "TOOLDSPF"));
    ASSERT_EQ(info.status, 0);
    const Bytes& f = info.data;
    EXPECT_EQ(uint16At(f, 0), 8);
    EXPECT_EQ(f[4], 0x80);  // PRINT: the printer button
    EXPECT_EQ(f[18], 0x00);
    EXPECT_EQ(uint16At(f, 20), 24);
    EXPECT_EQ(uint16At(f, 22), 80);
    // CA03 at file level; CF03 (MAINBAR), CF05 and CF12 in the records.
    // Byte 26 bit 0x80 is key 24 ... byte 28 bit 0x01 key 1.
    EXPECT_EQ(slice(f, 26, 6), bytesOf({0x00, 0x00, 0x04, 0x00, 0x08, 0x14}));
    EXPECT_EQ(slice(f, 32, 20), fields37({{"TOOLDSPF", 10}, {"HLXDEMO", 10}}));
    std::size_t keywords = offsetAt(f, 124);
    EXPECT_EQ(keywords, 266u);
    EXPECT_EQ(int32At(f, 136), 200);
    EXPECT_EQ(int32At(f, 104), 266 + 200);
    EXPECT_EQ(slice(f, keywords, 12), bytesOf({0, 24, 0, 80, 0, 0, 0, 0, 0x40, 0x20, 0x00, 0x00}));
    EXPECT_EQ(slice(f, keywords + 16, 20), cp37("", 20));

    ToolAnswer wide = callTool(*client, kProgram, displayRequest(2, "CTLDSPF"));
    EXPECT_EQ(slice(wide.data, offsetAt(wide.data, 124), 8), bytesOf({0, 24, 0, 80, 0, 27, 0, 132}));
    EXPECT_EQ(wide.data[4], 0x00);
}

TEST(DisplayFileDescriptionTest, RecordFormatsWithWindowsKeysAndSubfilePages) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");

    ToolAnswer window = callTool(*client, kProgram, displayRequest(3, "TOOLDSPF", "CUSTWIN"));
    ASSERT_EQ(window.status, 0);
    const Bytes& w = window.data;
    EXPECT_EQ(slice(w, 72, 8), cp37("DSPF0300"));
    EXPECT_EQ(uint16At(w, 0), 5);   // fields
    EXPECT_EQ(uint16At(w, 2), 3);   // key items
    EXPECT_EQ(uint16At(w, 6), 1);   // first record of the file
    EXPECT_EQ(w[8], 0x28);          // a title as text, its own window
    EXPECT_EQ(slice(w, 9, 1), cp37("W"));
    // Keys without option indicators: the file's CA03 and the record's CF12
    // (byte 24 bit 0x80 = key 1); CF05 is under an indicator.
    EXPECT_EQ(slice(w, 24, 3), bytesOf({0x20, 0x10, 0x00}));
    EXPECT_EQ(w[27], 0x24);  // help key, the file's PRINT
    EXPECT_EQ(w[31], 0x20);  // a window record
    EXPECT_EQ(slice(w, 32, 10), cp37("CUSTWIN", 10));
    std::size_t r = offsetAt(w, 116);
    EXPECT_EQ(r, 192u);
    EXPECT_EQ(int32At(w, 120), 400);
    EXPECT_EQ(w[r], 0x00);
    EXPECT_EQ(uint16At(w, r + 9), 16);
    EXPECT_EQ(slice(w, r + 21, 16), cp37("Customer details"));
    // Frame of the window definition: 40 x 12 = 480 wide, 10 x 20 + 80 = 280
    // high, at x 10 x 12 = 120 and y 5 x 20 = 100.
    EXPECT_EQ(w[r + 158], 0x88);
    EXPECT_EQ(slice(w, r + 160, 8), bytesOf({0, 5, 0, 10, 0, 10, 0, 40}));
    EXPECT_EQ(offsetAt(w, 124), 592u);
    EXPECT_EQ(int32At(w, 136), 2);
    EXPECT_EQ(slice(w, 592, 6), bytesOf({1, 12, 1, 30, 2, 5}));

    ToolAnswer control = callTool(*client, kProgram, displayRequest(3, "TOOLDSPF", "CUSTCTL"));
    ASSERT_EQ(control.status, 0);
    const Bytes& c = control.data;
    EXPECT_EQ(uint16At(c, 6), 3);
    std::size_t cr = offsetAt(c, 116);
    EXPECT_EQ(slice(c, cr + 160, 8), bytesOf({0, 4, 0, 20, 0, 12, 0, 50}));
    EXPECT_EQ(uint16At(c, cr + 392), 5);   // records of a page
    EXPECT_EQ(uint16At(c, cr + 394), 50);
    // CF12 plain; page down (25) and page up (26) as plain key items.
    EXPECT_EQ(slice(c, offsetAt(c, 124), 6), bytesOf({1, 12, 1, 25, 1, 26}));

    struct KeysCase {
        const char* record;
        Bytes mask;
    };
    const KeysCase keys[] = {
        {"KEYS7", bytesOf({0xFE, 0x00, 0x00})},
        {"KEYS12", bytesOf({0xFF, 0xF0, 0x00})},
        {"ORDFORM", bytesOf({0x20, 0x10, 0x00})},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.record);
        ToolAnswer answer = callTool(*client, kProgram, displayRequest(3, "CTLDSPF", k.record));
        ASSERT_EQ(answer.status, 0);
        EXPECT_EQ(slice(answer.data, 24, 3), k.mask);
        EXPECT_EQ(answer.data[8] & 0x20, 0);  // no window
        EXPECT_EQ(answer.data[31], 0x00);
    }
    // ORDFORM asks for PRINT and HELP itself.
    ToolAnswer form = callTool(*client, kProgram, displayRequest(3, "CTLDSPF", "ORDFORM"));
    EXPECT_EQ(form.data[8], 0x80);
    EXPECT_EQ(form.data[27], 0x04);
    EXPECT_EQ(callTool(*client, kProgram, displayRequest(3, "CTLDSPF", "WIDEREC")).data[8], 0x02);
}

// ORDFORM of CTLDSPF field by field: the entries, their information items
// and keyword data in block K, the choices and the edit section.
TEST(DisplayFileDescriptionTest, FieldsOfTheOrderForm) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    ToolAnswer answer = callTool(*client, kProgram, displayRequest(4, "CTLDSPF", "ORDFORM"));
    ASSERT_EQ(answer.status, 0);
    const Bytes& d = answer.data;
    EXPECT_EQ(answer.textCcsid, 273);
    EXPECT_EQ(slice(d, 68, 12), cp37("V4R0DSPF0400"));
    EXPECT_EQ(uint16At(d, 0), 35);
    EXPECT_EQ(uint16At(d, 6), 1);
    std::size_t edit = offsetAt(d, 108), k = offsetAt(d, 116), entries = offsetAt(d, 124);
    EXPECT_EQ(edit, 192u);
    EXPECT_EQ(k, edit + static_cast<std::size_t>(int32At(d, 112)));
    EXPECT_EQ(entries, k + static_cast<std::size_t>(int32At(d, 120)));
    EXPECT_EQ(int32At(d, 136), 78);
    EXPECT_EQ(offsetAt(d, 104), entries + 35 * 78);
    auto entry = [&](std::size_t i) { return slice(d, entries + 78 * i, 78); };
    auto kItem = [&](std::size_t index) { return lengthItem(d, k, index); };

    // 0: "Order entry form" in white, high intensity, at line 1 column 30.
    Bytes title = entry(0);
    EXPECT_EQ(slice(title, 8, 8), bytesOf({0, 0, 0, 0, 0, 1, 0, 1}));  // info item 0, text item 1
    EXPECT_EQ(uint16At(title, 26), 16);
    EXPECT_EQ(uint16At(title, 28), 255);
    EXPECT_EQ(slice(title, 32, 14), fields37({{"*", 10}}) + bytesOf({1, 29, 0x22, 0x22}));
    EXPECT_EQ(slice(kItem(1), 2, 16), cp37("Order entry form"));
    Bytes titleInfo = kItem(0);
    EXPECT_EQ(titleInfo[4], 1);                 // a constant
    EXPECT_EQ(uint16At(titleInfo, 10), 16);     // its attribute part P
    EXPECT_EQ(titleInfo[16 + 3], 0x02);         // FFSA: high intensity
    // 1, 2: DATE and TIME: system texts without text items.
    EXPECT_EQ(slice(entry(1), 8, 8), bytesOf({0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(kItem(2)[5], 0x80);
    EXPECT_EQ(kItem(3)[5], 0x20);
    // 5: ORDNO protected; 19: REFNO the keyboard may not enter.
    EXPECT_EQ(entry(5)[47], 0x60);
    EXPECT_EQ(kItem(7)[4], 5);
    EXPECT_EQ(kItem(7)[20 + 8], 0x20);          // WFW bypass
    EXPECT_EQ(kItem(31)[15], 6);
    // 7: SHIPVIA, three radio buttons: choice items 11 to 13 after its information item 10.
    Bytes ship = entry(7);
    EXPECT_EQ(slice(ship, 20, 4), bytesOf({0, 3, 0, 11}));
    Bytes shipInfo = kItem(10);
    std::size_t q = uint16At(shipInfo, uint16At(shipInfo, 18) + 4);
    EXPECT_EQ(shipInfo[q + 2], 0x02);
    EXPECT_EQ(kItem(12), bytesOf({0, 20, 0, 1, 0, 2, 0, 0}) + cp37("", 10) + cp37("Rail"));
    EXPECT_EQ(kItem(17).size(), 2u + 16 + 9);   // "Gift wrap" of OPTIONS' check boxes
    EXPECT_EQ(kItem(16)[q + 2], 0x04);
    // 11: PRIORITY, VALUES alone (a combination box); 13: QTY, COMP(GT 0).
    EXPECT_EQ(entry(11)[60], 0x20);
    EXPECT_EQ(entry(13)[60], 0x50);
    auto keyword = [&](const Bytes& info, std::uint8_t code) {
        std::size_t p = uint16At(info, 18), dir = uint16At(info, p + 6);
        EXPECT_NE(dir, 0u);
        for (std::size_t e = 0; e < uint16At(info, dir + 2); ++e) {
            std::size_t at = dir + 4 + 3 * e;
            if (info[at] == code) return slice(info, uint16At(info, at + 1), uint16At(info, uint16At(info, at + 1)));
        }
        ADD_FAILURE() << "no keyword " << int(code);
        return Bytes{};
    };
    EXPECT_EQ(keyword(kItem(21), 0x6C),
              bytesOf({0, 30, 1, 0, 0, 3, 0, 0, 0, 6, 0, 18}) + cp37("HIGH  NORMALLOW   "));
    EXPECT_EQ(keyword(kItem(24), 0x6C), bytesOf({0, 17, 3, 5, 0, 1, 0, 0, 0, 5, 0, 5}) + cp37("0    "));
    // 15: NOTES, 120 characters in lines of 40.
    Bytes notes = entry(15);
    EXPECT_EQ(uint16At(notes, 24), 40);
    EXPECT_EQ(uint16At(notes, 26), 120);
    EXPECT_EQ(kItem(27)[q + 2], 0x01);
    // 16: ORDAMT edit code J with "*"; 17: PHONE an edit word; 18: STATUS DFTVAL('Open').
    EXPECT_EQ(keyword(kItem(28), 0x5B), bytesOf({0, 10, 0, 1, 2, 0, 0xD1, 0x5C, 0, 0}));
    EXPECT_EQ(keyword(kItem(29), 0x5B), bytesOf({0, 25, 0, 1, 1, 0, 0x40, 0x40, 0, 15}) + cp37("0(   )&   -    "));
    EXPECT_EQ(keyword(kItem(30), 0x7B), bytesOf({0, 14, 0, 1, 1, 0, 0, 0, 0, 4}) + cp37("Open"));
    // 20: ACTIONS, push buttons.
    EXPECT_EQ(kItem(32)[q + 3], 0x04);
    // 21: a constant of pure double-byte characters.
    Bytes dbcs = entry(21);
    EXPECT_EQ(dbcs[56], 3);
    EXPECT_EQ(kItem(uint16At(dbcs, 14)), bytesOf({0, 4, 0x49, 0x44, 0x45, 0xCA}));
    // 22: a field ending in column 80; 23: one starting in column 1, whose
    // attribute position is the last column of the line before.
    EXPECT_EQ(slice(entry(22), 42, 2), bytesOf({17, 70}));
    EXPECT_EQ(slice(entry(23), 42, 2), bytesOf({18, 80}));
    // 24 to 30: the colours.
    const int colours[] = {0x3A, 0x28, 0x38, 0x30, 0x32, 0x20, 0x22};
    for (std::size_t i = 0; i < std::size(colours); ++i) EXPECT_EQ(entry(24 + i)[44], colours[i]) << i;
    // 31: MSGTXT under an option indicator; 32: SECRET not displayed.
    EXPECT_EQ(entry(31)[46], 1);
    EXPECT_EQ(entry(32)[45], 0x27);
    // 33: a constant with a line feed (0x25); 34: one in the file's CCSID 273.
    EXPECT_EQ(kItem(uint16At(entry(33), 14)), bytesOf({0, 9}) + cp37("Line") + bytesOf({0x25}) + cp37("feed"));
    Bytes size = entry(34);
    EXPECT_EQ(uint16At(size, 26), 5);
    EXPECT_EQ(kItem(uint16At(size, 14)), bytesOf({0, 5, 0xC7, 0x99, 0x6A, 0xA1, 0x85}));

    // The edit section: one table (record 1) with ORDAMT and PHONE.
    EXPECT_EQ(slice(d, edit, 12), bytesOf({0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 0, 12}));
    EXPECT_EQ(slice(d, edit + 12, 20), cp37("ORDAMT", 10) + bytesOf({127, 0, 0, 2, 0, 0, 0, 52, 0, 19}));
    EXPECT_EQ(slice(d, edit + 52, 19), bytesOf({0, 14}) + cp37("   ,   ,   .  ") + bytesOf({0, 1}) + cp37("-"));
    EXPECT_EQ(slice(d, edit + 32, 20), cp37("PHONE", 10) + bytesOf({126, 0, 0, 1, 0, 0, 0, 71, 0, 17}));

    // Level word 100: level V3R6 and an empty edit section.
    ToolRequestBlock base = displayRequest(4, "CTLDSPF", "ORDFORM");
    base.levelWord = 100;
    ToolAnswer plain = callTool(*client, kProgram, base);
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(slice(plain.data, 68, 4), cp37("V3R6"));
    EXPECT_EQ(int32At(plain.data, 112), 4);
    EXPECT_EQ(slice(plain.data, 192, 4), bytesOf({0, 0, 0, 0}));

    // The menu bar's choices name their pull-downs; the colour of a menu-bar
    // record is at 49 as well.
    ToolAnswer bar = callTool(*client, kProgram, displayRequest(4, "TOOLDSPF", "MAINBAR"));
    ASSERT_EQ(bar.status, 0);
    std::size_t barEntry = offsetAt(bar.data, 124);
    EXPECT_EQ(slice(bar.data, barEntry + 44, 7), bytesOf({0x3A, 0x20, 0, 0, 0, 0x3A, 0x20}));
    EXPECT_EQ(lengthItem(bar.data, offsetAt(bar.data, 116), 2),
              bytesOf({0, 20, 0, 1, 0, 2, 0, 0}) + cp37("EDITPD", 10) + cp37("Edit"));
}

TEST(DisplayFileDescriptionTest, StatusesSmallBlocksAndTheCopyIntoQtemp) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    struct Case {
        const char* what;
        ToolRequestBlock request;
        int status;
    };
    const Case cases[] = {
        {"no such file", displayRequest(1, "NOSUCH"), 1},
        {"an unknown request", displayRequest(5, "TOOLDSPF"), 2},
        {"no such record format", displayRequest(3, "TOOLDSPF", "NOSUCH"), 3},
        {"a database file", displayRequest(1, "CUSTF", "", "HLXDATA"), 4},
        {"on the library list", displayRequest(2, "TOOLDSPF", "", "*LIBL"), 0},
        {"no such library", displayRequest(1, "TOOLDSPF", "", "NOLIB"), 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolAnswer answer = callTool(*client, kProgram, c.request);
        ASSERT_TRUE(answer.ran());
        EXPECT_EQ(answer.status, c.status);
    }
    // A reply larger than the block: status 6 and an empty block, for a
    // record list as for fields; never a cut list or the user space.
    for (std::uint16_t type : {1, 4}) {
        ToolRequestBlock small = displayRequest(type, "CTLDSPF", type == 4 ? "ORDFORM" : "");
        small.dataSize = 300;
        ToolAnswer answer = callTool(*client, kProgram, small);
        EXPECT_EQ(answer.status, 6) << type;
        EXPECT_EQ(answer.data, Bytes(300, 0x00)) << type;
    }

    const std::string copy = "CRTDUPOBJ OBJ(TOOLDSPF) FROMLIB(HLXDEMO) OBJTYPE(*FILE) TOLIB(QTEMP)";
    EXPECT_EQ(runCommand(*client, copy), std::vector<std::string>{"CPC2130"});
    ToolAnswer copied = callTool(*client, kProgram, displayRequest(1, "TOOLDSPF", "", "QTEMP"));
    ASSERT_EQ(copied.status, 0);
    EXPECT_EQ(slice(copied.data, 192, 20), fields37({{"TOOLDSPF", 10}, {"QTEMP", 10}}));
    EXPECT_EQ(uint16At(copied.data, 0), 8);
}

TEST(DisplayFileDescriptionTest, ForcedStatusesBadOffsetsAndZeroSizes) {
    SimProcess sim({"--tool-status", "QVDEDSPF:2:6", "--tool-status", "QVDEDSPF:4:9:PICKCTL",
                    "--tool-bad-offset", "QVDEDSPF:3:116", "--zero-object-size", "TOOLDSPF"});
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    // Status 6 every time, also with the largest block.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(callTool(*client, kProgram, displayRequest(2, "TOOLDSPF")).status, 6);
    EXPECT_EQ(callTool(*client, kProgram, displayRequest(4, "TOOLDSPF", "PICKCTL")).status, 9);
    EXPECT_EQ(callTool(*client, kProgram, displayRequest(4, "TOOLDSPF", "PICKSFL")).status, 0);
    ToolAnswer spoilt = callTool(*client, kProgram, displayRequest(3, "TOOLDSPF", "CUSTWIN"));
    EXPECT_EQ(spoilt.status, 0);
    EXPECT_EQ(int32At(spoilt.data, 116), 28317);
    EXPECT_EQ(int32At(callTool(*client, kProgram, displayRequest(1, "TOOLDSPF")).data, 116), 266);

    ApiReply described = callApi(*client, "QUSROBJD", "QSYS",
                                 {output(667), input(bin4(667)), input(ebcdic("OBJD0400", 8)),
                                  input(ebcdic("TOOLDSPF  HLXDEMO", 20)), input(ebcdic("*FILE", 10)),
                                  inout(errorCode(116, 116))});
    ASSERT_TRUE(described.ran());
    EXPECT_EQ(int32At(described.parameters[5], 4), 0);
    EXPECT_EQ(slice(described.parameters[0], 90, 10), cp37("DSPF", 10));
    EXPECT_EQ(int32At(described.parameters[0], 472), 0);
}

}  // namespace
}  // namespace hlx::test
