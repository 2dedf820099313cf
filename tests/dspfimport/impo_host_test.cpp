// libHLX4IMPO.so against halixsim: the demo's display files imported into
// window definition files whose expected lines were written by hand from
// the file format (frame = columns x 12, lines x 20 + 80, ...); output
// names, the default folder, status 6, a failing control record, replies
// whose offsets leave the block, files that cannot be written and symbolic
// links at the output name.
#include <filesystem>
#include <regex>
#include <set>

#include "hapi_fixture.h"
#include "hlx4impo_cpp.h"
#include "hlx4recl.h"
#include "support/run_program.h"

namespace hlx::test {
namespace {

class ImpoHost : public HapiTest {
protected:
    void SetUp() override {
        HapiTest::SetUp();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        outDir = sandboxPath(std::string("odg-") + test->name());
        for (char& c : outDir)
            if (c == '/' && &c > &outDir[sandboxDir().size()]) c = '-';
    }

    // The record list of a display file, as the designer gets it.
    std::string recordList(const char* file, ListBlock& block) {
        EXPECT_EQ(DSPFRecordList(file, "HLXDEMO", block.block()), RECL_OK);
        return block.list();
    }

    // Imports the list entries `entries` (11 characters each) of `file`.
    int importEntries(const char* file, const std::string& entries, int options = 0) {
        ListBlock block(entries.size());
        std::memcpy(HAPI_LIST_TEXT(block.block()), entries.data(), entries.size());
        block.block()->bytesCopied = static_cast<std::int32_t>(entries.size());
        block.block()->entryCount = static_cast<std::int32_t>(entries.size() / 11);
        block.block()->entryLength = 11;
        const int code = DSPFImport(block.block(), file, "HLXDEMO", outDir.c_str(), options);
        imported = block.list();
        return code;
    }

    std::string odg(const std::string& name) { return readFile(outDir + "/" + name); }

