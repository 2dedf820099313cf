// libHLX4RECL.so against halixsim: the demo's rich file TOOLREF described
// field by field (expected values written from the fixture by hand), the
// caches, the copy into QTEMP, the wide file through the user space, object
// sizes of 0, the display file record list, the library list repair below
// release 5.1, statuses and replies that do not hold together.
#include <filesystem>
#include <fstream>

#include "hapi_fixture.h"
#include "hlx4recl.h"
#include "support/run_program.h"

namespace hlx::test {
namespace {

// The helpers below report a failed call in one of two ways. Without a `code` place they expect
// RECL_OK themselves and name the file, and with one they store the return code there and leave
// the judgement to the test.
class ReclHost : public HapiTest {
protected:
    void SetUp() override {
        HapiTest::SetUp();
        // The root is kept in a member because the example program runs as a process of its own
        // and has to be given the same directory.
        cacheRoot = sandboxPath("cache");
        platform::setEnv("CODECACHEDIR", cacheRoot);
    }

    // Cuts the list into entries of 70 characters, stepping by the entry length the block reports.
    // The loop runs whatever the return code was, so after a refused call it goes by the entry
    // count left in the block.
    std::vector<std::string> recordFormats(const char* file, const char* library, int flags = 0, int* code = nullptr) {
        ListBlock block(4000);
        const int rc = DBRecList(nullptr, file, library, block.block(), flags);
        if (code) *code = rc;
        else EXPECT_EQ(rc, RECL_OK) << file;
        std::vector<std::string> entries;
        for (int i = 0; i < block.block()->entryCount; ++i)
            entries.push_back(block.list().substr(static_cast<std::size_t>(i * block.block()->entryLength), 70));
        return entries;
    }

    // The list lines' names, trimmed.
    std::vector<std::string> fieldNames(const char* file, const char* library, const char* format, int flags,
                                        int* code = nullptr) {
        ListBlock lines(40000);
        const int rc = DBFldList(nullptr, file, library, format, lines.block(), nullptr, flags);
        if (code) *code = rc;
        else EXPECT_EQ(rc, RECL_OK) << file;
        std::vector<std::string> names;
        for (int i = 0; i < lines.block()->entryCount; ++i) {
            std::string n = lines.list().substr(static_cast<std::size_t>(i) * 60, 30);
            // A name that is all blanks gives npos from the search, and npos + 1 wraps to 0, so
            // erase(0) leaves an empty string instead of throwing.
            names.push_back(n.erase(n.find_last_not_of(' ') + 1));
        }
        return names;
    }

    // Tests take this count before and after a call to tell an answer that came from the cache
    // from one the host was asked for.
    int fileCalls() const { return programCalls("QVDEFILE"); }

