// Record formats retrieved through outfiles, as other clients of the host do
// it on the record connection: DSPFFD and DSPFD TYPE(*ACCPTH) into QTEMP,
// then the outfile read back over DDM (read-only, sequential-only, blocking
// factor 100, the format named in parameter 9). Expected bytes come from the
// host's layouts of QWHDRFFD and QWHFDACP (offsets written out below) and
// from the demo fixture's files, worked out by hand: texts in CCSID 37 from
// the test's own table, zoned numbers as EBCDIC digits, packed ones as hex.
#include <gtest/gtest.h>

#include "ddm_requests.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

using namespace ddm;

constexpr int kDdmPort = 446;
// Agrees with the last field in the table below: WHFLDG starts at 586 and is 5 bytes long, 586 + 5
// = 591.
constexpr std::size_t kFieldRecordLength = 591;   // QWHDRFFD as the host lays it out
constexpr std::size_t kAccessPathLength = 119;    // QWHFDACP

// One connection and so one job with its own QTEMP; outfiles made through run() can be read back
// only through the same Session when they are in QTEMP.
struct Session {
    std::unique_ptr<DdmClient> client;
    explicit Session(SimProcess& sim) : client(signedOnSession(sim.port(kDdmPort), "HLXDEMO", "DEMOPASS")) {}
    std::vector<std::string> run(const std::string& text) {
        auto reply = client->exchange(commandRequest(client->next(), text));
        EXPECT_TRUE(reply.has_value()) << text;
        // A lost reply gives a list that equals no expected one, so the caller's comparison fails
        // too and shows the reason.
        return reply ? hostMessageIds(*reply) : std::vector<std::string>{"no reply"};
    }
    // Reads an outfile from QTEMP to its end, naming the record format so that the host checks it
    // at the open. The access path byte is set apart from the other options; the access path test
    // passes 0x00 to ask for keyed access.
    WholeFile read(const std::string& file, const std::string& format, std::uint8_t accessPath = 0x80) {
        FileControlBlock fcb = FileControlBlock(file).inLibrary("QTEMP").withFormat(format).blocked(100);
        fcb.accessPath = accessPath;
        // Each read declares its file under a new name, OUT1, OUT2 and so on, so that repeated
        // reads on one connection do not share a declared name.
        return readWholeFile(*client, "OUT" + std::to_string(++reads), fcb);
    }
    int reads = 0;
};

// A new outfile answers with two messages, creation and added records. One that exists already
// answers only with the second, so the two lists tell the cases apart.
const std::vector<std::string> kCreated = {"CPF9861", "CPF3030"};
const std::vector<std::string> kAdded = {"CPF3030"};

// A range past the end of the record fails the test and gives no bytes, so a record that is too
// short shows up as a mismatch instead of a read outside it.
Bytes slice(const Bytes& record, std::size_t offset, std::size_t length) {
    EXPECT_LE(offset + length, record.size());
    if (offset + length > record.size()) return {};
    return Bytes(record.begin() + static_cast<std::ptrdiff_t>(offset),
                 record.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// One field of an outfile record: where it is and the bytes it must hold.
struct Expected {
    std::size_t offset;
    Bytes bytes;
    const char* field;
};
// The value is padded with blanks to the full width, so a comparison also covers the rest of the
// field. An empty value expects the whole field blank.
Expected text(std::size_t offset, std::size_t width, const std::string& value, const char* field) {
    return {offset, cp37(value, width), field};
}
// A zoned number without sign is its digits in EBCDIC.
Expected zoned(std::size_t offset, const std::string& digits, const char* field) { return {offset, cp37(digits), field}; }

// The length to compare comes from the expected bytes, so one entry can span several neighbouring
// fields. Mismatches do not stop the loop: one run reports each wrong field by name.
void expectFields(const Bytes& record, const std::vector<Expected>& fields, const std::string& where) {
    for (const auto& f : fields) EXPECT_EQ(slice(record, f.offset, f.bytes.size()), f.bytes) << where << " " << f.field;
}

// Each byte needs zone F and a digit up to 9; only the last may have C or D as a sign instead. F1
// F2 D3 passes, D1 F2 F3 does not. No bytes at all is invalid, which also catches the empty result
// of slice().
bool validZoned(const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int zone = bytes[i] >> 4, digit = bytes[i] & 0x0F;
        bool sign = i + 1 == bytes.size() && (zone == 0xC || zone == 0xD);
        if (digit > 9 || (zone != 0xF && !sign)) return false;
    }
    return !bytes.empty();
}

// Two digits a byte, except that the low half of the last byte is the sign, A to F. 00 03 7F
// passes as 37; 00 03 77 fails because it ends in a digit. As above, no bytes is invalid.
bool validPacked(const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bool last = i + 1 == bytes.size();
        if ((bytes[i] >> 4) > 9 || (!last && (bytes[i] & 0x0F) > 9) || (last && (bytes[i] & 0x0F) < 0xA)) return false;
    }
    return !bytes.empty();
}

