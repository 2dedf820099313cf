// The tools' database file description program DAZAR/QVDEFILE, called as the
// client libraries call it: record formats, fields and key fields of the
// demo's rich file read at the layout of hlx/tool_file_replies.h with values
// written from the fixture by hand; statuses 1-7, 10 and 13; the copy into
// QTEMP (CRTDUPOBJ); the test settings; the release rule.
#include <gtest/gtest.h>

#include "sim_process.h"
#include "tool_calls.h"

namespace hlx::test {
namespace {

const std::string kProgram = "QVDEFILE";

ToolRequestBlock fileRequest(std::uint16_t type, const std::string& file, const std::string& library = "HLXDATA") {
    ToolRequestBlock r;
    r.type = type;
    r.file = file;
    r.library = library;
    return r;
}

// The text area item `index` (from 0) of a field reply: its data, after its length word.
Bytes textItem(const Bytes& data, std::size_t index) {
    // The start of the text area is read from the reply's word at 116, so a wrong offset there
    // also makes the item checks fail. An item for "NEW" with its 16 leading bytes takes 2 + 19
    // bytes, and the first 2 are dropped here.
    Bytes item = lengthItem(data, static_cast<std::size_t>(int32At(data, 116)), index);
    return Bytes(item.begin() + 2, item.end());
}

// Asks three questions about one file: request 1 for the record formats, 4 for the fields and 25
// for the key fields. The facts overlap, so the replies must agree, for example on 12 fields and
// on REFSEQ as the second, descending key.
TEST(FileDescriptionTest, RecordFormatsFieldsAndKeysOfTheRichFile) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");

    ToolAnswer formats = callTool(*client, kProgram, fileRequest(1, "TOOLREF"));
    ASSERT_TRUE(formats.ran());
    EXPECT_EQ(formats.status, 0);
    EXPECT_EQ(formats.textCcsid, 37);
    const Bytes& f = formats.data;
    EXPECT_EQ(uint16At(f, 0), 1);
    EXPECT_EQ(slice(f, 68, 22), cp37("V3R6FILE0100QVDEFILE  "));
    // The word at 108 is where the description starts and the word at 112 its length. The entries
    // follow directly, so the word at 124 is 192 + 172 = 364.
    EXPECT_EQ(int32At(f, 108), 192);
    EXPECT_EQ(int32At(f, 112), 172);
    EXPECT_EQ(int32At(f, 124), 364);
    EXPECT_EQ(int32At(f, 136), 70);
    EXPECT_EQ(slice(f, 192, 100), fields37({{"TOOLREF", 10}, {"HLXDATA", 10}, {"TOOLREFR", 10}, {"PF", 10}, {"PF-DTA", 10},
                                            {"Reference data for the workstation tools", 50}}));
    EXPECT_EQ(slice(f, 292, 50), cp37("Reference record", 50));
    // The description gives the numbers as four-byte integers, while the format entry at 364
    // repeats the record length and field count as five digits, 147 as "00147".
    EXPECT_EQ(int32At(f, 342), 147);  // record length
    EXPECT_EQ(int32At(f, 346), 12);   // fields
    EXPECT_EQ(int32At(f, 350), 2);    // key fields
    EXPECT_EQ(slice(f, 358, 1), cp37("Y"));
    EXPECT_EQ(slice(f, 364, 70), fields37({{"TOOLREFR", 10}, {"00012", 5}, {"00147", 5}, {"Reference record", 50}}));

