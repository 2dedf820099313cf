// hlx against halixsim: each command with its results, its failures and
// their exit statuses, and that the password reaches neither the command
// line, the terminal nor the files the run-time writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hlx_fixture.h"

namespace hlx::test {
namespace {

namespace fs = std::filesystem;

// Runs hlx as a separate program against a simulator that the fixture starts afresh for the test,
// and checks exit status, standard output and error text. Tests that change or damage the host do
// so through a fixture edited as text and a second startHost, or through simulator options, so no
// state carries over from one test to the next. Within a test the order of runs often matters,
// since later commands see what earlier ones created. Write tests take customerNumbers() before
// and after, so that what hlx claims is compared with what the host holds.
class HlxTool : public HlxTest {
protected:
    // The customer numbers of HLXDATA/CUSTF, one per line.
    std::string customerNumbers() {
        // Reads the whole file through hlx itself, so a broken read command also fails the write
        // tests that use this helper.
        const auto run = signedOn({"read", "HALIX", "HLXDATA/CUSTF", "--format", "csv"});
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a string.
        EXPECT_EQ(run.exitCode, kOk) << run.errors;
        // The numbers are joined with a blank after each, as in "1001 1002 ", so a test can append
        // "7101 " to an earlier result and compare whole strings. Cutting a line at its first
        // comma is enough because CUSNO is the first column and is never quoted; a comma inside a
        // quoted name comes later.
        std::string numbers;
        std::istringstream lines(run.output);
        std::string line;
        std::getline(lines, line);  // the header
        while (std::getline(lines, line)) numbers += line.substr(0, line.find(',')) + " ";
        return numbers;
    }
};

TEST_F(HlxTool, PingSignsOnAndReportsVersionAndCcsid) {
    const auto run = signedOn({"ping", "HALIX"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // The expected text stops before the elapsed time, which differs from run to run. The
    // hexadecimal form holds version, release and modification in its last three bytes: 07, 04 and
    // 00 for V7R4M0.
    EXPECT_NE(run.output.find("host HALIX: server version V7R4M0 (0x00070400), CCSID 37, connected and signed on in "),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.errors, "");
}

// The order matters: the simulator is stopped for the last case, and the sign-on cases before it
// need a host that answers.
TEST_F(HlxTool, PingFailuresHaveTheirOwnStatus) {
    // A password the host refuses: the prompt cannot be shown, sign-on fails.
    auto run = signedOn({"ping", "HALIX"}, "WRONGPW");
    EXPECT_EQ(run.exitCode, kSignOn) << run.errors;
    EXPECT_NE(run.errors.find("the host refused them"), std::string::npos) << run.errors;
    // No credentials at all and nobody to ask.
    run = hlx({"ping", "HALIX"});
    EXPECT_EQ(run.exitCode, kSignOn) << run.errors;
    // --password-stdin without a user ID to go with it.
    run = hlx({"ping", "HALIX", "--password-stdin"}, std::string(kPassword) + "\n");
    // The hosts table startHost writes has no user= setting, so nothing supplies the user ID. That
    // is wrong usage (2) and not a refused sign-on (4).
    EXPECT_EQ(run.exitCode, kUsage) << run.errors;
    // A host that does not answer.
    host->stop();
    // Complete credentials are passed again, so the missing host is the only reason left for the
    // failure, and the status has to be 3 and not 4.
    run = signedOn({"ping", "HALIX"});
    EXPECT_EQ(run.exitCode, kConnection) << run.errors;
    EXPECT_NE(run.errors.find("return code 1061 (the host refused the connection)"), std::string::npos) << run.errors;
    EXPECT_EQ(run.output, "");
}

TEST_F(HlxTool, ThePasswordComesFromThePromptWhenNotGiven) {
    const std::string requests = sandboxPath("responder.log");
    // The responder program answers in place of a person: it gets the user ID and password to give
    // from its environment and notes each request in the log. Neither --user nor --password-stdin
    // is passed, so the prompt is the only source of credentials.
    const auto run = hlx({"ping", "HALIX"}, "",
                         {"HLX_PROMPT_RESPONDER=" + buildProgram("log9_test_responder"), "RESPONDER_USERID=HLXDEMO",
                          "RESPONDER_PASSWORD=" + std::string(kPassword), "RESPONDER_LOG=" + requests});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // The log entry shows that the prompt was really asked, and for the right host; a sign-on that
    // succeeded some other way would leave no such line.
    EXPECT_NE(readFile(requests).find("LOCATION=HALIX"), std::string::npos);
}

TEST_F(HlxTool, NoOptionTakesAPasswordOnTheCommandLine) {
    // Both spellings are tried, the value joined with "=" and the value as the next argument.
    // SECRETPW follows as a separate argument in either case.
    for (const char* option : {"--password=SECRETPW", "-p"}) {
        const auto run = hlx({"ping", "HALIX", option, "SECRETPW"});
        EXPECT_EQ(run.exitCode, kUsage) << option;
        EXPECT_NE(run.errors.find("--password-stdin"), std::string::npos) << run.errors;
        // The message has to name the right option without quoting the rejected arguments, since a
        // password typed there by mistake would otherwise be shown again.
        EXPECT_EQ(run.errors.find("SECRETPW"), std::string::npos) << run.errors;
    }
}

TEST_F(HlxTool, CmdPrintsTheHostMessagesAndFailsOnAnEscapeMessage) {
    // Creates the library that the next command tries to create a second time, so these two runs
    // cannot change places.
    auto run = signedOn({"cmd", "HALIX", "CRTLIB LIB(HLXNEW)"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output, "id       type  severity  text\nCPC2102  01           0  Library HLXNEW created.\n");

    run = signedOn({"cmd", "HALIX", "CRTLIB LIB(HLXNEW)", "--format", "json"});
    // The host messages still go to standard output in the chosen format when the command fails;
    // only the summary goes to standard error. A script can therefore parse the output whatever
    // the status is.
    EXPECT_EQ(run.exitCode, kHostMessage);
    EXPECT_EQ(run.output,
              "[\n {\"id\": \"CPF2111\", \"type\": \"15\", \"severity\": 40, \"text\": \"Library HLXNEW already "
              "exists.\"}\n]\n");
    EXPECT_NE(run.errors.find("the command failed with CPF2111"), std::string::npos) << run.errors;

    run = signedOn({"cmd", "HALIX", "DLTLIB LIB(NOSUCHLIB)", "--format", "csv"});
    // CPF2110 is an escape message like CPF2111 above, with the same type 15 and severity 40, yet
    // it gives status 6 and not 5: a message that says an object is missing has the status for
    // things not found.
    EXPECT_EQ(run.exitCode, kNotFound);
    EXPECT_EQ(run.output, "id,type,severity,text\r\nCPF2110,15,40,Library NOSUCHLIB not found.\r\n");
}

TEST_F(HlxTool, CallSendsParametersInOrderAndShowsTheOutputAsTextAndHex) {
    // ECHOPGM reverses an input-output parameter and fills an output
    // parameter with the inputs, blank-padded. "AB" in CCSID 37 is C1 C2.
    const auto run = signedOn({"call", "HALIX", "QGPL/ECHOPGM", "--in", "AB", "--inout-hex", "010203", "--out", "6",
                               "--format", "csv"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // Parameters keep their position counted from 1, and the input-only first one is not listed.
    // Parameter 2 comes back reversed, 010203 as 030201, and its control characters show as dots.
    // Parameter 3 is C1 C2 and four blanks (40) to fill its 6 bytes, and the CSV text keeps those
    // trailing blanks.
    EXPECT_EQ(run.output, "parameter,length,text,hex\r\n2,3,...,030201\r\n3,6,AB    ,C1C240404040\r\n");
}

TEST_F(HlxTool, CallFailures) {
    auto run = signedOn({"call", "HALIX", "QGPL/NOSUCHPGM", "--in", "X"});
    // The missing program is reported by MCH3401, which counts as not found, while the CPF9898
    // that MSGPGM sends below is an ordinary host message with status 5.
    EXPECT_EQ(run.exitCode, kNotFound) << run.errors;
    EXPECT_NE(run.errors.find("MCH3401"), std::string::npos) << run.errors;

    run = signedOn({"call", "HALIX", "QGPL/MSGPGM", "--in", "It broke", "--in-hex", "00000000"});
    EXPECT_EQ(run.exitCode, kHostMessage) << run.errors;
    EXPECT_NE(run.errors.find("CPF9898"), std::string::npos) << run.errors;

    // A length of zero, a length that is no number, a letter that is no hex digit, and an odd
    // count of hex digits. The first element spells out its type so that the type of the list can
    // be deduced; the bare braces after it could not supply one.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--out", "0"}, {"--out", "x"},
                                                  {"--in-hex", "0G"}, {"--in-hex", "123"}}) {
        std::vector<std::string> args{"call", "HALIX", "QGPL/ECHOPGM"};
        args.insert(args.end(), wrong.begin(), wrong.end());
        // Run without credentials on purpose: status 2 and not 4 shows that the arguments are
        // checked before any sign-on. The failure text uses wrong[0] and wrong[1], so each entry
        // above needs two elements.
        EXPECT_EQ(hlx(args).exitCode, kUsage) << wrong[0] << " " << wrong[1];
    }
    std::vector<std::string> many{"call", "HALIX", "QGPL/ECHOPGM"};
    // Adds 26 parameters, which is more than one call accepts. The test fixes only that 26 are
    // refused, not where the limit lies.
    for (int i = 0; i < 26; ++i) many.insert(many.end(), {"--in", "X"});
    EXPECT_EQ(hlx(many).exitCode, kUsage);
}

TEST_F(HlxTool, ConvertsStandardInput) {
    // "Hello" in CCSID 37 (letters C8, 85, 93, 93, 96).
    auto run = hlx({"convert", "--from", "1252", "--to", "37", "--hex"}, "Hello");
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // With --hex the output is a line of text and ends in a newline. The conversion back, below,
    // writes the bare bytes, so "Hello" has to match with nothing after it.
    EXPECT_EQ(run.output, "C885939396\n");
    // Hex input may have blanks and newlines between the pairs of digits, so a dump can be piped
    // in as it stands.
    run = hlx({"convert", "--from", "37", "--to", "1252", "--in-hex"}, "C8 85 93\n93 96\n");
    EXPECT_EQ(run.output, "Hello");
    // The euro sign (0x80 in 1252) has no place in CCSID 37: its substitute 3F.
    run = hlx({"convert", "--from", "1252", "--to", "37", "--hex"}, "A\x80");
    // A substituted character is not a failure: the status stays 0 and the count goes to standard
    // error. "A" becomes C1 and the euro sign 3F, which gives C13F.
    EXPECT_EQ(run.exitCode, kOk);
    EXPECT_EQ(run.output, "C13F\n");
    EXPECT_NE(run.errors.find("1 characters could not be converted"), std::string::npos) << run.errors;

    // An unknown CCSID is well-formed input for which there is no table, so it is not found (6).
    // The three cases after it are malformed requests (2): a missing --to, a negative number, and
    // hex input with a bad digit.
    EXPECT_EQ(hlx({"convert", "--from", "1252", "--to", "4711"}, "x").exitCode, kNotFound);
    EXPECT_EQ(hlx({"convert", "--from", "1252"}, "x").exitCode, kUsage);
    EXPECT_EQ(hlx({"convert", "--from", "-1", "--to", "37"}, "x").exitCode, kUsage);
    EXPECT_EQ(hlx({"convert", "--from", "37", "--to", "1252", "--in-hex"}, "C8Z").exitCode, kUsage);
}

TEST_F(HlxTool, TablesListsTheShippedTablesAndDownloadsOne) {
    auto run = hlx({"tables", "--format", "csv"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(run.output.rfind("from,to,size,file\r\n", 0), 0u);
    // The file name is the two CCSIDs as four hex digits each: 37 is 0025 and 1252 is 04e4. The
    // table from 37 to 500 that is downloaded below is 002501f4 by the same rule.
    EXPECT_NE(run.output.find("\r\n37,1252,262," + std::string(HLX_BUILD_LIB_DIR) + "/HALTBL/002504e4.TBL\r\n"),
              std::string::npos);

    // The download goes beside the libraries: a copy of them with an empty
    // table folder.
    const std::string libraries = sandboxPath("runtime/lib");
    fs::create_directories(libraries + "/HALTBL");
    // Directories are skipped, so the shipped HALTBL is not copied and the new folder starts
    // empty. Symbolic links are copied as links, which keeps the versioned library names pointing
    // at files inside the copy. Downloading into the copy leaves the build tree unchanged for
    // other tests.
    for (const auto& entry : fs::directory_iterator(HLX_BUILD_LIB_DIR))
        if (!entry.is_directory())
            fs::copy(entry.path(), libraries + "/" + entry.path().filename().string(), fs::copy_options::copy_symlinks);
    // Makes the loader take the libraries from the copy. The table folder is found from where the
    // libraries are, so both the download and the listing then use the copy's HALTBL.
    const std::string env = "LD_LIBRARY_PATH=" + libraries;
    run = hlx({"tables", "--download", "HALIX", "37", "500", "--user", "HLXDEMO", "--password-stdin"},
              std::string(kPassword) + "\n", {env});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    run = hlx({"tables", "--format", "csv"}, "", {env});
    // The downloaded file has the extension in lower case, unlike the shipped .TBL files, and the
    // listing has to find it all the same.
    EXPECT_NE(run.output.find("\r\n37,500,262," + libraries + "/HALTBL/002501f4.tbl\r\n"), std::string::npos)
        << run.output;

    run = hlx({"tables", "--download", "HALIX", "37", "4711", "--user", "HLXDEMO", "--password-stdin"},
              std::string(kPassword) + "\n", {env});
    // The arguments are complete and the sign-on is good, but the host has no table for 4711.
    // Leaving out the second CCSID, below, is wrong usage instead.
    EXPECT_EQ(run.exitCode, kNotFound) << run.errors;
    EXPECT_EQ(hlx({"tables", "--download", "HALIX", "37"}).exitCode, kUsage);
}

// Libraries kept in a folder named "system" find their tables in the HALTBL
// folder beside it, and hlx tables lists that one; a download goes there.
TEST_F(HlxTool, TablesOfLibrariesInASystemFolderAreBesideIt) {
    // The folder is spelled "System" here, with a capital, so the rule is tested for a name that
    // differs in case from the plain "system".
    const std::string libraries = sandboxPath("runtime/System"), tables = sandboxPath("runtime/HALTBL");
    fs::create_directories(libraries);
    fs::create_directories(tables);
    for (const auto& entry : fs::directory_iterator(HLX_BUILD_LIB_DIR))
        if (!entry.is_directory())
            fs::copy(entry.path(), libraries + "/" + entry.path().filename().string(), fs::copy_options::copy_symlinks);
    // Only one table is put there, so the listing has to be exactly one row. Any further row would
    // mean that tables were also taken from another folder.
    fs::copy(std::string(HLX_BUILD_LIB_DIR) + "/HALTBL/002504e4.TBL", tables + "/002504e4.TBL");
    const std::string env = "LD_LIBRARY_PATH=" + libraries;
    auto run = hlx({"tables", "--format", "csv"}, "", {env});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output, "from,to,size,file\r\n37,1252,262," + tables + "/002504e4.TBL\r\n");
    // The engine converts with that table: "Hi" from CCSID 37.
    run = hlx({"convert", "--from", "37", "--to", "1252", "--in-hex"}, "C889", {env});
    // C8 is "H" and 89 is "i" in CCSID 37. A listing alone would not show that the conversion uses
    // the same folder.
    EXPECT_EQ(run.output, "Hi");

    run = hlx({"tables", "--download", "HALIX", "37", "500", "--user", "HLXDEMO", "--password-stdin"},
              std::string(kPassword) + "\n", {env});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_NE(run.output.find("into " + tables), std::string::npos) << run.output;
    run = hlx({"tables", "--format", "csv"}, "", {env});
    EXPECT_NE(run.output.find("\r\n37,500,262," + tables + "/002501f4.tbl\r\n"), std::string::npos) << run.output;
}

// The fixture's objects of HLXDEMO with their type, attribute and text.
TEST_F(HlxTool, ListShowsTheObjectsOfALibrary) {
    auto run = signedOn({"list", "HALIX", "HLXDEMO", "--type", "*PGM", "--format", "json"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output, "[\n {\"name\": \"CUSTINQ\", \"library\": \"HLXDEMO\", \"type\": \"*PGM\", \"attribute\": "
                          "\"CLLE\", \"text\": \"Customer inquiry\"},\n"
                          " {\"name\": \"ORDENTRY\", \"library\": \"HLXDEMO\", \"type\": \"*PGM\", \"attribute\": "
                          "\"RPGLE\", \"text\": \"Order entry\"}\n]\n");
    // A trailing * matches objects of any type that start with ORD. Columns are as wide as their
    // widest value, and ORDLIST, a command without an attribute, leaves that column blank so that
    // the text stays aligned.
    run = signedOn({"list", "HALIX", "HLXDEMO", "--name", "ORD*"});
    EXPECT_EQ(run.output, "name      library  type   attribute  text\n"
                          "ORDENTD   HLXDEMO  *FILE  DSPF       Order entry screens\n"
                          "ORDENTRY  HLXDEMO  *PGM   RPGLE      Order entry\n"
                          "ORDLIST   HLXDEMO  *CMD              List orders\n");
    run = signedOn({"list", "HALIX", "HLXDEMO", "--name", "CUST?NQ", "--format", "csv"});
    EXPECT_EQ(run.output, "name,library,type,attribute,text\r\nCUSTINQ,HLXDEMO,*PGM,CLLE,Customer inquiry\r\n");

    run = signedOn({"list", "HALIX", "NOSUCHLIB"});
    EXPECT_EQ(run.exitCode, kNotFound);
    EXPECT_NE(run.errors.find("CPF9810"), std::string::npos) << run.errors;
    // A slash cannot be part of a library name, so this is refused as usage without credentials,
    // unlike the well-formed NOSUCHLIB, which only the host can judge.
    EXPECT_EQ(hlx({"list", "HALIX", "HLX/DEMO"}).exitCode, kUsage);
}

// More objects than one reply holds (a reply takes about 260): the rest
// come from the list's user space.
TEST_F(HlxTool, ListOfMoreObjectsThanAReplyHolds) {
    std::string fixture = readFile(demoFixturePath());
    const std::string libraries = "\"libraries\": [";
    // Without this check a changed fixture layout would make find return npos, and the insert
    // below would use a meaningless position.
    ASSERT_NE(fixture.find(libraries), std::string::npos);
    std::string many;
    const int count = 300;
    // Each entry ends in a comma because the block goes directly in front of the fixture's own
    // first library, which keeps the JSON array valid.
    for (int i = 1; i <= count; ++i) many += "{\"name\": \"MANY" + std::to_string(i) + "\", \"text\": \"Library " + std::to_string(i) + "\"},";
    fixture.insert(fixture.find(libraries) + libraries.size(), many);
    writeFile(sandboxPath("many.json"), fixture);
    // Replaces the simulator started by SetUp. The new one gets a data directory of its own, so it
    // builds its state from the edited fixture, and startHost also rewrites the hosts table with
    // the new offset.
    startHost({}, sandboxPath("many.json"), sandboxPath("many-data"));
    const auto run = signedOn({"list", "HALIX", "QSYS", "--type", "*LIB", "--name", "MANY*", "--format", "csv"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // 300 objects and the header line make 301 newlines. Objects lost or repeated where the first
    // reply ends would change the count.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), count + 1);
    EXPECT_NE(run.output.find("\r\nMANY300,QSYS,*LIB,"), std::string::npos);
    EXPECT_NE(run.output.find(",Library 300\r\n"), std::string::npos);
}

// The demo fixture's customer file HLXDATA/CUSTF: CUSNO zoned 6,0 (the
// key), CUSNAME 30, CUSCITY 20, CUSBAL packed 9,2, CUSEMAIL 40 null-capable.
constexpr const char* kCustomersCsv =
    "CUSNO,CUSNAME,CUSCITY,CUSBAL,CUSEMAIL\r\n"
    "1001,Acme Tools,Springfield,1250.75,orders@acme.example\r\n"
    "1002,Baker & Sons,Riverton,0.00,\r\n"
    "1003,Cobalt Mining,Ironvale,-42.10,info@cobalt.example\r\n"
    "1004,Delta Freight,Port Ash,9800.00,\r\n"
    "1005,Evergreen Farms,Millbrook,315.40,hello@evergreen.example\r\n"
    "1006,Falcon Air,Springfield,77.00,ops@falcon.example\r\n";

TEST_F(HlxTool, ReadConvertsEveryFieldByTheRecordFormat) {
    auto run = signedOn({"read", "HALIX", "HLXDATA/CUSTF", "--format", "csv"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // A null CUSEMAIL is an empty column with nothing after the last comma, as for 1002. An empty
    // string would be written as two quotes, so the two stay distinct.
    EXPECT_EQ(run.output, kCustomersCsv);
    EXPECT_EQ(run.errors, "");

    // Numbers are JSON numbers, the null value null.
    run = signedOn({"read", "HALIX", "HLXDATA/CUSTF", "--limit", "2", "--format", "json"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // Decimal numbers keep the field's two positions in JSON too, so zero is 0.00 and not 0.
    EXPECT_EQ(run.output,
              "[\n {\"CUSNO\": 1001, \"CUSNAME\": \"Acme Tools\", \"CUSCITY\": \"Springfield\", \"CUSBAL\": 1250.75, "
              "\"CUSEMAIL\": \"orders@acme.example\"},\n"
              " {\"CUSNO\": 1002, \"CUSNAME\": \"Baker & Sons\", \"CUSCITY\": \"Riverton\", \"CUSBAL\": 0.00, "
              "\"CUSEMAIL\": null}\n]\n");

    run = signedOn({"read", "HALIX", "HLXDATA/CUSTF", "--key", "1003", "--format", "json", "--show-rrn"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // With --show-rrn the record number comes first, under the name "rrn". 1003 is the third
    // record of the file, hence 3.
    EXPECT_EQ(run.output, "[\n {\"rrn\": 3, \"CUSNO\": 1003, \"CUSNAME\": \"Cobalt Mining\", \"CUSCITY\": \"Ironvale\", "
                          "\"CUSBAL\": -42.10, \"CUSEMAIL\": \"info@cobalt.example\"}\n]\n");

    run = signedOn({"read", "HALIX", "HLXDATA/CUSTF", "--rrn", "4", "--format", "csv"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output, "CUSNO,CUSNAME,CUSCITY,CUSBAL,CUSEMAIL\r\n1004,Delta Freight,Port Ash,9800.00,\r\n");

    // A key that is not unique: every record with it, in order; a date field as text.
    run = signedOn({"read", "HALIX", "HLXDATA/ORDERF", "--key", "1003", "--format", "csv"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output, "ORDNO,ORDCUS,ORDDATE,ORDAMT,ORDSTAT\r\n5001,1003,2024-01-15,120.00,S\r\n"
                          "5003,1003,2024-02-01,980.25,O\r\n5007,1003,2024-03-07,5.75,O\r\n");
    // The limit also applies to the records found by a key: three orders have 1003, and only the
    // first is shown.
    run = signedOn({"read", "HALIX", "HLXDATA/ORDERF", "--key", "1003", "--limit", "1", "--format", "csv"});
    EXPECT_EQ(run.output, "ORDNO,ORDCUS,ORDDATE,ORDAMT,ORDSTAT\r\n5001,1003,2024-01-15,120.00,S\r\n");

    // Text: numbers right-aligned, null shown as such.
    run = signedOn({"read", "HALIX", "HLXDATA/CUSTF", "--limit", "3"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output, "CUSNO  CUSNAME        CUSCITY       CUSBAL  CUSEMAIL\n"
                          " 1001  Acme Tools     Springfield  1250.75  orders@acme.example\n"
                          " 1002  Baker & Sons   Riverton        0.00  (null)\n"
                          " 1003  Cobalt Mining  Ironvale      -42.10  info@cobalt.example\n");
}

TEST_F(HlxTool, ReadFailuresHaveTheirStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Status 6 goes with well-formed requests for something that does not exist, status 2 with
    // arguments that cannot be right. The key 12345678 has 8 digits and CUSNO holds 6; "1001,2"
    // gives two values for a file with one key field.
    const std::vector<Case> cases = {
        {{"HLXDATA/NOSUCHF"}, kNotFound, "CPF9812"},
        {{"NOSUCHLIB/CUSTF"}, kNotFound, "CPF9810"},
        {{"HLXDATA/CUSTF", "--member", "NOSUCHMBR"}, kNotFound, "CPF4102"},
        {{"HLXDATA/CUSTF", "--key", "4711"}, kNotFound, "key 4711: no such record"},
        {{"HLXDATA/CUSTF", "--rrn", "99"}, kNotFound, "record number 99: no such record"},
        {{"HLXDATA/CUSTF", "--key", "12345678"}, kUsage, "does not fit 6 digits"},
        {{"HLXDATA/CUSTF", "--key", "1001,2"}, kUsage, "1 key fields"},
        {{"HLXDATA/CUSTF", "--key", "1001", "--rrn", "1"}, kUsage, "do not go together"},
        {{"HLXDATA/CUSTF", "--limit", "0"}, kUsage, "--limit"},
        {{"HLXDATA/CUSTF", "--rrn", "x"}, kUsage, "--rrn"},
        {{"HLX DATA/CUSTF"}, kUsage, "not a file name"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"read", "HALIX"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = signedOn(args);
        EXPECT_EQ(run.exitCode, c.status) << c.args[0] << " " << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        // Not even a header may appear before the failure, so a script never takes a failed read
        // for an empty file.
        EXPECT_EQ(run.output, "") << c.args[0];
    }
    const auto run = signedOn({"read", "HALIX", "HLXDATA/CUSTF"}, "WRONGPW");
    EXPECT_EQ(run.exitCode, kSignOn) << run.errors;
}

// A host without the tools' description programs (library DAZAR): each
// record is one column of text in the job's CCSID 37. CUSBAL's packed bytes
// 00 01 25 07 5F show as four control characters (".") and 0x5F, "¬".
TEST_F(HlxTool, ReadShowsRecordsAsTextWhenTheHostDoesNotDescribeThem) {
    std::string fixture = readFile(demoFixturePath());
    const std::string dazar = "{\"name\": \"DAZAR\", \"text\": \"Host programs of the workstation tools\"},";
    ASSERT_NE(fixture.find(dazar), std::string::npos);
    // The text removed includes the comma after the entry, so the libraries array is still valid
    // JSON.
    fixture.erase(fixture.find(dazar), dazar.size());
    writeFile(sandboxPath("nodazar.json"), fixture);
    startHost({}, sandboxPath("nodazar.json"), sandboxPath("data2"));

    const auto run = signedOn({"read", "HALIX", "HLXDATA/CUSTF", "--limit", "1", "--show-rrn", "--format", "csv"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // The fields follow each other at their full width: zoned 1001 as 001001, the 10-character
    // name with 20 blanks, the 11-character city with 9, then the five packed bytes of 1250.75.
    // Blanks after the last field are dropped. C2 AC is "¬" in UTF-8.
    EXPECT_EQ(run.output, "rrn,record\r\n1,001001Acme Tools" + std::string(20, ' ') + "Springfield" + std::string(9, ' ') +
                              "....\xC2\xACorders@acme.example\r\n");
    // Showing plain text is not an error, so the status stays 0 and the reason goes to standard
    // error, apart from the data.
    EXPECT_NE(run.errors.find("the host does not describe the record format of HLXDATA/CUSTF"), std::string::npos)
        << run.errors;
}

TEST_F(HlxTool, WriteConvertsTheColumnsAndReadsBack) {
    // A header naming some fields (the others get their defaults: blanks,
    // and null for the null-capable CUSEMAIL), quoting, a sign, fewer
    // decimals than the field has, and a row without a header.
    auto run = write("HLXDATA/CUSTF",
                     "cusname,CUSNO,CUSBAL\n\"Lovelace, Ada\",7001,-12.5\n\"Hopper \"\"Amazing\"\" Grace\",7002,3\n");
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // The header is matched without regard to case and gives the order of the columns, so the
    // number may come second.
    EXPECT_EQ(run.output, "2 records written to HLXDATA/CUSTF\n");
    run = write("HLXDATA/CUSTF", "7003,Turing,Wilmslow,0.01,\"\"\r\n7004,Dijkstra,Nuenen,,ewd@example.org\r\n");
    EXPECT_EQ(run.exitCode, kUsage) << run.errors;  // CUSBAL is not null-capable: an empty value is refused
    EXPECT_NE(run.errors.find("line 2: field CUSBAL has no value and cannot be null; nothing was written"),
              std::string::npos) << run.errors;
    // 7003 can be used again only because the refused input above wrote nothing; a record left
    // behind would make this a duplicate key. The quoted empty value stores an empty string in
    // CUSEMAIL, while an unquoted one would store null.
    run = write("HLXDATA/CUSTF", "7003,Turing,Wilmslow,0.01,\"\"\r\n");
    ASSERT_EQ(run.exitCode, kOk) << run.errors;

    run = signedOn({"read", "HALIX", "HLXDATA/CUSTF", "--format", "csv"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // -12.5 and 3 come back with the two decimals of the field. The cities left out of the header
    // were filled with blanks and read as an empty string, the addresses as null.
    EXPECT_EQ(run.output, std::string(kCustomersCsv) +
                              "7001,\"Lovelace, Ada\",\"\",-12.50,\r\n"
                              "7002,\"Hopper \"\"Amazing\"\" Grace\",\"\",3.00,\r\n"
                              "7003,Turing,Wilmslow,0.01,\"\"\r\n");
}

// HLXDATA/TOOLREF: binary REFID (9 digits) and packed REFSEQ (5,0) keys,
// defaults A, 0, -1.50 and null (REFCNT), a null-capable REFNOTE without a
// default, date, time and timestamp fields.
TEST_F(HlxTool, WriteFillsTheDefaultsAndReadShowsEveryFieldType) {
    auto run = write("HLXDATA/TOOLREF", "REFID,REFSEQ,REFNAME,REFTIME,REFSTAMP\n"
                                        "-200000000,12,Negative id,12.30.00,2024-01-01-12.30.00.000000\n"
                                        "7,-5,Small,00.00.00,2024-01-01-00.00.00.000000\n");
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    run = signedOn({"read", "HALIX", "HLXDATA/TOOLREF", "--format", "csv"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    // REFCNT and REFNOTE both read as null, one by its stated default and the other because it has
    // none. REFDATE is not in the header either, yet comes back as a real date.
    EXPECT_EQ(run.output,
              "REFID,REFSEQ,REFNAME,REFSTAT,REFQTY,REFAMT,REFCNT,REFPHONE,REFDATE,REFTIME,REFSTAMP,REFNOTE\r\n"
              "-200000000,12,Negative id,A,0.00,-1.50,,0,2024-01-01,12.30.00,2024-01-01-12.30.00.000000,\r\n"
              "7,-5,Small,A,0.00,-1.50,,0,2024-01-01,00.00.00,2024-01-01-00.00.00.000000,\r\n");
    // Both key fields, the second negative.
    run = signedOn({"read", "HALIX", "HLXDATA/TOOLREF", "--key", "7,-5", "--format", "json"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output, "[\n {\"REFID\": 7, \"REFSEQ\": -5, \"REFNAME\": \"Small\", \"REFSTAT\": \"A\", \"REFQTY\": 0.00, "
                          "\"REFAMT\": -1.50, \"REFCNT\": null, \"REFPHONE\": 0, \"REFDATE\": \"2024-01-01\", "
                          "\"REFTIME\": \"00.00.00\", \"REFSTAMP\": \"2024-01-01-00.00.00.000000\", \"REFNOTE\": null}\n]\n");
    // A binary field of 9 digits holds no more.
    run = write("HLXDATA/TOOLREF", "REFID,REFSEQ\n1000000000,1\n");
    // 1000000000 has ten digits. It would fit a 32-bit integer, so the limit tested is the number
    // of digits the field declares and not the range of its binary form.
    EXPECT_EQ(run.exitCode, kUsage);
    EXPECT_NE(run.errors.find("field REFID: '1000000000' does not fit 9 digits"), std::string::npos) << run.errors;
}

TEST_F(HlxTool, WriteUnderCommitmentControlRollsBackWhenARecordIsRefused) {
    const std::string before = customerNumbers();
    // 1001 exists already: the host refuses it after taking 7101.
    auto run = write("HLXDATA/CUSTF", "7101,New,,1,\n1001,Again,,1,\n7102,Later,,1,\n", {"--commit"});
    EXPECT_EQ(run.exitCode, kHostMessage) << run.errors;
    EXPECT_NE(run.errors.find("the record of line 2 was refused: return code 2 (CPF5026 Duplicate key not allowed"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("rolled back: nothing was written"), std::string::npos) << run.errors;
    // 7101 was accepted before the duplicate was refused, so its absence here shows a real
    // rollback and not just the message.
    EXPECT_EQ(customerNumbers(), before);

    // Without it the records before the refused one stay, and it says so.
    run = write("HLXDATA/CUSTF", "7101,New,,1,\n1001,Again,,1,\n7102,Later,,1,\n");
    EXPECT_EQ(run.exitCode, kHostMessage) << run.errors;
    EXPECT_NE(run.errors.find("1 of 3 records were written to HLXDATA/CUSTF, those before line 2"), std::string::npos)
        << run.errors;
    EXPECT_EQ(customerNumbers(), before + "7101 ");

    run = write("HLXDATA/CUSTF", "7102,Later,,1,\n7103,Last,,2,\n", {"--commit"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output, "2 records written to HLXDATA/CUSTF and committed\n");
    // The new numbers are higher than those of the fixture, so they come at the end and the
    // expected string is built by appending.
    EXPECT_EQ(customerNumbers(), before + "7101 7102 7103 ");
}

// The host commits, then the connection breaks before its answer: the
// outcome is not known to hlx, which says so with a status of its own (and
// does not claim a rollback); the records are in fact committed.
TEST_F(HlxTool, ACommitWhoseAnswerIsLostIsInDoubt) {
    // Has to come before the first customerNumbers(), since it replaces the simulator. The option
    // makes the new one drop the connection in place of one particular reply, here the answer to
    // the commit.
    startHost({"--drop-reply-of", "105A"});
    const std::string before = customerNumbers();
    const auto run = write("HLXDATA/CUSTF", "7301,Doubt,,1,\n7302,Doubt,,2,\n", {"--commit"});
    EXPECT_EQ(run.exitCode, kInDoubt) << run.errors;
    EXPECT_NE(run.errors.find("the connection was lost before the host confirmed the commit: the records may or may "
                              "not be committed"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("rolled back"), std::string::npos) << run.errors;
    // The simulator goes on serving new connections, so a fresh read can show what really
    // happened: both records are there although hlx could not know it.
    EXPECT_EQ(customerNumbers(), before + "7301 7302 ");
}

TEST_F(HlxTool, WriteRefusesInputThatIsNotRecordsAndWritesNothing) {
    const std::string before = customerNumbers();
    struct Case {
        const char* rows;
        const char* says;
    };
    // Where a bad row is the second one, the first is valid, so rows sent as they are converted
    // would leave 7201 on the host. CUSBAL has 9 digits with 2 decimals, which leaves 7 before the
    // point, and 12345678 has 8.
    const Case cases[] = {
        {"7201,Fine,,1,\n7202,Bad,,1.234,\n", "line 2: field CUSBAL: '1.234' has more than 2 decimal positions"},
        {"7201,Fine,,1,\n7202,Bad,,12345678,\n", "line 2: field CUSBAL: '12345678' does not fit 9 digits"},
        {"7201,Fine,,1,\nx7202,Bad,,1,\n", "line 2: field CUSNO: not a number: 'x7202'"},
        {"7201,Fine,,1,\n7202,Bad,,1\n", "line 2: 4 columns, not 5"},
        {"7201,This name is longer than thirty characters,,1,\n", "is longer than the field (30 bytes"},
        {"CUSNO,NOSUCH\n7201,1\n", "line 1: 'NOSUCH' names no field"},
        {"CUSNO,CUSNO\n7201,7202\n", "line 1: field CUSNO named twice"},
        {"7201,\"open,,1,\n", "line 1: a quoted field is not closed"},
        {"7201,\"Ab\"c,,1,\n", "line 1: text after the closing quote"},
        {"7201,Euro \xE2\x82\xAC,,1,\n", "holds characters CCSID 37 lacks"},
    };
    // The whole input is converted before a record is sent, with --commit or
    // without; both once for a bad value and once for input that is not CSV.
    for (const auto& c : cases) {
        const auto run = write("HLXDATA/CUSTF", c.rows);
        EXPECT_EQ(run.exitCode, kUsage) << c.rows << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("nothing was written"), std::string::npos) << run.errors;
    }
    // Chosen by position: 0 is the value with too many decimals and 7 the quote that is not
    // closed. A case inserted before them shifts the choice.
    for (const Case* c : {&cases[0], &cases[7]}) {
        const auto run = write("HLXDATA/CUSTF", c->rows, {"--commit"});
        EXPECT_EQ(run.exitCode, kUsage) << c->rows << run.errors;
        EXPECT_NE(run.errors.find(c->says), std::string::npos) << run.errors;
    }
    // One comparison after all the refused writes is enough, since a record from any of them would
    // still be there.
    EXPECT_EQ(customerNumbers(), before);
    // The two columns would not fit a customer record either, but the missing file is what gets
    // reported: status 6 and not 2.
    EXPECT_EQ(write("HLXDATA/NOSUCHF", "1,2\n").exitCode, kNotFound);

    // A huge bad value: the message quotes its beginning and its length only.
    const std::string huge(1 << 20, '9');
    const auto run = write("HLXDATA/CUSTF", "7203,Big,," + huge + ",\n");
    EXPECT_EQ(run.exitCode, kUsage);
    EXPECT_LT(run.errors.size(), 1024u);
    // 1 << 20 is the 1048576 in the message, so the length is of the whole value although only its
    // beginning is quoted. The failure text is cut as well, to keep the test log short should the
    // limit not hold.
    EXPECT_NE(run.errors.find("(1048576 bytes) does not fit 9 digits"), std::string::npos) << run.errors.substr(0, 1024);
}

TEST_F(HlxTool, EveryCommandHasHelpAndWrongUsageIsStatusTwo) {
    for (const char* command : {"ping", "cmd", "call", "convert", "tables", "list", "read", "write", "login", "logout",
                                "hosts"}) {
        auto run = hlx({command, "--help"});
        EXPECT_EQ(run.exitCode, kOk) << command;
        EXPECT_EQ(run.output.rfind(std::string("usage: hlx ") + command, 0), 0u) << run.output;
        // Both ways of asking for help have to print the same text.
        EXPECT_EQ(hlx({"help", command}).output, run.output);
        run = hlx({command, "--no-such-option"});
        EXPECT_EQ(run.exitCode, kUsage) << command;
        EXPECT_NE(run.errors.find("unknown option --no-such-option"), std::string::npos) << run.errors;
    }
    // No command, an unknown command, a missing host and a missing command string. All are refused
    // without credentials, before a sign-on would be needed.
    EXPECT_EQ(hlx({}).exitCode, kUsage);
    EXPECT_EQ(hlx({"frobnicate"}).exitCode, kUsage);
    EXPECT_EQ(hlx({"ping"}).exitCode, kUsage);
    EXPECT_EQ(hlx({"cmd", "HALIX"}).exitCode, kUsage);
    EXPECT_EQ(hlx({"--help"}).exitCode, kOk);
}

// Results that cannot be written (a full disk: /dev/full) end the command
// with status 1 and say so; a read stops at the first block it cannot put
// out.
TEST_F(HlxTool, OutputThatCannotBeWrittenIsReported) {
    const struct {
        std::string command;
        const char* input;
    } cases[] = {
        {buildProgram("hlx") + " read HALIX HLXDATA/CUSTF --user HLXDEMO --password-stdin", "DEMOPASS\n"},
        {buildProgram("hlx") + " tables", ""},
    };
    for (const auto& c : cases) {
        // A shell is needed for the redirection. Its exec replaces the shell with hlx, so the exit
        // status is that of hlx itself.
        const auto run = runProgramApart({"/bin/sh", "-c", "exec " + c.command + " > /dev/full"}, {}, c.input);
        // This run does not go through hlx(), so its output is added by hand; otherwise TearDown
        // would not search it for the password.
        transcript += run.output + run.errors;
        EXPECT_EQ(run.exitCode, kFailed) << c.command;
        EXPECT_NE(run.errors.find("cannot write standard output"), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("No space left on device"), std::string::npos) << run.errors;
    }
}

// The temporary file of the converted records on a full disk: nothing is
// written to the host, and it says why.
TEST_F(HlxTool, AWriteWhoseRecordsCannotBeSpooledWritesNothing) {
    const std::string before = customerNumbers();
    std::string rows;
    // The keys 100000 to 101999 all fit the 6 digits of CUSNO, so no row is refused for its value.
    // A record is 101 bytes (6, 30, 20, 5 and 40), which makes about 200 KB and goes well past the
    // 4096 in the shim's setting.
    for (int i = 0; i < 2000; ++i) rows += std::to_string(100000 + i) + ",Spooled,,1,\n";
    auto env = faultShimSettings({"HLX_FAULT_DISK_FULL=/hlx-spool-:4096"});
    // Puts the temporary file into the sandbox.
    env.push_back("TMPDIR=" + sandboxPath("work"));
    // Calls hlx() directly because write() has no parameter for the environment.
    const auto run = hlx({"write", "HALIX", "HLXDATA/CUSTF", "--user", "HLXDEMO", "--password-stdin"},
                         std::string(kPassword) + "\n" + rows, env);
    EXPECT_EQ(run.exitCode, kFailed);
    EXPECT_NE(run.errors.find("cannot write the temporary file of the records: No space left on device; nothing was "
                              "written"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(customerNumbers(), before);
}

// The man pages come from the help texts --help prints: every section a
// man page has, and halixsim's usage the one its option rules make.
TEST_F(HlxTool, ManPagesHaveEverySectionOfTheirHelp) {
    const std::string pages = std::string(HLX_BUILD_BIN_DIR) + "/../share/man/man1/";
    for (const char* page : {"hlx.1", "halixsim.1", "quilexit.1"}) {
        const std::string text = readFile(pages + page);
        for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS",
                                    "EXAMPLES"})
            EXPECT_NE(text.find(std::string("\n.SH ") + section + "\n"), std::string::npos) << page << " " << section;
    }
    EXPECT_NE(readFile(pages + "hlx.1").find(".SS hlx login\n"), std::string::npos);
    const auto help = runProgramApart({buildProgram("halixsim"), "--help"});
    const auto wrong = runProgramApart({buildProgram("halixsim"), "--no-such-option"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(wrong.exitCode, 2);
    // The wrong option prints its complaint first, so the usage is taken from "usage: " to the
    // end. The help has to begin with exactly that text, though it goes to standard output with
    // status 0.
    const std::string usage = wrong.errors.substr(wrong.errors.find("usage: "));
    EXPECT_EQ(help.output.substr(0, usage.size()), usage);
    // Hyphens of option names are escaped in the page source as \-, and each backslash is doubled
    // again for the C++ string.
    EXPECT_NE(readFile(pages + "halixsim.1").find("\\-\\-password\\-level"), std::string::npos);

    const auto version = hlx({"--version"});
    EXPECT_EQ(version.exitCode, kOk);
    EXPECT_EQ(version.output, "hlx 0.1 (run-time libraries 0.1)\n");
}

TEST_F(HlxTool, AServerAliasOfAnRstFileNamesTheHost) {
    writeFile(sandboxPath("app/demo.RST"),
              "DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(HALIX) NETWORK_PROTOCOL(*TCP)\n");
    auto run = signedOn({"ping", "MAIN", "--rst", sandboxPath("app/demo.RST")});
    EXPECT_EQ(run.exitCode, kOk) << run.errors;
    // The output names the location the alias stands for, HALIX, and not MAIN. The address still
    // comes from the hosts table, so a name passes through two lookups.
    EXPECT_NE(run.output.find("host HALIX:"), std::string::npos);
    run = signedOn({"ping", "MAIN", "--rst", sandboxPath("app/none.RST")});
    // none.RST is never created. A missing RST file gives the same status as other things not
    // found, and not the usage status.
    EXPECT_EQ(run.exitCode, kNotFound) << run.errors;
}

}  // namespace
}  // namespace hlx::test