// Every numeric field of the layouts, read by the client or not.
struct NumericField {
    std::size_t offset, length;
    bool packed;
    const char* field;
};
const NumericField kFieldRecordNumbers[] = {
    {28, 5, false, "WHCNT"},    {119, 5, false, "WHFLDN"},  {124, 5, false, "WHRLEN"}, {149, 5, false, "WHFOBO"},
    {154, 5, false, "WHFIBO"},  {159, 5, false, "WHFLDB"},  {164, 2, false, "WHFLDO"}, {166, 2, false, "WHFLDP"},
    {218, 3, false, "WHRCDE"},  {357, 4, false, "WHVCNE"},  {361, 5, false, "WHNFLD"}, {366, 2, false, "WHNIND"},
    {400, 2, false, "WHJREF"},  {402, 2, false, "WHDFTL"},  {446, 3, false, "WHCSWD"}, {449, 3, false, "WHCSHI"},
    {462, 3, false, "WHBCHI"},  {466, 5, false, "WHMAPS"},  {471, 5, false, "WHMAPL"}, {488, 3, true, "WHPNTS"},
    {491, 3, true, "WHCCSID"},  {500, 3, true, "WHALLC"},   {584, 2, true, "WHTXRT"},  {586, 5, false, "WHFLDG"},
};
const NumericField kAccessPathNumbers[] = {
    {55, 2, true, "APASP"}, {66, 2, true, "APNSCO"}, {98, 2, true, "APNKYF"}, {114, 2, true, "APKEYN"},
};

// The array size is deduced, so both tables can be passed without a count that would have to be
// kept in step.
template <std::size_t N>
void expectValidNumbers(const Bytes& record, const NumericField (&fields)[N], const std::string& where) {
    for (const auto& f : fields) {
        // Checks that the field holds a well-formed number, not which one. This covers numeric
        // fields whose values no test compares, since a client that converts the whole record
        // would fail on blanks in them.
        Bytes bytes = slice(record, f.offset, f.length);
        EXPECT_TRUE(f.packed ? validPacked(bytes) : validZoned(bytes)) << where << " " << f.field;
    }
}

// What a QWHDRFFD record says about one field.
struct FieldRecord {
    std::string name;
    std::string position;  // WHFOBO and WHFIBO: 1-based
    std::string bytes, digits, decimals;
    std::string text, heading1, heading2, heading3;
    char type;
    Bytes ccsid;           // packed 5,0
    std::string nullable;
    std::string defaultText = "";
    std::string defaultLength = "00";
    std::string alias = "";
    std::string format = "", separator = "";
};

// Packed, the last half byte being the sign: 00037 and a sign F. Numeric fields carry 00000
// instead, as they have no CCSID.
const Bytes kCcsid37 = {0x00, 0x03, 0x7F};
const Bytes kNoCcsid = {0x00, 0x00, 0x0F};

// Compares what differs from field to field and then checks every number in the record for form.
// Name and position are each expected twice, in the external and the internal column; values
// shared by a whole file are left to the tests.
void expectFieldRecord(const Bytes& record, const FieldRecord& f) {
    expectFields(record, {
        text(139, 10, f.name, "WHFLDE"), text(129, 10, f.name, "WHFLDI"),
        zoned(149, f.position, "WHFOBO"), zoned(154, f.position, "WHFIBO"),
        zoned(159, f.bytes, "WHFLDB"), zoned(164, f.digits, "WHFLDO"), zoned(166, f.decimals, "WHFLDP"),
        text(168, 50, f.text, "WHFTXT"), text(261, 20, f.heading1, "WHCHD1"), text(281, 20, f.heading2, "WHCHD2"),
        text(301, 20, f.heading3, "WHCHD3"), text(321, 1, std::string(1, f.type), "WHFLDT"),
        text(370, 30, f.alias, "WHALIS"), zoned(402, f.defaultLength, "WHDFTL"), text(404, 30, f.defaultText, "WHDFT"),
        {491, f.ccsid, "WHCCSID"}, text(499, 1, "N", "WHVARL"), {500, {0x00, 0x00, 0x0F}, "WHALLC"},
        text(503, 1, f.nullable, "WHNULL"),
    }, f.name);
    // An empty format means that nothing was stated, not that blanks are expected. A test that
    // wants blanks there compares offset 494 itself, as the customer file's does.
    if (!f.format.empty())
        expectFields(record, {text(494, 4, f.format, "WHFMT"), text(498, 1, f.separator, "WHSEP")}, f.name);
    expectValidNumbers(record, kFieldRecordNumbers, f.name);
}