    std::string cacheRoot;
};

// Owns the field list that DBFieldListI allocates. An ASSERT that fails returns from the test at
// once, and the destructor still frees the block then. Pass `&block` to the library and do not
// copy the struct, since two copies would free the same block.
struct FieldList {
    ~FieldList() { DBFreeFieldList(&block); }
    HapiListBlock* block = nullptr;
};

// The list is fetched once into `fields`, and the readers that take `fields.block` work on it, so
// it has to stay alive up to the last of them. The iteration and the key list further down fetch
// lists of their own.
TEST_F(ReclHost, TheRichFileItsRecordFormatEveryAttributeOfAFieldAndItsKeys) {
    startAndSelect();
    // One entry is 70 characters: the name in 10, the field count 00012 and the record length
    // 00147 in 5 each, and the text in 50, here 16 characters and 34 blanks.
    EXPECT_EQ(recordFormats("TOOLREF", "HLXDATA"),
              std::vector<std::string>{"TOOLREFR  0001200147Reference record" + std::string(34, ' ')});

    FieldList fields;
    int ddsCcsid = 0;
    ASSERT_EQ(DBFieldListI("TOOLREF", "HLXDATA", "TOOLREFR", nullptr, &fields.block, nullptr, nullptr, nullptr, 0, &ddsCcsid),
              RECL_OK);
    EXPECT_EQ(ddsCcsid, 37);
    EXPECT_EQ(fields.block->entryCount, 12);
    // Names are 10 characters and texts 50, with one more byte for the terminator.
    char file[11], library[11], format[11], attribute[11], text[51], formatText[51];
    int recordLength = 0, fieldCount = 0, keyCount = 0, textCcsid = 0;
    ASSERT_EQ(DBFileInfo(fields.block, file, library, format, attribute, text, &recordLength, &fieldCount, &keyCount,
                         &textCcsid),
              RECL_OK);
    EXPECT_STREQ(file, "TOOLREF");
    EXPECT_STREQ(library, "HLXDATA");
    EXPECT_STREQ(format, "TOOLREFR");
    EXPECT_STREQ(attribute, "PF");
    EXPECT_STREQ(text, "Reference data for the workstation tools");
    ASSERT_EQ(DBRecordInfo(fields.block, format, formatText, &recordLength, &fieldCount, &keyCount), RECL_OK);
    EXPECT_STREQ(formatText, "Reference record");
    EXPECT_EQ(recordLength, 147);
    EXPECT_EQ(fieldCount, 12);
    EXPECT_EQ(keyCount, 2);

    // REFNAME: A 30, alias REFERENCE_NAME, three headings, default "NEW".
    int aliasLength, type, decimals, length, keyPosition, editWordLength, editWordItem, valueCount, valuesItem;
    // `defaultLength` goes both ways: it takes in the room at `value`, here 2, and gives back the
    // full length of the default. A caller that reuses it for another field has to set it again.
    int dataCcsid, displayLength, byteOffset, defaultLength = 2;
    char alias[31], description[51], h1[21], h2[21], h3[21], listInfo[31], editWord[256];
    char defaultFlags, letter, editCode, editFill, nullFlags, keyFlags, direction, separator;
    unsigned char head[16], value[8] = {};
    ListBlock letters(16);
    ASSERT_EQ(DBFieldAtt("REFNAME", &aliasLength, alias, description, h1, h2, h3, &type, &decimals, &length,
                         &keyPosition, &defaultFlags, &letter, &editCode, &editFill, &editWordLength, &editWordItem,
                         editWord, &valueCount, &valuesItem, letters.block(), &defaultLength, head, value, fields.block,
                         listInfo, &dataCcsid, &displayLength, &nullFlags, &keyFlags, &direction, &separator,
                         &byteOffset),
              RECL_OK);
    EXPECT_EQ(aliasLength, 14);
    EXPECT_STREQ(alias, "REFERENCE_NAME");
    EXPECT_STREQ(description, "Reference name");
    EXPECT_STREQ(h1, "Reference");
    EXPECT_STREQ(h2, "name");
    EXPECT_STREQ(h3, "(full)");
    EXPECT_EQ(type, 0);
    EXPECT_EQ(letter, 'A');
    EXPECT_EQ(length, 30);
    EXPECT_EQ(decimals, 0);
    EXPECT_EQ(byteOffset, 7);
    EXPECT_EQ(displayLength, 30);
    EXPECT_EQ(dataCcsid, 37);
    EXPECT_EQ(keyPosition, 0);
    EXPECT_STREQ(listInfo, "A    30    Reference name");
    EXPECT_EQ(editWordLength, 0);
    EXPECT_EQ(valueCount, 0);
    EXPECT_EQ(nullFlags, 0);
    EXPECT_EQ(defaultFlags, 0);
    // The default "NEW" is 3 bytes; the caller's place holds 2 and gets 2.
    EXPECT_EQ(defaultLength, 3);
    // Three bytes are compared, one more than the room given, so that a W written past the
    // caller's place would show. `value` starts out zeroed, which is where the third byte's 0
    // comes from.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(value), 3), std::string("NE\0", 3));
    // The first two bytes of the head are a length with the low byte first: 19 is the 16 bytes of
    // the head plus the 3 of "NEW".
    EXPECT_EQ(head[0] | head[1] << 8, 19);

    // REFSTAT's valid values, REFAMT's packed default and edit code, REFPHONE's edit word.
    ListBlock values(64);
    int count = 0;
    ASSERT_EQ(DBFieldVal("REFSTAT", &count, values.block(), fields.block), RECL_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(values.list(), "AID");
    int amountLength = 16;
    unsigned char amount[16];
    unsigned char amountHead[16];
    ASSERT_EQ(DBFieldDft("REFAMT", &amountLength, amountHead, nullptr, amount, fields.block), RECL_OK);
    ASSERT_EQ(amountLength, 6);
    // Packed decimal holds two digits a byte, and the last half byte is the sign, D for negative.
    // The digits 00000000150 with two decimals are -1.50, the same default the iteration below
    // gives as text.
    EXPECT_EQ(std::vector<unsigned char>(amount, amount + 6), (std::vector<unsigned char>{0, 0, 0, 0, 0x15, 0x0D}));
    // Results the caller does not want are passed as null. Here that is everything but the edit
    // word and its length.
    ASSERT_EQ(DBFieldAtt("REFPHONE", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, &editWordLength, nullptr, editWord, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, fields.block, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr),
              RECL_OK);
    EXPECT_STREQ(editWord, "0(   )&   -    ");  // its blanks are part of it
    EXPECT_EQ(editWordLength, 15);

    // Every field through the iteration: defaults as text, *NULL, the date's separator.
    RirHandle handle;
    ASSERT_EQ(RirOpen(nullptr, "TOOLREF", "HLXDATA", "TOOLREFR", 0, &handle), RECL_OK);
    std::vector<std::string> defaults;
    RirField f;
    char dateSeparator = 0;
    // The loop stops at the first code other than RECL_OK, which could also be a failure. The
    // extra read after it tells the two apart: at the end of the list it has to give
    // RECL_RC_NOTHING_LISTED.
    while (RirRead(&handle, &f) == RECL_OK) {
        // The "-" is this test's own mark for a field without a default. It keeps such a field
        // apart from REFCNT, whose default is null and comes as the text *NULL.
        defaults.push_back(std::string(f.name) + "=" + (f.hasDefault ? f.defaultValue : "-"));
        if (std::string(f.name) == "REFDATE") dateSeparator = f.separator;
    }
    EXPECT_EQ(RirRead(&handle, &f), RECL_RC_NOTHING_LISTED);
    EXPECT_EQ(RirClose(&handle), RECL_OK);
    EXPECT_EQ(defaults, (std::vector<std::string>{"REFID=-", "REFSEQ=-", "REFNAME=NEW", "REFSTAT=A", "REFQTY=0",
                                                  "REFAMT=-1.50", "REFCNT=*NULL", "REFPHONE=-", "REFDATE=2024-01-01",
                                                  "REFTIME=-", "REFSTAMP=-", "REFNOTE=-"}));
    EXPECT_EQ(dateSeparator, '-');

    // The key fields in key order, the second descending.
    EXPECT_EQ(fieldNames("TOOLREF", "HLXDATA", "TOOLREFR", RECL_KEY_FIELDS),
              (std::vector<std::string>{"REFID", "REFSEQ"}));
}

// The by-reference (V) and Rir forms give what their plain forms give, on
// TOOLREF (values from the fixture, as in the test above) and CUSTF.
TEST_F(ReclHost, TheForwardingFormsOfTheListsAndReaders) {
    startAndSelect();
    const int flags = 0;
    ListBlock formats(400);
    ASSERT_EQ(VRecList(kTcpHost, "TOOLREF", "HLXDATA", formats.block(), &flags), RECL_OK);
    EXPECT_EQ(formats.list(), "TOOLREFR  0001200147Reference record" + std::string(34, ' '));
    ListBlock lines(4000);
    FieldList fields;
    ASSERT_EQ(VFieldList(kTcpHost, "TOOLREF", "HLXDATA", "TOOLREFR", lines.block(), &fields.block, &flags), RECL_OK);
    EXPECT_EQ(lines.block()->entryCount, 12);
    // Lines are 60 characters with the name in the first 30, so the third field, REFNAME, starts
    // at 2 * 60 = 120.
    EXPECT_EQ(lines.list().substr(120, 30), "REFNAME" + std::string(23, ' '));

    char file[11], library[11], format[11], attribute[11], text[51];
    int recordLength = 0, fieldCount = 0, keyCount = 0, textCcsid = 0;
    ASSERT_EQ(RirReadFileInfo(fields.block, file, library, format, attribute, text, &recordLength, &fieldCount,
                              &keyCount, &textCcsid),
              RECL_OK);
    EXPECT_STREQ(file, "TOOLREF");
    EXPECT_STREQ(library, "HLXDATA");
    EXPECT_STREQ(attribute, "PF");
    EXPECT_EQ(textCcsid, 37);
    ASSERT_EQ(RirReadRecordInfo(fields.block, format, text, &recordLength, &fieldCount, &keyCount), RECL_OK);
    EXPECT_STREQ(format, "TOOLREFR");
    EXPECT_STREQ(text, "Reference record");
    EXPECT_EQ(recordLength, 147);
    EXPECT_EQ(fieldCount, 12);
    EXPECT_EQ(keyCount, 2);

    // REFNAME's default "NEW" (3 bytes) into places of 8 and of 2.
    using DefaultReader = int (*)(const char*, int*, unsigned char*, const unsigned char**, unsigned char*,
                                  const HapiListBlock*);
    // RirReadDft is in the table twice, with room for the whole default and with room for 2 of its
    // 3 bytes. The length comes back as 3 in both cases, and `at` leads to the whole "NEW" even
    // where the copy was cut to "NE".
    const struct {
        const char* name;
        DefaultReader read;
        int room;
        std::string value;
    } defaults[] = {{"VFieldDft", VFieldDft, 8, "NEW"}, {"RirReadDft", RirReadDft, 8, "NEW"},
                    {"RirReadDft", RirReadDft, 2, "NE"}};
    for (const auto& d : defaults) {
        int length = d.room;
        // The zeroed `value` lets the copy be read as a C string below: at most 3 of the 8 bytes
        // are filled, so a zero byte follows them.
        unsigned char head[16], value[8] = {};
        const unsigned char* at = nullptr;
        ASSERT_EQ(d.read("REFNAME", &length, head, &at, value, fields.block), RECL_OK) << d.name;
        EXPECT_EQ(length, 3) << d.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(value)), d.value) << d.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), 3), "NEW") << d.name;
    }
    // `keyPosition` starts at -1 because the expected answer is 0: a call that stored nothing
    // would otherwise pass for a field that is no key.
    int aliasLength = 0, length = 0, keyPosition = -1;
    char alias[31];
    ASSERT_EQ(VFieldAttr("REFNAME", &aliasLength, alias, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &length,
                         &keyPosition, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, fields.block, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
              RECL_OK);
    EXPECT_EQ(aliasLength, 14);
    EXPECT_STREQ(alias, "REFERENCE_NAME");
    EXPECT_EQ(length, 30);
    EXPECT_EQ(keyPosition, 0);
    EXPECT_EQ(VFieldAttr("NOSUCH", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, fields.block, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
              RECL_RC_NOT_FOUND);
    // A flags place that is NULL counts as 0.
    ListBlock again(400);
    EXPECT_EQ(VRecList(nullptr, "CUSTF", "HLXDATA", again.block(), nullptr), RECL_OK);
    EXPECT_EQ(again.list().substr(0, 10), "CUSTR     ");
}

TEST_F(ReclHost, TheCExamplePrintsFormatsOneFieldAndTheKeys) {
    startAndSelect();
    const auto run = runProgram({buildProgram("recl_fields_example"), kTcpHost},
                                {"HLX_USER=HLXDEMO", "HLX_PASSWORD=DEMOPASS", "CODECACHEDIR=" + cacheRoot});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The fragments are looked for one by one, so their order in the output is not checked. The
    // line breaks inside a fragment do pin the lines that must follow each other directly.
    for (const char* line : {"== Record formats of HLXDATA/TOOLREF (1)\n  TOOLREFR   12 fields, 147 bytes: Reference record",
                             "== Field REFNAME of TOOLREFR\n  type 0 (A), length 30, decimals 0, offset 7, bytes 30",
                             "  text 'Reference name'\n  alias 'REFERENCE_NAME'\n  headings 'Reference' 'name' '(full)'",
                             "  default 'NEW'",
                             "== Key fields of TOOLREFR (2)\n  1 REFID ascending\n  2 REFSEQ descending\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

TEST_F(ReclHost, TheCacheAnswersAgainWithoutTheHostAndRefreshAsksAgain) {
    startAndSelect();
    EXPECT_EQ(fieldNames("CUSTF", "HLXDATA", "CUSTR", RECL_USE_CACHE).size(), 5u);
    // Taken after the first listing, which had to ask the host and filled the cache. The later
    // counts are this number plus the calls the test expects: 1 after the refresh, 2 after the
    // damaged file and 3 after the first record format list.
    const int calls = fileCalls();
    EXPECT_EQ(fieldNames("CUSTF", "HLXDATA", "CUSTR", RECL_USE_CACHE).size(), 5u);
    EXPECT_EQ(fileCalls(), calls);
    char path[HAPI_CACHE_PATH_MAX];
    ASSERT_EQ(BuildCacheDirName(path, kTcpHost, "HLXDATA", "CUSTF", "CUSTR", nullptr, "FLDLIST.SRV"), HAPI_OK);
    ASSERT_TRUE(std::filesystem::exists(path));
    const auto written = std::filesystem::last_write_time(path);
    FieldList only;
    // RECL_CACHE_EXISTS succeeds here because the file checked above is there, and the host is not
    // asked.
    EXPECT_EQ(DBFieldListI("CUSTF", "HLXDATA", "CUSTR", nullptr, &only.block, nullptr, nullptr, nullptr, RECL_CACHE_EXISTS,
                           nullptr),
              RECL_OK);
    EXPECT_EQ(fileCalls(), calls);
    EXPECT_EQ(fieldNames("CUSTF", "HLXDATA", "CUSTR", RECL_REFRESH).size(), 5u);
    EXPECT_EQ(fileCalls(), calls + 1);
    // At least as late, not later: two writes close together can carry the same time where the
    // file system's clock is coarse.
    EXPECT_GE(std::filesystem::last_write_time(path), written);

    // A cache file whose list offset points past its reply counts as missing.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // The stream was opened for both in and out, which keeps the rest of the file, where out alone
    // would have emptied it. Four bytes are overwritten in place: 7F 00 00 00, read high byte
    // first, is 2130706432. The close has to come before the next listing so that the bytes are in
    // the file by then.
    file.seekp(32 + 124);
    const char past[4] = {0x7F, 0, 0, 0};
    file.write(past, 4);
    file.close();
    EXPECT_EQ(fieldNames("CUSTF", "HLXDATA", "CUSTR", RECL_USE_CACHE).size(), 5u);
    EXPECT_EQ(fileCalls(), calls + 2);
    // The record format list has a cache of its own.
    recordFormats("CUSTF", "HLXDATA", RECL_USE_CACHE);
    recordFormats("CUSTF", "HLXDATA", RECL_USE_CACHE);
    EXPECT_EQ(fileCalls(), calls + 3);
    // A name that would leave the cache root is refused, nothing asked.
    int code = 0;
    // The library is the part that tries to climb out here. The call count after it shows that the
    // name is refused before the host is reached.
    fieldNames("CUSTF", "..", "CUSTR", RECL_USE_CACHE, &code);
    EXPECT_EQ(code, HAPI_RC_BAD_NAME);
    EXPECT_EQ(fileCalls(), calls + 3);
}

TEST_F(ReclHost, ACopyInQtempTheWideFileThroughTheUserSpaceAndASizeOfZero) {
    startAndSelect({"--zero-object-size", "TOOLREF"});
    FieldList archive;
    ASSERT_EQ(DBFieldListI("ARCHIVEF", "HLXDATA", "ARCHIVER", nullptr, &archive.block, nullptr, nullptr, nullptr, 0, nullptr),
              RECL_OK);
    char library[11];
    // Just the library is asked for: the file was named in HLXDATA, and the block has to say where
    // the description was really taken from.
    ASSERT_EQ(DBFileInfo(archive.block, nullptr, library, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              RECL_OK);
    EXPECT_STREQ(library, "QTEMP");
    EXPECT_EQ(archive.block->entryCount, 2);
    EXPECT_EQ(hostLogCount("CRTDUPOBJ OBJ(ARCHIVEF) FROMLIB(HLXDATA)"), 1);
    // Asked again in the same job: the copy is there already.
    EXPECT_EQ(fieldNames("ARCHIVEF", "HLXDATA", "ARCHIVER", 0), (std::vector<std::string>{"ARCNO", "ARCYEAR"}));

    const std::vector<std::string> wide = fieldNames("WIDEF", "HLXDATA", "WIDER", 0);
    // An ASSERT, because front() and back() on an empty vector are undefined.
    ASSERT_EQ(wide.size(), 120u);
    EXPECT_EQ(wide.front(), "COL001");
    EXPECT_EQ(wide.back(), "COL120");

    // Starts at -1 so that the expected 0 is seen to be stored. A size of 0 with RECL_OK must not
    // be taken for an empty file: the field list after it still has its 12 fields. CUSTF keeps its
    // real size because the option names TOOLREF alone.
    int32_t size = -1;
    EXPECT_EQ(GetObjectSize("TOOLREF", "HLXDATA", &size), RECL_OK);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(fieldNames("TOOLREF", "HLXDATA", "TOOLREFR", 0).size(), 12u);
    EXPECT_EQ(GetObjectSize("CUSTF", "HLXDATA", &size), RECL_OK);
    EXPECT_EQ(size, 73728);
}

TEST_F(ReclHost, TheDisplayFileRecordListPairsSubfilesWithTheirControlRecords) {
    startAndSelect();
    ListBlock block(200);
    ASSERT_EQ(DSPFRecordList("TOOLDSPF", "HLXDEMO", block.block()), RECL_OK);
    std::vector<std::string> entries;
    // An entry is 11 characters, a name of 10 and a type letter.
    for (int i = 0; i < block.block()->entryCount; ++i) entries.push_back(block.list().substr(static_cast<std::size_t>(i) * 11, 11));
    EXPECT_EQ(entries, (std::vector<std::string>{"CUSTWIN   W", "CUSTSFL   X", "CUSTCTL   C", "PICKSFL   Q",
                                                 "PICKCTL   C", "MAINBAR   B", "FILEPD    P", "EDITPD    P"}));
    // A block with room for three entries counts the three it holds.
    ListBlock small(40);
    ASSERT_EQ(DSPFRecordList("TOOLDSPF", "HLXDEMO", small.block()), RECL_OK);
    EXPECT_EQ(small.block()->entryCount, 3);
    EXPECT_EQ(small.block()->bytesCopied, 33);
    EXPECT_EQ(small.block()->listLength, 88);
    char* list = nullptr;
    EXPECT_EQ(FVDCLIST("TOOLDSPF", "NOLIB", &list), RECL_RC_NO_LIBRARY);
    EXPECT_EQ(FVDCLIST("TOOLDSPF", "HLXDEMO", &list), RECL_OK);
    // A std::string cannot be built from a null pointer, so a call that gave no list becomes an
    // empty text and a failed comparison instead of a crash.
    EXPECT_EQ(std::string(list ? list : "").substr(0, 22), "CUSTWIN   WCUSTSFL   X");
    HapiFreeNameList(&list);
}

// The names of a list text: 10-character entries, or the first 30 of each
// 60-character list line, trimmed.
std::vector<std::string> textNames(const char* text, std::size_t entry, std::size_t name) {
    std::vector<std::string> names;
    const std::string all = text ? text : "";
    // The condition asks for a whole entry, so a shorter rest at the end is left out. A null text
    // counts as empty and gives no names.
    for (std::size_t at = 0; at + entry <= all.size(); at += entry) {
        std::string n = all.substr(at, name);
        names.push_back(n.erase(n.find_last_not_of(' ') + 1));
    }
    return names;
}

// The lists of DBRecordListI and DBFieldListI as text lists, the run's
// descriptor and message area left for the caller, and a field reply the
// caller asked QVDEFILE for itself made workstation form.
TEST_F(ReclHost, TextListsTheRunsDescriptorAndAReplyTranslatedByTheCaller) {
    startAndSelect();
    ListBlock formats(400);
    int work = 0;
    ASSERT_EQ(DBRecordListI("CUSTF", "HLXDATA", "ANYNAME", "*LCL", "0", "*INT", &work, formats.block(), 0), RECL_OK);
    // One text place serves GetRecordList, GetFieldList and, at the end, FilterListType. The
    // expected values show that each success replaces what was there, so one free after the last
    // call is enough.
    char* text = nullptr;
    ASSERT_EQ(GetRecordList(&text, formats.block()), RECL_OK);
    EXPECT_EQ(std::string(text), "CUSTR     ");
    // Two parameters: the request block (356, in and out), the data block (out).
    EXPECT_EQ(lclParm_size, 16);
    EXPECT_EQ(lclParm[1], 2);
    EXPECT_EQ(lclParm[3], 356);
    EXPECT_EQ(lclParm[4], 3);
    EXPECT_EQ(lclParm[5], 356);
    EXPECT_EQ(lclParm[7], 2);
    EXPECT_EQ(lclParm[0], 356 + lclParm[6]);
    std::uint16_t words[3];
    std::memcpy(words, ServerMsg, sizeof words);
    EXPECT_EQ(words[0], 512);  // its size, and no message
    EXPECT_EQ(words[2], 0);

    FieldList fields;
    ASSERT_EQ(DBFieldListI("CUSTF", "HLXDATA", "CUSTR", &work, &fields.block, nullptr, nullptr, nullptr, 0, nullptr),
              RECL_OK);
    ASSERT_EQ(GetFieldList(&text, fields.block), RECL_OK);
    const std::vector<std::string> custr = {"CUSNO", "CUSNAME", "CUSCITY", "CUSBAL", "CUSEMAIL"};
    EXPECT_EQ(textNames(text, 60, 30), custr);
    // Zeroed except for its size, this block holds no field list, so it has to be refused before
    // the text is touched.
    HapiListBlock notAList{};
    notAList.size = sizeof notAList;
    EXPECT_EQ(GetFieldList(&text, &notAList), RECL_RC_BAD_REPLY);
    EXPECT_EQ(textNames(text, 60, 30), custr);  // kept on a failure

    // A field and a key field reply in host form, asked for here.
    const struct {
        int type;
        bool keys;
        std::vector<std::string> names;
    } replies[] = {{4, false, custr}, {25, true, {"CUSNO"}}};
    for (const auto& r : replies) {
        std::vector<unsigned char> area(356 + 28316, 0);
        ASSERT_EQ(SetRmtParms(area.data(), r.type, 28316, 0, "CUSTR", "HLXDATA", "CUSTF", nullptr, nullptr, 0, nullptr,
                              37),
                  RECL_OK);
        // The same layout as the descriptor checked above, with the numbers filled in: 356 bytes
        // of request at offset 0 and 28316 of reply at offset 356 make 28672 in all, which still
        // fits a 2-byte word.
        U2 descriptor[8] = {static_cast<U2>(area.size()), 2, 0, 356, 3, 356, 28316, 2};
        ASSERT_EQ(WVCC_Run_Server_Pgm("*LIBL/QVDEFILE", kTcpHost, descriptor, area.data(), nullptr), 0);
        unsigned char* reply = area.data() + 356;
        // The translation changes the reply in place, so the host form is kept here, both to show
        // that a refused call changed nothing and to put the reply back for a second run.
        const std::vector<unsigned char> hostForm(reply, reply + 28316);
        const int count = static_cast<int>(r.names.size());
        auto translate = r.keys ? XLATEFieldKeyList : XLATEFieldList;
        char* lines = nullptr;
        // A count one higher than the reply holds is refused before anything is translated, and
        // `lines` stays null.
        EXPECT_EQ(translate(&lines, reply, count + 1, 37), RECL_RC_BAD_REPLY);
        EXPECT_EQ(std::vector<unsigned char>(reply, reply + 28316), hostForm);  // nothing changed
        EXPECT_EQ(lines, nullptr);
        ASSERT_EQ(translate(&lines, reply, count, 37), RECL_OK);
        EXPECT_EQ(textNames(lines, 60, 30), r.names);
        // The list lines are appended to a text there already.
        std::memcpy(reply, hostForm.data(), hostForm.size());
        ASSERT_EQ(translate(&lines, reply, count, 37), RECL_OK);
        EXPECT_EQ(textNames(lines, 60, 30).size(), 2 * r.names.size());
        HapiFreeNameList(&lines);
    }

    // A display file record list at hand: subfiles marked by the record
    // after them, entries without a name dropped.
    const std::string entries = std::string("SFL1      S") + "WIN1      W" + "*CONST    R" + "          R" +
                                "SFL2      S" + "PD        P" + "REC       R";
    ListBlock records(200);
    std::memcpy(HAPI_LIST_TEXT(records.block()), entries.data(), entries.size());
    // The text is copied without a terminator, so its end is known from the length alone: 7
    // entries of 11 are 77 bytes.
    records.block()->bytesCopied = static_cast<std::int32_t>(entries.size());
    records.block()->entryLength = 11;
    ASSERT_EQ(FilterListType(&text, records.block()), RECL_OK);
    // SFL1 comes before a W record and becomes X, SFL2 before a P record and becomes Q, and the
    // record after each of them becomes C. REC follows no subfile and keeps its R. *CONST and the
    // blank name are gone.
    EXPECT_EQ(std::string(text), std::string("SFL1      X") + "WIN1      C" + "SFL2      Q" + "PD        C" +
                                     "REC       R");
    HapiFreeNameList(&text);
}

// Both lists run in the same job, so the library list is repaired for the first and found in order
// for the second: one call of QLICHGLL for two requests.
TEST_F(ReclHost, BelowRelease51TheProductLibraryIsAddedOnce) {
    startAndSelect({"--release", "V4R5M0"});
    EXPECT_EQ(recordFormats("TOOLREF", "HLXDATA").size(), 1u);
    EXPECT_EQ(recordFormats("CUSTF", "HLXDATA").size(), 1u);
    EXPECT_EQ(programCalls("QLICHGLL"), 1);
}

TEST_F(ReclHost, StatusesAndRepliesThatDoNotHoldTogether) {
    // A status option reads program, request type and status, with a format name where it is meant
    // for one format. An offset option reads program, request type and the place in the reply that
    // is spoilt.
    startAndSelect({"--tool-status", "QVDEFILE:1:7", "--tool-status", "QVDEFILE:4:8:CUSTR", "--tool-status",
                    "QVDEFILE:4:9:ORDERR", "--tool-status", "QVDEDSPF:1:6", "--tool-bad-offset",
                    "QVDEFILE:25:124", "--tool-bad-offset", "QVDEFILE:4:116"});
    int code = 0;
    // A second 7 with records, and a second 6, are still too small.
    recordFormats("TOOLREF", "HLXDATA", 0, &code);
    EXPECT_EQ(code, RECL_RC_STILL_TOO_SMALL);
    const int calls = fileCalls();
    // Status 7 is answered by one more request, and when that gives 7 again the list is given up:
    // two calls, no endless loop.
    EXPECT_EQ(calls, 2);
    ListBlock block(200);
    EXPECT_EQ(DSPFRecordList("TOOLDSPF", "HLXDEMO", block.block()), RECL_RC_STILL_TOO_SMALL);
    fieldNames("CUSTF", "HLXDATA", "CUSTR", 0, &code);
    EXPECT_EQ(code, RECL_RC_NOTHING_LISTED);
    fieldNames("ORDERF", "HLXDATA", "ORDERR", 0, &code);
    EXPECT_EQ(code, RECL_RC_FILE_NOT_AUTHORIZED);
    // Offsets one byte past the block: a return code, nothing read.
    fieldNames("TOOLREF", "HLXDATA", "TOOLREFR", RECL_KEY_FIELDS, &code);
    EXPECT_EQ(code, RECL_RC_BAD_REPLY);
    fieldNames("TOOLREF", "HLXDATA", "TOOLREFR", 0, &code);
    EXPECT_EQ(code, RECL_RC_BAD_REPLY);
}

TEST_F(ReclHost, WhatTheHostDoesNotFind) {
    startAndSelect();
    // Every row names one thing that is wrong, with the parts before it valid, so the code
    // returned tells which part the host missed. TOOLDSPF does exist, but it is a display file and
    // so of the wrong kind for a field list.
    struct Case {
        const char* file;
        const char* library;
        const char* format;
        int code;
    };
    const Case cases[] = {
        {"NOSUCH", "HLXDATA", "", RECL_RC_NO_FILE},
        {"CUSTF", "NOLIB", "", RECL_RC_NO_LIBRARY},
        {"TOOLDSPF", "HLXDEMO", "", RECL_RC_WRONG_KIND},
        {"TOOLREF", "HLXDATA", "NOSUCH", RECL_RC_NO_FORMAT},
    };
    for (const Case& c : cases) {
        int code = 0;
        fieldNames(c.file, c.library, c.format, 0, &code);
        EXPECT_EQ(code, c.code) << c.file << " " << c.library;
    }
    // A field list opened by an open text, the object listed first.
    HapiListBlock* opened = nullptr;
    int fieldCount = 0;
    ASSERT_EQ(RirOpenList("FILE(HLXDATA/TOOLREF) RCDNAME(TOOLREFR) FLDTYPE(*KEY) FLDNAME(REFSEQ) OBJATTR(PF)", &opened,
                          RECL_OPEN_READ_SHARED, &fieldCount),
              RECL_OK);
    // FLDNAME does not narrow the list: both key fields chosen by FLDTYPE(*KEY) are counted
    // although REFSEQ alone is named. The named field has to exist, though, as the NOSUCH case
    // below shows.
    EXPECT_EQ(fieldCount, 2);
    DBFreeFieldList(&opened);
    EXPECT_GE(programCalls("QVDEOBJL"), 1);
    EXPECT_EQ(RirOpenList("FILE(HLXDATA/TOOLREF) FLDNAME(NOSUCH)", &opened, RECL_OPEN_READ, nullptr),
              RECL_RC_NOT_FOUND);
    EXPECT_EQ(RirOpenList("FILE(HLXDATA/NOSUCH)", &opened, RECL_OPEN_READ, nullptr), RECL_RC_NOT_FOUND);
    EXPECT_EQ(RirOpenList("FILE(../TOOLREF)", &opened, RECL_OPEN_READ, nullptr), HAPI_RC_BAD_NAME);
    EXPECT_EQ(RirOpenList("FILE(HLXDATA/TOOLREF)", &opened, 99, nullptr), RECL_RC_FAILED);
    // The place was freed above and then passed to four refused calls. Null here means that none
    // of them left a list behind for the caller to free.
    EXPECT_EQ(opened, nullptr);

    // The special characters through the cached host CCSID.
    char text[] = "\x5B\x7B\x7C";  // "$#@" in CCSID 37
    ASSERT_EQ(RirSpecialCharsXlate(text, RECL_USE_CACHE), RECL_OK);
    EXPECT_STREQ(text, "$#@");
    ASSERT_EQ(RirSpecialCharsXlate(text, RECL_USE_CACHE | RECL_TO_HOST), RECL_OK);
    EXPECT_STREQ(text, "\x5B\x7B\x7C");
    char path[HAPI_CACHE_PATH_MAX];
    // With no library, file or format the path belongs to the host as a whole. The file holds the
    // bare digits, with no line end after them.
    ASSERT_EQ(BuildCacheDirName(path, kTcpHost, nullptr, nullptr, nullptr, nullptr, "CCSID.SRV"), HAPI_OK);
    std::ifstream in(path);
    std::string cached((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(cached, "37");
}

}  // namespace
}  // namespace hlx::test