    // A lambda called on the spot fills in the format name, so the request needs no variable of
    // its own in the test.
    ToolAnswer fields = callTool(*client, kProgram, [] {
        ToolRequestBlock r = fileRequest(4, "TOOLREF");
        r.format = "TOOLREFR";
        return r;
    }());
    ASSERT_TRUE(fields.ran());
    EXPECT_EQ(fields.status, 0);
    const Bytes& d = fields.data;
    EXPECT_EQ(uint16At(d, 0), 12);
    // Description 172 at 192, text area 159 at 364, 12 entries of 256 at 523.
    EXPECT_EQ(int32At(d, 116), 364);
    EXPECT_EQ(int32At(d, 120), 159);
    EXPECT_EQ(int32At(d, 124), 523);
    // The word at 104 is the full length of the reply, 523 + 3072 = 3595. The small block test
    // uses that number as the smallest size that holds everything.
    EXPECT_EQ(int32At(d, 104), 523 + 12 * 256);
    struct Field {
        const char* name;
        int type, byteLength, offset, length, decimals, keyPosition, direction, nullFlag;
    };
    // Each offset is the one before plus its byte length: REFNAME starts at 4 + 3 = 7 and REFNOTE
    // ends at 107 + 40 = 147, the record length. Fields with the null flag carry 32768 on top of
    // their type, so REFAMT is 32768 + 6 = 32774 where REFSEQ is plain 6. A field added in the
    // middle shifts every later offset.
    const Field expected[] = {
        {"REFID", 5, 4, 0, 9, 0, 1, 0, 0},          {"REFSEQ", 6, 3, 4, 5, 0, 2, 1, 0},
        {"REFNAME", 0, 30, 7, 30, 0, 0, 0, 0},      {"REFSTAT", 0, 1, 37, 1, 0, 0, 0, 0},
        {"REFQTY", 2, 7, 38, 7, 2, 0, 0, 0},        {"REFAMT", 32774, 6, 45, 11, 2, 0, 0, 1},
        {"REFCNT", 32773, 2, 51, 4, 0, 0, 0, 1},    {"REFPHONE", 2, 10, 53, 10, 0, 0, 0, 0},
        {"REFDATE", 11, 10, 63, 10, 0, 0, 0, 0},    {"REFTIME", 12, 8, 73, 8, 0, 0, 0, 0},
        {"REFSTAMP", 13, 26, 81, 26, 0, 0, 0, 0},   {"REFNOTE", 32768, 40, 107, 40, 0, 0, 0, 1},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Field& e = expected[i];
        SCOPED_TRACE(e.name);
        std::size_t at = 523 + 256 * i;
        // Field numbers in the entries count from 1, while the loop and the text items count from
        // 0.
        EXPECT_EQ(uint16At(d, at), i + 1);
        EXPECT_EQ(uint16At(d, at + 2), e.type);
        EXPECT_EQ(uint16At(d, at + 4), e.byteLength);
        EXPECT_EQ(uint16At(d, at + 6), e.offset);
        EXPECT_EQ(uint16At(d, at + 8), e.length);
        EXPECT_EQ(uint16At(d, at + 10), e.decimals);
        EXPECT_EQ(uint16At(d, at + 26), e.keyPosition);
        EXPECT_EQ(slice(d, at + 38, 30), cp37(e.name, 30));
        EXPECT_EQ(d[at + 242], e.nullFlag);
        // The byte at 243 only says whether the field is a key. Its place in the key is the word
        // at 26, which is 0 for fields outside the key.
        EXPECT_EQ(d[at + 243], e.keyPosition ? 1 : 0);
        EXPECT_EQ(d[at + 246], e.direction);
    }
    // Every attribute of REFNAME: alias, headings, text, its list line and its default "NEW".
    std::size_t name = 523 + 2 * 256;
    EXPECT_EQ(uint16At(d, name + 12), 1);
    // The word at 14 is the number of the default's text item, 0 here and 4 for REFAMT below. Zero
    // is therefore a real item and does not mean that there is none.
    EXPECT_EQ(uint16At(d, name + 14), 0);
    EXPECT_EQ(uint16At(d, name + 24), 14);
    EXPECT_EQ(uint16At(d, name + 28), 37);
    EXPECT_EQ(uint16At(d, name + 34), 37);
    EXPECT_EQ(uint16At(d, name + 36), 30);
    // The list line is built from padded columns of 2 + 6 + 3 + 19 = 30 characters.
    EXPECT_EQ(slice(d, name + 68, 30), fields37({{"A", 2}, {"   30", 6}, {"", 3}, {"Reference name", 19}}));
    EXPECT_EQ(slice(d, name + 98, 30), cp37("REFERENCE_NAME", 30));
    EXPECT_EQ(slice(d, name + 128, 60), fields37({{"Reference", 20}, {"name", 20}, {"(full)", 20}}));
    EXPECT_EQ(slice(d, name + 188, 50), cp37("Reference name", 50));
    EXPECT_EQ(slice(d, name + 238, 1), cp37("A"));
    // The first word counts the item's data including itself: 16 leading bytes plus the 3 of "NEW"
    // make 19. The word at 6 is the length of the value alone.
    Bytes nameDefault = bytesOf({0, 19, 0, 0, 0, 37, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0});
    Bytes newText = cp37("NEW");
    nameDefault.insert(nameDefault.end(), newText.begin(), newText.end());
    EXPECT_EQ(textItem(d, 0), nameDefault);
    // REFSTAT: default item 1, valid values item 2 (a count, then length and text).
    std::size_t stat = 523 + 3 * 256;
    EXPECT_EQ(uint16At(d, stat + 16), 1);
    EXPECT_EQ(uint16At(d, stat + 18), 2);
    EXPECT_EQ(textItem(d, 2), bytesOf({0, 3, 0, 1, 0xC1, 0, 1, 0xC9, 0, 1, 0xC4}));
    // REFQTY edit code J; REFAMT -1.50 as packed 11,2, edit code 1 with "*"; REFCNT a null default.
    EXPECT_EQ(slice(d, 523 + 4 * 256 + 240, 2), cp37("J "));
    EXPECT_EQ(slice(d, 523 + 5 * 256 + 240, 2), cp37("1*"));
    EXPECT_EQ(uint16At(d, 523 + 5 * 256 + 14), 4);
    // The last six bytes are the packed value: the digits 00000000150 and the sign D, which is
    // -1.50 at two decimals. The length word is 16 + 6 = 22.
    EXPECT_EQ(textItem(d, 4), bytesOf({0, 22, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x15, 0x0D}));
    // A null default keeps the 16 leading bytes but has no value after them, so its value length
    // is 0 and the word at 2 is 2 instead of 1.
    EXPECT_EQ(textItem(d, 5), bytesOf({0, 16, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d[523 + 6 * 256 + 254], 1);
    // REFPHONE's edit word is item 6; REFDATE shows its separator.
    EXPECT_EQ(uint16At(d, 523 + 7 * 256 + 20), 6);
    // The word at 22 is the length of the edit word, whose blanks count too.
    EXPECT_EQ(uint16At(d, 523 + 7 * 256 + 22), 15);
    EXPECT_EQ(textItem(d, 6), cp37("0(   )&   -    "));
    EXPECT_EQ(slice(d, 523 + 8 * 256 + 247, 1), cp37("-"));

    ToolAnswer keys = callTool(*client, kProgram, fileRequest(25, "TOOLREF"));
    ASSERT_TRUE(keys.ran());
    EXPECT_EQ(keys.status, 0);
    const Bytes& k = keys.data;
    EXPECT_EQ(slice(k, 72, 8), cp37("FILE2500"));
    ASSERT_EQ(uint16At(k, 0), 2);
    std::size_t first = static_cast<std::size_t>(int32At(k, 124));
    EXPECT_EQ(first, 364u);  // no text items
    EXPECT_EQ(slice(k, first + 38, 10), cp37("REFID", 10));
    EXPECT_EQ(k[first + 246], 0);
    EXPECT_EQ(slice(k, first + 256 + 38, 10), cp37("REFSEQ", 10));
    EXPECT_EQ(uint16At(k, first + 256 + 26), 2);
    // Key entries have the same 256 byte layout as field entries, so the byte at 246 gives the
    // direction in both replies.
    EXPECT_EQ(k[first + 256 + 246], 1);  // descending
}

TEST(FileDescriptionTest, SmallBlocksAndTheUserSpace) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    // The field list of TOOLREF needs 523 bytes before its entries of 256.
    ToolRequestBlock request = fileRequest(4, "TOOLREF");
    // After the 523 leading bytes 477 are left, enough for one entry of 256; a second would need
    // 1035. The reply is cut at a whole entry, and its counts and total length describe only what
    // was delivered.
    request.dataSize = 1000;
    ToolAnswer cut = callTool(*client, kProgram, request);
    EXPECT_EQ(cut.status, 7);
    EXPECT_EQ(uint16At(cut.data, 0), 1);
    EXPECT_EQ(int32At(cut.data, 132), 1);
    EXPECT_EQ(slice(cut.data, 103, 1), cp37("P"));
    EXPECT_EQ(int32At(cut.data, 104), 523 + 256);
    // 500 bytes do not even hold the part before the entries, so the answer is status 6 with a
    // zeroed block instead of a cut list.
    request.dataSize = 500;
    ToolAnswer nothing = callTool(*client, kProgram, request);
    EXPECT_EQ(nothing.status, 6);
    EXPECT_EQ(nothing.data, Bytes(500, 0x00));
    // Exactly 523 + 12 x 256 bytes. One byte less would no longer hold the last entry.
    request.dataSize = 3595;
    EXPECT_EQ(callTool(*client, kProgram, request).status, 0);

    // 120 fields: 192 + 172 + 120 x 256 = 31084 bytes, more than any data
    // block: status 10, the whole reply in QVDEFLRJ in QTEMP.
    ToolAnswer wide = callTool(*client, kProgram, fileRequest(4, "WIDEF"));
    ASSERT_EQ(wide.status, 10);
    Bytes space;
    // Positions in the user space count from 1. The first pass reads 28315 bytes from 1, the
    // second starts at 28316 and reads the remaining 31084 - 28316 + 1 = 2769.
    for (std::int32_t start = 1; start <= 31084; start += 28315) {
        std::int32_t length = std::min(28315, 31084 - start + 1);
        ApiReply part = callApi(*client, "QUSRTVUS", "QSYS",
                                {input(ebcdic("QVDEFLRJ  QTEMP", 20)), input(bin4(start)), input(bin4(length)),
                                 output(static_cast<std::uint32_t>(length)), inout(errorCode(116, 116))});
        ASSERT_TRUE(part.ran());
        // The second word of the error code is 0 when the API reports no error. A failed read
        // would otherwise only show up later as wrong contents.
        ASSERT_EQ(int32At(part.parameters[4], 4), 0);
        space.insert(space.end(), part.parameters[3].begin(), part.parameters[3].end());
    }
    EXPECT_EQ(int32At(space, 104), 31084);
    EXPECT_EQ(uint16At(space, 0), 120);
    EXPECT_EQ(int32At(space, 132), 120);
    // The last entry is the one to look at, since it lies beyond the 28316 bytes that the data
    // block returned.
    EXPECT_EQ(slice(space, 364 + 119 * 256 + 38, 10), cp37("COL120", 10));
    EXPECT_EQ(slice(space, 364 + 119 * 256 + 188, 50), cp37("Column 120", 50));
    EXPECT_EQ(slice(wide.data, 0, 28316), slice(space, 0, 28316));  // the block holds its start
}

TEST(FileDescriptionTest, StatusesAndTheCopyIntoQtemp) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    struct Case {
        const char* what;
        ToolRequestBlock request;
        int status;
    };
    // Takes the request by value, so the table below can change the format name within an
    // initializer.
    auto formatOf = [](ToolRequestBlock r, const char* format) {
        r.format = format;
        return r;
    };
    // ARCHIVEF must still give status 5 here, so this table has to run before the CRTDUPOBJ below,
    // after which the same request against QTEMP succeeds.
    const Case cases[] = {
        {"no such file", fileRequest(1, "NOSUCH"), 1},
        {"no such library", fileRequest(1, "CUSTF", "NOLIB"), 13},
        {"a display file", fileRequest(1, "TOOLDSPF", "HLXDEMO"), 4},
        {"a file without a description", fileRequest(1, "SALESHIST"), 4},
        {"no such record format", formatOf(fileRequest(4, "TOOLREF"), "NOSUCH"), 3},
        {"an unknown request", fileRequest(9, "TOOLREF"), 2},
        {"a file on the library list", fileRequest(1, "CUSTF", "*LIBL"), 0},
        {"a file only described from QTEMP", fileRequest(4, "ARCHIVEF"), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolAnswer answer = callTool(*client, kProgram, c.request);
        ASSERT_TRUE(answer.ran());
        EXPECT_EQ(answer.status, c.status);
    }

    const std::string copy = "CRTDUPOBJ OBJ(ARCHIVEF) FROMLIB(HLXDATA) OBJTYPE(*FILE) TOLIB(QTEMP) DATA(*YES)";
    EXPECT_EQ(runCommand(*client, copy), std::vector<std::string>{"CPC2130"});
    ToolAnswer copied = callTool(*client, kProgram, fileRequest(4, "ARCHIVEF", "QTEMP"));
    EXPECT_EQ(copied.status, 0);
    EXPECT_EQ(slice(copied.data, 192, 20), fields37({{"ARCHIVEF", 10}, {"QTEMP", 10}}));
    EXPECT_EQ(uint16At(copied.data, 0), 2);
    // The same command again finds the object already in QTEMP and is refused with two messages,
    // compared in the order they arrive.
    EXPECT_EQ(runCommand(*client, copy), (std::vector<std::string>{"CPF2112", "CPF2130"}));
    // The quoted object name contains a closing parenthesis and more text. The expected result is
    // one CPF0001 for the whole command.
    EXPECT_EQ(runCommand(*client, "CRTDUPOBJ OBJ('ARCHIVEF) CALL X') FROMLIB(HLXDATA) OBJTYPE(*FILE) TOLIB(QTEMP)"),
              std::vector<std::string>{"CPF0001"});
    EXPECT_EQ(runCommand(*client, "CRTDUPOBJ OBJ(NOSUCH) FROMLIB(HLXDATA) OBJTYPE(*FILE) TOLIB(QTEMP)"),
              std::vector<std::string>{"CPF2105"});
    // QTEMP is the job's own.
    auto other = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    // The second session finds no ARCHIVEF in its own QTEMP. The status is 1 for a missing file,
    // not 13 for a missing library.
    EXPECT_EQ(callTool(*other, kProgram, fileRequest(4, "ARCHIVEF", "QTEMP")).status, 1);
}

TEST(FileDescriptionTest, ForcedStatusesBadOffsetsAndZeroSizes) {
    // A forced status names the program, the request type and the status, optionally followed by a
    // record format that limits it. QVDEFILE:4:10:CUSTR therefore touches type 4 requests for
    // CUSTR alone. A bad offset names the program, the request type and the position of the word
    // to spoil.
    SimProcess sim({"--tool-status", "QVDEFILE:1:7", "--tool-status", "QVDEFILE:4:10:CUSTR",
                    "--tool-bad-offset", "QVDEFILE:25:124", "--zero-object-size", "TOOLREF"});
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    ToolAnswer seven = callTool(*client, kProgram, fileRequest(1, "TOOLREF"));
    EXPECT_EQ(seven.status, 7);
    EXPECT_EQ(uint16At(seven.data, 0), 1);  // the records stay
    // A forced 10 leaves the reply in the user space although it fits.
    ToolRequestBlock custr = fileRequest(4, "CUSTF");
    custr.format = "CUSTR";
    EXPECT_EQ(callTool(*client, kProgram, custr).status, 10);
    ApiReply space = callApi(*client, "QUSRTVUS", "QSYS",
                             {input(ebcdic("QVDEFLRJ  QTEMP", 20)), input(bin4(1)), input(bin4(192)), output(192),
                              inout(errorCode(116, 116))});
    ASSERT_TRUE(space.ran());
    // The space must hold the reply of this very call: five fields, at level V3R6.
    EXPECT_EQ(uint16At(space.parameters[3], 0), 5);
    EXPECT_EQ(slice(space.parameters[3], 68, 4), cp37("V3R6"));
    ToolRequestBlock other = fileRequest(4, "CUSTF");
    EXPECT_EQ(callTool(*client, kProgram, other).status, 0);  // CUSTF with a blank format name is not forced

    ToolAnswer spoilt = callTool(*client, kProgram, fileRequest(25, "TOOLREF"));
    EXPECT_EQ(spoilt.status, 0);
    EXPECT_EQ(int32At(spoilt.data, 124), 28317);  // past the block of 28316

    // The object name must come padded to ten characters, because the library name is appended
    // directly and has to start at the eleventh.
    auto size = [&](const std::string& object) {
        ApiReply described = callApi(*client, "QUSROBJD", "QSYS",
                                     {output(667), input(bin4(667)), input(ebcdic("OBJD0400", 8)),
                                      input(ebcdic(object + "HLXDATA", 20)), input(ebcdic("*FILE", 10)),
                                      inout(errorCode(116, 116))});
        EXPECT_EQ(int32At(described.parameters[5], 4), 0);
        return int32At(described.parameters[0], 472);
    };
    EXPECT_EQ(size("TOOLREF   "), 0);
    // The sum is 49152 + 20480 + 606 = 70238 bytes, a little over 17 pages, so it is rounded up to
    // 18 x 4096 = 73728.
    EXPECT_EQ(size("CUSTF     "), 73728);  // 49152 + 5 x 4096 + 6 x 101, in pages of 4096
}

// Below release 5.1 the program is found only once DAZAR is on the library
// list; over APPC the same.
TEST(FileDescriptionTest, FoundOnceDazarIsOnTheLibraryList) {
    SimProcess sim({"--release", "V4R5M0"});
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    ToolAnswer missing = callTool(*client, kProgram, fileRequest(1, "TOOLREF"));
    EXPECT_EQ(missing.reply.code, 0x0500);
    EXPECT_EQ(missing.reply.escape(), "MCH3401");
    // ADDLIBLE changes the library list of this session's job, so the request that just failed is
    // repeated on the same client.
    EXPECT_EQ(runCommand(*client, "ADDLIBLE LIB(DAZAR)"), std::vector<std::string>{"CPC2196"});
    EXPECT_EQ(callTool(*client, kProgram, fileRequest(1, "TOOLREF")).status, 0);

    AppcClient appc(sim.port(kAppcPort));
    ASSERT_EQ(appc.attach("FVDCROCW", "HLXDEMO", "DEMOPASS"), 0);
    ToolRequestBlock list = fileRequest(1, "TOOLDSPF", "HLXDEMO");
    // The APPC conversation does not share the library list changed above, so the program is
    // missing here at first.
    EXPECT_EQ(callToolOverAppc(appc, 1, "QVDEDSPF", list).reply.code, 8);
    // Puts DAZAR in as the first product library and leaves the current and second product
    // libraries as they are. It has to run on the same conversation as the call that follows.
    ASSERT_TRUE(callApiOverAppc(appc, 2, "*LIBL/QLICHGLL",
                                {inout(ebcdic("*SAME", 11)), inout(ebcdic("DAZAR", 11)), inout(ebcdic("*SAME", 11)),
                                 inout({}), inout(bin4(-1)), inout(errorCode(116, 116))})
                    .ran());
    ToolAnswer found = callToolOverAppc(appc, 3, "QVDEDSPF", list);
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(uint16At(found.data, 0), 8);
}

}  // namespace
}  // namespace hlx::test