// Takes the simplest file and checks nearly the full record, including the columns that must be
// zero or blank.
TEST(DdmOutfilesTest, TheCustomerFileFieldByField) {
    SimProcess sim;
    Session s(sim);
    EXPECT_EQ(s.run("DSPFFD FILE(*LIBL/CUSTF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF1)"), kCreated);
    WholeFile out = s.read("HLXFF1", "QWHDRFFD");
    ASSERT_TRUE(out.opened) << ::testing::PrintToString(out.refusal);
    EXPECT_EQ(fromEbcdic(out.openFeedback, 11, 10), "QTEMP     ");
    EXPECT_EQ(get16(out.openFeedback, 31), kFieldRecordLength);
    // Each position is the one before plus its length: 1 + 6 = 7, 7 + 30 = 37, 37 + 20 = 57, 57 +
    // 5 = 62, and 62 + 40 - 1 gives the record length 101. CUSBAL has 9 digits but takes 5 bytes,
    // being packed.
    const FieldRecord fields[] = {
        {"CUSNO", "00001", "00006", "06", "00", "Customer number", "Cust No", "", "", 'S', kNoCcsid, "N"},
        {"CUSNAME", "00007", "00030", "00", "00", "Customer name", "Name", "", "", 'A', kCcsid37, "N"},
        {"CUSCITY", "00037", "00020", "00", "00", "City", "City", "", "", 'A', kCcsid37, "N"},
        {"CUSBAL", "00057", "00005", "09", "02", "Balance due", "Balance", "", "", 'P', kNoCcsid, "N"},
        {"CUSEMAIL", "00062", "00040", "00", "00", "E-mail address", "E-mail", "", "", 'A', kCcsid37, "Y"},
    };
    // Must hold before the loop below, which indexes the records by field number.
    ASSERT_EQ(out.records.size(), std::size(fields));
    EXPECT_EQ(get32(out.openFeedback, 43), std::size(fields));  // the open's record count: one per field
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const Bytes& record = out.records[i];
        expectFieldRecord(record, fields[i]);
        // Values that are the same in all five records. Some entries span two columns at once: 5
        // blanks for WHFMT and WHSEP (4 + 1), 10 zeros for WHMAPS and WHMAPL (5 + 5).
        expectFields(record, {
            text(0, 10, "CUSTF", "WHFILE"), text(10, 10, "HLXDATA", "WHLIB"), text(27, 1, "P", "WHFTYP"),
            zoned(28, "00001", "WHCNT"), text(46, 10, "CUSTR", "WHNAME"), text(69, 50, "Customers", "WHTEXT"),
            zoned(119, "00005", "WHFLDN"), zoned(124, "00101", "WHRLEN"), zoned(361, "00005", "WHNFLD"),
            text(221, 40, "", "WHRFIL to WHRFLD"), text(494, 5, "", "WHFMT and WHSEP"),
            // Nothing to say: zero.
            zoned(218, "000", "WHRCDE"), zoned(357, "0000", "WHVCNE"), zoned(366, "00", "WHNIND"),
            zoned(400, "00", "WHJREF"), zoned(446, "000000", "WHCSWD WHCSHI"), zoned(462, "000", "WHBCHI"),
            zoned(466, "0000000000", "WHMAPS WHMAPL"), {488, {0x00, 0x00, 0x0F}, "WHPNTS"},
            {584, {0x00, 0x0F}, "WHTXRT"}, zoned(586, "00000", "WHFLDG"),
        }, fields[i].name);
        // The value changes with each run, so only its form is checked: 13 zoned digits.
        EXPECT_TRUE(validZoned(slice(record, 33, 13))) << "WHDTTM holds the date and time of the retrieval";
    }

    // Described again into the same outfile: its records are replaced.
    EXPECT_EQ(s.run("DSPFFD FILE(HLXDATA/CUSTF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF1)"), kAdded);
    EXPECT_EQ(s.read("HLXFF1", "QWHDRFFD").records.size(), 5u);
}