    std::string outDir;
    std::string imported;
};

// The name of an unnamed constant holds the time of day; the expected
// lines stand "STX" with seven blanks for it.
std::string withoutTimes(std::string text) {
    return std::regex_replace(text, std::regex("V STX[0-9 ]{7} "), "V STX        ");
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

bool hasLine(const std::string& text, const std::string& line) {
    for (const auto& l : linesOf(withoutTimes(text)))
        if (l == line) return true;
    return false;
}

// Frame: 40 columns x 12 = 480, 10 lines x 20 + 80 = 280, column 10 x 12 =
// 120, line 5 x 20 = 100; the title's blank is 0x1F. Key buttons at y 10 x
// 20 + 20 = 220 from x 10 in steps of 60, keys 24 down to 1 (CF12, then the
// file's CA03), then the optioned CF05; the file's print button was made
// before the window was known (y 475); help at 430 and y 220. Fields: line x
// 20, first column x 12; static texts 20 high, entry fields 26; the window
// colours green on black.
const char kCustomerWindow[] =
    "B 100 0\n"
    "W VODOVFrameWindow V 480 V 280 V 120 V 100 D D V 1 V 1 V CUSTWIN    V 0 V 000000 V 0 V 999999 D D D "
    "V Customer\x1F" "details D D D\n"
    " W VODOVCanvas D D D D D D V 1 V 1 D V 0 V 00FF00 V 0 V 000000 D D D D D D D\n"
    "   P VODOVStaticText V 108 V 20  V 24 V 40  D D V 1 V 1 V STX        V 0 V 00FF00 V 0 V 000000 D D D "
    "V Customer: D D D D D V 1 V 9 D D D D D D D D D D D D D D D \n"
    "   P VODOVEntryField V 72 V 26  V 156 V 40  D D V 1 V 1 V CUSNO      V 0 V 00FF00 V 0 V 000000 D D D D  "
    "D D D D D V 0 V 6 V 0 D D D D D D D D D D D D D D V 0 D D D D D D D D \n"
    "   P VODOVEntryField V 312 V 26  V 156 V 60  V 10810880 V 00000201 V 1 V 1 V CUSNAME    V 0 V 00FFFF "
    "V 0 V E2FFD6 D D D D  D D D D D V 1 V 26 D D D D D D D D D D D D D D D V 0 D D D D D D D D \n"
    "   P VODOVStaticText V 96 V 20  V 24 V 100  D D V 1 V 1 V STX        V 0 V 00FF00 V 0 V 000000 D D D "
    "V Balance: D D D D D V 1 V 8 D D D D D D D D D D D D D D D \n"
    "   P VODOVEntryField V 108 V 26  V 156 V 100  V 10810880 V 00000201 V 1 V 1 V CUSBAL     V 0 V 00FF00 "
    "V 0 V E2FFD6 D D D D  D D D D D V 0 V 9 V 2 D D D D D D D D D D D D D D V 0 D D D D D D D D \n"
    " P VODOVPushButton V 52 V 28 V 10 V 220 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CF12  D D D D \n"
    " P VODOVPushButton V 52 V 28 V 70 V 220 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CA03 D D D D \n"
    " P VODOVPushButton V 52 V 28 V 130 V 220 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CF05  D D D D \n"
    " P VODOVPushButton V 55 V 28 V 370 V 475 D D V 1 V 1 D V 0 V 00B400 V 0 V BBFFBB D D D V PRINT D D D D \n"
    " P VODOVPushButton V 52 V 28 V 430 V 220 D D V 1 V 1 D V 0 V FF0000 V 0 V FFBBBB D D D V HELP D D D D \n"
    " X\n"
    "X\n"
    "E \n";

// The subfile and its control record in one file: page 5 + 2 = 7 rows (7 x
// 26 + 60 stays above 460), 182 high; width (1 + 6 + 30) x 12 = 444 (the
// hidden field counts not); placed at its first field (24, 60). The hidden
// field has no place (x 12, y 0). The control record's constants follow the
// subfile, black on white.
const char kCustomerSubfile[] =
    "B 100 0\n"
    "  W VODOVSubfile  V 444 V 182 V 24 V 60 D D V 1 V 1 V CUSTSFL    V 0 V 00FF00 V 0 V 000000 D D D "
    "V CUSTSFL    D D D V 1 V 1 D\n"
    "   P VODOVSubfileEntryField D D  V 24 V 60  D D V 1 V 1 V OPT        V 0 V 00FF00 V 0 V E3FFFF D D D D  "
    "D D D D D V 1 V 1 D D D D D D D D D D D D D D D V 0 D D D D D D D D V OPT        V 0 V 0 D D \n"
    "   P VODOVSubfileEntryField D D  V 60 V 60  V 10810880 V 00000201 V 1 V 1 V SCUSNO     V 0 V 00FF00 "
    "V 0 V E2FFD6 D D D D  D D D D D V 0 V 6 V 0 D D D D D D D D D D D D D D V 0 D D D D D D D D "
    "V SCUSNO     V 0 V 1 D D \n"
    "   P VODOVSubfileEntryField D D  V 156 V 60  V 10810880 V 00000201 V 1 V 1 V SCUSNAME   V 0 V 00FF00 "
    "V 0 V E2FFD6 D D D D  D D D D D V 1 V 30 D D D D D D D D D D D D D D D V 0 D D D D D D D D "
    "V SCUSNAME   V 0 V 1 D D \n"
    "   P VODOVSubfileEntryField D D  V 12 V 0  D D V 1 V 1 V SCUSKEY    V 0 V 00FF00 V 0 V FFFFD6 D D D D  "
    "D D D D D V 1 V 10 D D D D D D D D D D D D D D D V 0 D D D D D D D D V SCUSKEY    V 1 V 1 D D \n"
    "  X \n"
    "   P VODOVStaticText V 36 V 20  V 24 V 20  D D V 1 V 1 V STX        V 0 V 00FF00 D D D D D V Opt D D D D D "
    "V 1 V 3 D D D D D D D D D D D D D D D \n"
    "   P VODOVStaticText V 72 V 20  V 60 V 20  D D V 1 V 1 V STX        V 0 V 00FF00 D D D D D V Number D D D D D "
    "V 1 V 6 D D D D D D D D D D D D D D D \n"
    "   P VODOVStaticText V 48 V 20  V 156 V 20  D D V 1 V 1 V STX        V 0 V 0000FF D D D D D V Name D D D D D "
    "V 1 V 4 D D D D D D D D D D D D D D D \n"
    " P VODOVPushButton V 52 V 28 V 10 V 475 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CA03 D D D D \n"
    " P VODOVPushButton V 52 V 28 V 70 V 475 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CF12  D D D D \n"
    " P VODOVPushButton V 55 V 28 V 370 V 475 D D V 1 V 1 D V 0 V 00B400 V 0 V BBFFBB D D D V PRINT D D D D \n"
    "E \n";

TEST_F(ImpoHost, TheDemoFileBecomesOneWindowDefinitionPerRecordFormat) {
    startAndSelect();
    ListBlock block(400);
    const std::string list = recordList("TOOLDSPF", block);
    ASSERT_EQ(list, "CUSTWIN   WCUSTSFL   XCUSTCTL   CPICKSFL   QPICKCTL   CMAINBAR   BFILEPD    PEDITPD    P");
    ASSERT_EQ(importEntries("TOOLDSPF", list), IMPO_OK);
    // Converted entries carry their file's 8 characters and "G"; the control
    // records went into their subfiles' files.
    EXPECT_EQ(imported, "CUSTWIN0  GCUSTSFL0  GCUSTCTL   CPICKSFL0  GPICKCTL   CMAINBAR0  GFILEPD00  GEDITPD00  G");
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(outDir)) files.insert(e.path().filename());
    EXPECT_EQ(files, (std::set<std::string>{"CUSTWIN0.ODG", "CUSTSFL0.ODG", "PICKSFL0.ODG", "MAINBAR0.ODG",
                                            "FILEPD00.ODG", "EDITPD00.ODG"}));
    EXPECT_EQ(withoutTimes(odg("CUSTWIN0.ODG")), kCustomerWindow);
    EXPECT_EQ(withoutTimes(odg("CUSTSFL0.ODG")), kCustomerSubfile);

    // A menu bar: its items with their pull-downs, and no buttons at all.
    const std::string bar = odg("MAINBAR0.ODG");
    EXPECT_TRUE(hasLine(bar, " W VODOVMenuBar D D D D D D V 1 V 1 V MAINBAR    V 0 V 0000FF V 0 V 000000 D D D "
                             "V MAINBAR    D D D"));
    EXPECT_TRUE(hasLine(bar, "   W VODOVSubmenu D D D D D D V 1 V 1 D V 0 V 505050 D D D D D V FILEPD     D D D"));
    EXPECT_TRUE(hasLine(bar, "    W VODOVMenuItem D D D D D D V 1 V 1 D D D D D D D D V E&xit D D D D D "));
    EXPECT_TRUE(hasLine(bar, "    W VODOVMenuItem D D D D D D V 1 V 1 D D D D D D D D V &Paste D D D D V 1 "));
    EXPECT_EQ(bar.find("PushButton"), std::string::npos);
    EXPECT_EQ(linesOf(bar).back(), "E ");
    // The pull-downs' requests leave the index of the menu bar's record (the
    // sixth of the file) as it was.
    ASSERT_EQ(importEntries("TOOLDSPF", "MAINBAR   B"), IMPO_OK);
    EXPECT_EQ(IMRecordIndex, 6);
}

TEST_F(ImpoHost, FunctionKeysColoursColumnEightyAndTextsOfTheControlsFile) {
    startAndSelect();
    ASSERT_EQ(importEntries("CTLDSPF", "ORDFORM   RKEYS7     R", IMPO_OPT_EDIT), IMPO_OK);
    // Seven keys, 7 down to 1: x 10, 70, ..., 310 on y 475; the seventh
    // would stand at 370 > 360, so a new row starts at x 10 + 10, y 475 - 5.
    const std::string keys = odg("KEYS7000.ODG");
    const auto keyLines = linesOf(keys);
    ASSERT_EQ(keyLines.size(), 10u);
    // Not a window: no frame, no canvas; the record's lines at the top.
    EXPECT_EQ(keyLines[0], "B 100 0");
    EXPECT_EQ(withoutTimes(keyLines[1]),
              "   P VODOVStaticText V 228 V 20  V 24 V 40  D D V 1 V 1 V STX        V 0 V 00FF00 D D D D D "
              "V Seven\x1F" "function\x1F" "keys D D D D D V 1 V 19 D D D D D D D D D D D D D D D ");
    const char* expected[] = {"V 10 V 475 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CF07  D D D D ",
                              "V 70 V 475 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CF06  D D D D ",
                              "V 130 V 475 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CF05  D D D D ",
                              "V 190 V 475 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CF04 D D D D ",
                              "V 250 V 475 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CF03 D D D D ",
                              "V 310 V 475 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CF02  D D D D ",
                              "V 20 V 470 D D V 1 V 1 D V 0 V 0000FF V 0 V BBBBFF D D D V CF01 D D D D "};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(keyLines[2 + i], std::string(" P VODOVPushButton V 52 V 28 ") + expected[i]);
    EXPECT_EQ(keyLines[9], "E ");

    const std::string form = odg("ORDFORM0.ODG");
    // White (0x22) and high: foreground FFFFFF on a static text's white
    // background, which turns blue.
    EXPECT_TRUE(hasLine(form, "   P VODOVStaticText V 192 V 20  V 360 V 20  D D V 1 V 1 V STX        "
                              "V 0 V FFFFFF V 0 V 0000FF D D D V Order\x1F" "entry\x1F" "form D D D D D "
                              "V 1 V 16 D D D D D D D D D D D D D D D "));
    // A field in column 1 has its attribute in column 80 of the line
    // before: it stands at column 1 (x 12) of line 19 (y 380). One ending in
    // column 80 starts at 71 (x 852).
    EXPECT_TRUE(hasLine(form, "   P VODOVEntryField V 60 V 26  V 12 V 380  V 10810880 V 00000201 V 1 V 1 "
                              "V STARTCOL1  V 0 V 00FF00 V 0 V E2FFD6 D D D D  D D D D D V 1 V 5 D D D D D D D "
                              "D D D D D D D D V 0 D D D D D D D D "));
    EXPECT_NE(form.find("V 120 V 26  V 852 V 340 "), std::string::npos);
    // The edit word with its "F", blanks as 0x1F.
    EXPECT_NE(form.find(" V 2 D D V 0(\x1F\x1F\x1F)&\x1F\x1F\x1F-\x1F\x1F\x1F\x1F" "F D D D D D D D "),
              std::string::npos);
    // The file's texts are in its own CCSID 273 (the job's is 37): "Größe"
    // in code page 1252.
    EXPECT_NE(form.find("V Gr\xF6\xDF" "e D D D "), std::string::npos);
    // The line feed of "Line<LF>feed" is 0x1F: it adds no line.
    EXPECT_NE(form.find("V Line\x1F" "feed D D D"), std::string::npos);
    for (const auto& line : linesOf(form)) EXPECT_NE(line.rfind("feed", 0), 0u) << line;
    // The conversion of the whole file's lines: every line is one of the
    // format's kinds.
    for (const auto& line : linesOf(form))
        EXPECT_TRUE(line == "B 100 0" || line == "E " || line.rfind("   P VODOV", 0) == 0 ||
                    line.rfind(" P VODOV", 0) == 0)
            << line;
}

TEST_F(ImpoHost, NamesTakenInAnyCaseAndTheDefaultFolder) {
    // No host needed for names.
    writeFile(outDir + "/CUSTREC0.ODG", "old");
    char name[IMPO_FILE_NAME_SIZE];
    ASSERT_EQ(CreateFileName("CUSTREC", name, outDir.c_str()), IMPO_OK);
    EXPECT_STREQ(name, "CUSTREC1.ODG");
    writeFile(outDir + "/custrec1.odg", "old");
    ASSERT_EQ(CreateFileName("CUSTREC", name, outDir.c_str()), IMPO_OK);
    EXPECT_STREQ(name, "CUSTREC2.ODG");
    // Ten characters keep their first eight; the counter replaces the end.
    writeFile(outDir + "/ABCDEFGH.ODG", "old");
    ASSERT_EQ(CreateFileName("ABCDEFGHIJ", name, outDir.c_str()), IMPO_OK);
    EXPECT_STREQ(name, "ABCDEFG1.ODG");

    // Without a folder: ZAVEDOZ on the system drive, made when missing.
    const std::string drive = sandboxPath("drive-c");
    platform::setEnv("SystemDrive", drive);
    startAndSelect();
    ListBlock block(16);
    std::memcpy(HAPI_LIST_TEXT(block.block()), "KEYS7     R", 11);
    block.block()->bytesCopied = 11;
    block.block()->entryCount = 1;
    block.block()->entryLength = 11;
    ASSERT_EQ(DSPFImport(block.block(), "CTLDSPF", "HLXDEMO", nullptr, 0), IMPO_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(drive + "/ZAVEDOZ/KEYS7000.ODG"));
    block.block()->entryCount = 0;
    EXPECT_EQ(DSPFImport(block.block(), "CTLDSPF", "HLXDEMO", nullptr, 0), IMPO_RC_EMPTY_LIST);
}

TEST_F(ImpoHost, AnObjectSizeOfZeroStillImportsWithOneLargerBlock) {
    // 0 counts as 10240: the field reply of the order form does not fit a
    // third of that, and fits the whole.
    startAndSelect({"--zero-object-size", "CTLDSPF"});
    ASSERT_EQ(importEntries("CTLDSPF", "ORDFORM   R"), IMPO_OK);
    EXPECT_EQ(programCalls("QVDEDSPF"), 4);  // file, record, fields twice
    EXPECT_NE(odg("ORDFORM0.ODG").find("V Order\x1F" "entry\x1F" "form "), std::string::npos);
}

TEST_F(ImpoHost, StatusSixTwiceGivesTwentyTwo) {
    // A block of a tenth of the object size, then the whole size, then 22.
    startAndSelect({"--tool-status", "QVDEDSPF:2:6"});
    EXPECT_EQ(importEntries("CTLDSPF", "KEYS7     R"), IMPO_RC_BLOCK_TOO_SMALL);
    EXPECT_EQ(programCalls("QVDEDSPF"), 2);
    EXPECT_FALSE(std::filesystem::exists(outDir + "/KEYS7000.ODG"));
}

TEST_F(ImpoHost, EntriesOfBlankTypeAndZAreSkippedWhereverTheyStand) {
    startAndSelect();
    // NOSUCH is no record of the file: converting it would fail with 20.
    ASSERT_EQ(importEntries("CTLDSPF", "NOSUCH     KEYS7     RKEYS12    ZKEYS12    R"), IMPO_OK);
    EXPECT_EQ(imported, "NOSUCH     KEYS7000  GKEYS12    ZKEYS1200  G");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outDir), {}), 2);
}

TEST_F(ImpoHost, TheProductLibraryIsAddedWhenTheProgramIsNotFound) {
    startAndSelect({"--release", "V4R5M0"});  // DAZAR is not on the library list
    ASSERT_EQ(importEntries("CTLDSPF", "KEYS7     R"), IMPO_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(outDir + "/KEYS7000.ODG"));
    // Not found once; DAZAR made the first product library; found from then on.
    EXPECT_EQ(hostLogCount("*LIBL/QVDEDSPF: not found"), 1);
    EXPECT_EQ(programCalls("QLICHGLL"), 1);
}

TEST_F(ImpoHost, AFailingControlRecordLeavesThePreviousFileAsItWas) {
    startAndSelect({"--tool-status", "QVDEDSPF:3:1:CUSTCTL"});
    const std::string previous = "B 100 0\nprevious \x01\xFF content\nE \n";
    writeFile(outDir + "/CUSTSFL0.ODG", previous);
    ImportConvert convert;
    EXPECT_EQ(convert.convert("HALIX", "HLXDEMO", "TOOLDSPF", "CUSTSFL   XCUSTCTL   C", "CUSTSFL0.ODG",
                              outDir.c_str(), 0),
              IMPO_RC_NO_FILE);
    EXPECT_EQ(odg("CUSTSFL0.ODG"), previous);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outDir), {}), 1);

    // A subfile at the end of the list has no control record: its fields
    // alone, nothing read past the list.
    ASSERT_EQ(convert.convert("HALIX", "HLXDEMO", "TOOLDSPF", "CUSTSFL   X", "CUSTSFL0.ODG", outDir.c_str(), 0),
              IMPO_OK);
    EXPECT_EQ(odg("CUSTSFL0.ODG").find("VODOVSubfile "), std::string::npos);
    EXPECT_NE(odg("CUSTSFL0.ODG").find("V SCUSNAME   V 0 V 1 D D \n"), std::string::npos);
}