// Covers what the customer file lacks: binary, date, time and timestamp fields, headings in three
// parts, an alias and defaults.
TEST(DdmOutfilesTest, EveryTypeHeadingsAliasesAndDefaultsOfTheRichFile) {
    SimProcess sim;
    Session s(sim);
    EXPECT_EQ(s.run("DSPFFD FILE(HLXDATA/TOOLREF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF1)"), kCreated);
    WholeFile out = s.read("HLXFF1", "QWHDRFFD");
    // The default is kept as written, quotes included, and its length counts them: 'NEW' is 5
    // characters, so WHDFTL is 05.
    FieldRecord refname{"REFNAME", "00008", "00030", "00", "00", "Reference name", "Reference", "name", "(full)", 'A',
                        kCcsid37, "N", "'NEW'", "05", "REFERENCE_NAME"};
    // Dates and times are the entries that also state a format and a separator; the empty string
    // before them is the alias, needed to reach those members by position. The quoted default is
    // 10 + 2 = 12 long.
    FieldRecord refdate{"REFDATE", "00064", "00010", "00", "00", "Valid from", "", "", "", 'L', kCcsid37, "N",
                        "'2024-01-01'", "12", "", "*ISO", "-"};
    FieldRecord reftime{"REFTIME", "00074", "00008", "00", "00", "Time of the change", "", "", "", 'T', kCcsid37, "N",
                        "", "00", "", "*ISO", "."};
    // Length in bytes and number of digits part ways by type: 9 binary digits take 4 bytes and 4
    // take 2, while 11 packed digits take 6. The lengths add up to 147, the record length checked
    // below. *NULL as a default counts as 5 characters.
    const FieldRecord fields[] = {
        {"REFID", "00001", "00004", "09", "00", "Reference number", "Reference", "number", "", 'B', kNoCcsid, "N"},
        {"REFSEQ", "00005", "00003", "05", "00", "Sequence", "Seq", "", "", 'P', kNoCcsid, "N"},
        refname,
        {"REFSTAT", "00038", "00001", "00", "00", "Status: A active, I inactive, D deleted", "", "", "", 'A', kCcsid37,
         "N", "'A'", "03"},
        {"REFQTY", "00039", "00007", "07", "02", "Quantity", "", "", "", 'S', kNoCcsid, "N", "0", "01"},
        {"REFAMT", "00046", "00006", "11", "02", "Amount", "", "", "", 'P', kNoCcsid, "Y", "-1.50", "05"},
        {"REFCNT", "00052", "00002", "04", "00", "Count", "", "", "", 'B', kNoCcsid, "Y", "*NULL", "05"},
        {"REFPHONE", "00054", "00010", "10", "00", "Phone", "", "", "", 'S', kNoCcsid, "N"},
        refdate,
        reftime,
        {"REFSTAMP", "00082", "00026", "00", "00", "Timestamp of the change", "", "", "", 'Z', kCcsid37, "N"},
        {"REFNOTE", "00108", "00040", "00", "00", "Note", "", "", "", 'A', kCcsid37, "Y"},
    };
    ASSERT_EQ(out.records.size(), std::size(fields));
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        expectFieldRecord(out.records[i], fields[i]);
        expectFields(out.records[i], {text(46, 10, "TOOLREFR", "WHNAME"), text(69, 50, "Reference record", "WHTEXT"),
                                      zoned(124, "00147", "WHRLEN"), zoned(361, "00012", "WHNFLD")},
                     fields[i].name);
    }

    // A file of 120 fields: every record, over several replies.
    EXPECT_EQ(s.run("DSPFFD FILE(HLXDATA/WIDEF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF2)"), kCreated);
    WholeFile wide = s.read("HLXFF2", "QWHDRFFD");
    // More records than one block of 100 holds, so the count shows that reading goes on over block
    // and reply limits.
    ASSERT_EQ(wide.records.size(), 120u);
    expectFields(wide.records[0], {text(139, 10, "COL001", "WHFLDE"), zoned(149, "00001", "WHFOBO")}, "first");
    // Ten bytes a field: 119 x 10 + 1 = 1191. Checking the first and last record shows that the
    // order of the fields held over all replies.
    expectFields(wide.records[119], {text(139, 10, "COL120", "WHFLDE"), zoned(149, "01191", "WHFOBO"),
                                     text(168, 50, "Column 120", "WHFTXT"), zoned(361, "00120", "WHNFLD")},
                 "last");
}

// One outfile record is expected for each key field, in key order. A file without a key still
// gives one record, so that the outfile is never empty.
TEST(DdmOutfilesTest, AccessPathsKeyFieldByKeyFieldAndArrivalSequence) {
    SimProcess sim;
    Session s(sim);
    struct Key {
        const char* field;
        const char* sequence;
    };
    struct Case {
        const char* file;
        Bytes keyCount;  // APNKYF, packed 3,0
        std::vector<Key> keys;
    };
    // The key count is packed, so 00 2F is 2. It is repeated in every record of a file: both
    // TOOLREF records say 2.
    const Case cases[] = {
        {"CUSTF", {0x00, 0x1F}, {{"CUSNO", "A"}}},
        {"TOOLREF", {0x00, 0x2F}, {{"REFID", "A"}, {"REFSEQ", "D"}}},
        {"WIDEF", {0x00, 0x0F}, {{"*NONE", ""}}},  // arrival sequence: one record, no key field
    };
    // All three files are described into the same outfile. CUSTF has to stay first, as it is the
    // one expected to create HLXFD1; the exact record counts then show that each later description
    // replaced the earlier one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(s.run(std::string("DSPFD FILE(HLXDATA/") + c.file + ") TYPE(*ACCPTH) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFD1)"),
                  c.file == std::string("CUSTF") ? kCreated : kAdded);
        // Opened with keyed access, as other clients open it: the outfile has
        // no key, and its records come in arrival order.
        WholeFile out = s.read("HLXFD1", "QWHFDACP", 0x00);
        ASSERT_TRUE(out.opened) << ::testing::PrintToString(out.refusal);
        EXPECT_EQ(get16(out.openFeedback, 31), kAccessPathLength);
        // Although keyed access was asked for, the feedback must report arrival sequence.
        EXPECT_EQ(fromEbcdic(out.openFeedback, 47, 2), "AR");
        ASSERT_EQ(out.records.size(), c.keys.size());
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            expectFields(out.records[i], {text(13, 10, c.file, "APFILE"), text(23, 10, "HLXDATA", "APLIB"),
                                          {98, c.keyCount, "APNKYF"}, text(100, 10, c.keys[i].field, "APKEYF")},
                         c.keys[i].field);
            // An empty sequence means that the column is not compared, which is the case for the
            // file without a key.
            if (*c.keys[i].sequence) expectFields(out.records[i], {text(110, 1, c.keys[i].sequence, "APKSEQ")}, c.file);
            expectValidNumbers(out.records[i], kAccessPathNumbers, c.keys[i].field);
        }
    }
}