TEST_F(ImpoHost, AFileThatCannotBeWrittenLeavesThePreviousOne) {
    startAndSelect();
    // The new file's name (".NAME.XXXXXX") is longer than a name may be:
    // the write fails before the old file is touched.
    const std::string longName(251, 'A');
    writeFile(outDir + "/" + longName + ".ODG", "previous");
    ImportConvert convert;
    const int code = convert.convert("HALIX", "HLXDEMO", "CTLDSPF", "KEYS7     R", (longName + ".ODG").c_str(),
                                     outDir.c_str(), 0);
    EXPECT_GE(code, 1002);
    EXPECT_EQ(odg(longName + ".ODG"), "previous");
}

// A conversion in a process of its own under the fault shim: the disk full
// part-way through the new file (or from its first byte), a folder that takes
// no new file, a read-only file system. Each ends in the code of its failure
// (112 and 5 and 19 as file failures), the previous file stays byte for byte
// (or no file appears) and no new file is left beside it. Without a fault the
// same run replaces the file.
TEST_F(ImpoHost, AFullDiskOrAReadOnlyFolderLeavesThePreviousFile) {
    startAndSelect();
    const std::string previous = "B 100 0\nprevious \x01\xFF content\nE \n";
    const std::string odgName = "KEYS7000.ODG";
    const struct {
        const char* what;
        std::string fault;
        bool hadPrevious;
        const char* code;
    } cases[] = {
        {"a disk full after 40 bytes", "HLX_FAULT_DISK_FULL=/." + odgName + ".:40", true, "1112\n"},
        {"a disk full from the first byte, no previous file", "HLX_FAULT_DISK_FULL=/." + odgName + ".:0", false,
         "1112\n"},
        {"a folder that takes no new file", "HLX_FAULT_READONLY_FOLDER=" + outDir, true, "1005\n"},
        {"a folder that takes no new file, no previous file", "HLX_FAULT_READONLY_FOLDER=" + outDir, false,
         "1005\n"},
        {"a read-only file system", "HLX_FAULT_READONLY_FS=" + outDir, true, "1019\n"},
        {"no fault", "HLX_FAULT_NONE=", true, "0\n"},
    };
    std::filesystem::create_directories(outDir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(outDir + "/" + odgName);
        if (c.hadPrevious) writeFile(outDir + "/" + odgName, previous);
        const ProgramResult run =
            runUnderFaultShim({buildProgram("impo_convert_probe"), kTcpHost, "HLXDEMO", "DEMOPASS", "HLXDEMO",
                               "CTLDSPF", "KEYS7     R", odgName, outDir},
                              {c.fault});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, c.code);
        std::set<std::string> entries;
        for (const auto& e : std::filesystem::directory_iterator(outDir)) entries.insert(e.path().filename());
        EXPECT_EQ(entries, (c.hadPrevious ? std::set<std::string>{odgName} : std::set<std::string>{}));
        if (std::string(c.code) == "0\n") {
            EXPECT_NE(odg(odgName).find(" V CF07  D D D D \n"), std::string::npos);
        } else if (c.hadPrevious) {
            EXPECT_EQ(odg(odgName), previous);
        }
    }
}