// None of the refused commands may leave a trace: the checks after the loop look at the outfile
// that was there before and at the one that must not have come into being.
TEST(DdmOutfilesTest, RefusedDescriptions) {
    SimProcess sim;
    Session s(sim);
    // Needed first: the CPF3063 case below wants an existing outfile that holds the other record
    // format.
    EXPECT_EQ(s.run("DSPFFD FILE(CUSTF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF1)"), kCreated);
    struct Case {
        const char* command;
        std::vector<std::string> messages;
    };
    // Two kinds of bad command are told apart: a value that is not accepted gives CPF9897 and then
    // CPF0001, a missing closing parenthesis CPF0001 alone. A library that is not there answers
    // CPF9810 whether it is the file's or the outfile's.
    const Case cases[] = {
        {"DSPFFD FILE(NOLIB/CUSTF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF2)", {"CPF9810"}},
        {"DSPFFD FILE(HLXDATA/NOSUCHF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF2)", {"CPF9812"}},
        {"DSPFFD FILE(CUSTF) OUTPUT(*OUTFILE) OUTFILE(NOLIB/HLXFF2)", {"CPF9810"}},
        {"DSPFFD FILE(CUSTF) OUTPUT(*PRINT)", {"CPF9897", "CPF0001"}},
        {"DSPFFD FILE(CUS TF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF2)", {"CPF9897", "CPF0001"}},
        {"DSPFFD FILE(CUSTF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF2) OUTMBR(*FIRST *MERGE)", {"CPF9897", "CPF0001"}},
        {"DSPFD FILE(CUSTF) TYPE(*MBRLIST) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFD1)", {"CPF9897", "CPF0001"}},
        // An outfile of the other record format is not written into.
        {"DSPFD FILE(CUSTF) TYPE(*ACCPTH) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF1)", {"CPF3063"}},
        {"DSPFFD FILE(CUSTF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF1", {"CPF0001"}},
    };
    for (const auto& c : cases) EXPECT_EQ(s.run(c.command), c.messages) << c.command;
    // Still the five records of CUSTF, so the refused DSPFD did not clear HLXFF1 before it looked
    // at the format.
    EXPECT_EQ(s.read("HLXFF1", "QWHDRFFD").records.size(), 5u);
    // Several of the commands named HLXFF2, and none of them created it.
    EXPECT_EQ(s.read("HLXFF2", "QWHDRFFD").refusal, std::vector<std::string>{"CPF9812"});
    // The open checks the record format named in the file control block.
    EXPECT_FALSE(s.read("HLXFF1", "QWHFDACP").opened);
}

// Two jobs use the same outfile name side by side, and the record counts tell whose file is read:
// 5 for CUSTF, 12 for TOOLREF.
TEST(DdmOutfilesTest, AQtempOutfileIsTheConnectionsOwnUntilDeleted) {
    SimProcess sim;
    Session first(sim), second(sim);
    EXPECT_EQ(first.run("DSPFFD FILE(CUSTF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF1)"), kCreated);
    // Another job has a QTEMP of its own: the name is free there, and the
    // first job's outfile is found neither by QTEMP nor through *LIBL.
    EXPECT_EQ(second.read("HLXFF1", "QWHDRFFD").refusal, std::vector<std::string>{"CPF9812"});
    // No library is named, so the file is looked for through the library list. The first job finds
    // it there, which shows that its own QTEMP is part of the list.
    FileControlBlock viaList = FileControlBlock("HLXFF1").withFormat("QWHDRFFD");
    EXPECT_FALSE(readWholeFile(*second.client, "LIBL1", viaList).opened);
    EXPECT_TRUE(readWholeFile(*first.client, "LIBL1", viaList).opened);
    // Created and not merely added to: to this job the name was still free.
    EXPECT_EQ(second.run("DSPFFD FILE(TOOLREF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF1)"), kCreated);
    EXPECT_EQ(first.read("HLXFF1", "QWHDRFFD").records.size(), 5u);
    EXPECT_EQ(second.read("HLXFF1", "QWHDRFFD").records.size(), 12u);

    // The client's steps after a read: CHGPF to the job CCSID, then DLTF.
    EXPECT_EQ(first.run("CHGPF FILE(QTEMP/HLXFF1) SRCFILE(*NONE) CCSID(37)"), std::vector<std::string>{"CPC7303"});
    EXPECT_EQ(first.run("QSYS/DLTF FILE(QTEMP/HLXFF1)"), std::vector<std::string>{"CPC2191"});
    EXPECT_EQ(first.read("HLXFF1", "QWHDRFFD").refusal, std::vector<std::string>{"CPF9812"});
    // A second delete finds nothing and answers CPF2105, while the open above reports the missing
    // file as CPF9812.
    EXPECT_EQ(first.run("QSYS/DLTF FILE(QTEMP/HLXFF1)"), std::vector<std::string>{"CPF2105"});
    // The other job's outfile of the same name has outlived the delete.
    EXPECT_EQ(second.read("HLXFF1", "QWHDRFFD").records.size(), 12u);

    // An outfile in a library of the host is there for every job.
    EXPECT_EQ(first.run("DSPFFD FILE(CUSTF) OUTPUT(*OUTFILE) OUTFILE(HLXDATA/HLXFF9)"), kCreated);
    // Built by hand because read() looks in QTEMP only.
    FileControlBlock shared = FileControlBlock("HLXFF9").inLibrary("HLXDATA").withFormat("QWHDRFFD").blocked(100);
    EXPECT_EQ(readWholeFile(*second.client, "SHARED", shared).records.size(), 5u);
}

}  // namespace
}  // namespace hlx::test