TEST_F(ImpoHost, ASymbolicLinkAtTheOutputNameIsNeverWrittenThrough) {
    startAndSelect();
    const std::string victim = sandboxPath("victim.txt");
    writeFile(victim, "keep me");
    std::filesystem::create_directories(outDir);
    std::filesystem::create_symlink(victim, outDir + "/KEYS7000.ODG");
    // The import takes the next name...
    ASSERT_EQ(importEntries("CTLDSPF", "KEYS7     R"), IMPO_OK);
    EXPECT_EQ(imported, "KEYS7001  G");
    // ...and a conversion to the link's name replaces the link itself.
    ImportConvert convert;
    ASSERT_EQ(convert.convert("HALIX", "HLXDEMO", "CTLDSPF", "KEYS7     R", "KEYS7000.ODG", outDir.c_str(), 0),
              IMPO_OK);
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(outDir + "/KEYS7000.ODG"));
    EXPECT_EQ(withoutTimes(odg("KEYS7000.ODG")), withoutTimes(odg("KEYS7001.ODG")));
    // A name in another letter case is the same file.
    ASSERT_EQ(convert.convert("HALIX", "HLXDEMO", "CTLDSPF", "KEYS7     R", "keys7001.odg", outDir.c_str(), 0),
              IMPO_OK);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outDir), {}), 2);
}

// A reply whose section offset points past the data block is refused with
// 24 and nothing is written.
struct BadOffset {
    const char* fault;   // PROGRAM:TYPE:PLACE
    const char* entries;
};

class ImpoBadReply : public ImpoHost, public ::testing::WithParamInterface<BadOffset> {};

TEST_P(ImpoBadReply, IsRefusedWithTwentyFour) {
    startAndSelect({"--tool-bad-offset", GetParam().fault});
    EXPECT_EQ(importEntries("TOOLDSPF", GetParam().entries), IMPO_RC_BAD_REPLY);
    EXPECT_FALSE(std::filesystem::exists(outDir) && !std::filesystem::is_empty(outDir));
}

INSTANTIATE_TEST_SUITE_P(Sections, ImpoBadReply,
                         ::testing::Values(BadOffset{"QVDEDSPF:2:124", "CUSTWIN   W"},  // file keywords
                                           BadOffset{"QVDEDSPF:3:116", "CUSTWIN   W"},  // record keywords R
                                           BadOffset{"QVDEDSPF:3:124", "CUSTWIN   W"},  // key items
                                           BadOffset{"QVDEDSPF:4:108", "CUSTWIN   W"},  // edit section
                                           BadOffset{"QVDEDSPF:4:116", "CUSTWIN   W"},  // block K
                                           BadOffset{"QVDEDSPF:4:124", "CUSTWIN   W"},  // field entries
                                           BadOffset{"QVDEDSPF:4:124", "MAINBAR   B"}));  // a menu bar's fields

}  // namespace
}  // namespace hlx::test
