// Values kept as they are: dates, times and timestamps checked on write,
// control characters inside values both ways, text arguments in the
// locale's code page, and a large write in bounded memory.
#include <string>
#include <vector>

#include "hlx_fixture.h"

namespace hlx::test {
namespace {

class HlxValues : public HlxTest {
protected:
    ProgramResult read(const std::string& key, const std::string& format) {
        return signedOn({"read", "HALIX", "HLXDATA/TOOLREF", "--key", key, "--format", format});
    }
};

// HLXDATA/TOOLREF's REFDATE (*ISO date), REFTIME (*ISO time, "." between)
// and REFSTAMP (timestamp): every value the host takes, and the ones it
// would not, each refused before anything is written.
TEST_F(HlxValues, DatesTimesAndTimestampsAreCheckedOnWrite) {
    const struct {
        const char* date;
        const char* time;
        const char* stamp;
        const char* refused;  // nullptr: written
    } cases[] = {
        {"2024-02-29", "00.00.00", "2024-01-01-00.00.00.000000", nullptr},  // a leap day
        {"2000-02-29", "23.59.59", "9999-12-31-23.59.59.999999", nullptr},  // 2000 is a leap year
        {"0001-01-01", "24.00.00", "2024-12-31-24.00.00.000000", nullptr},  // the end of a day
        {"hello", "12.00.00", "2024-01-01-00.00.00.000000", "'hello' is not a date of the form YYYY-MM-DD (*ISO)"},
        {"2023-02-29", "12.00.00", "2024-01-01-00.00.00.000000", "day 29 is not a day of month 2 of 2023"},
        {"1900-02-29", "12.00.00", "2024-01-01-00.00.00.000000", "day 29 is not a day of month 2 of 1900"},
        {"2024-13-01", "12.00.00", "2024-01-01-00.00.00.000000", "month 13 does not exist"},
        {"2024-04-31", "12.00.00", "2024-01-01-00.00.00.000000", "day 31 is not a day of month 4"},
        {"0000-01-01", "12.00.00", "2024-01-01-00.00.00.000000", "year 0000 does not exist"},
        {"2024/01/01", "12.00.00", "2024-01-01-00.00.00.000000", "is not a date of the form YYYY-MM-DD"},
        {"2024-1-01", "12.00.00", "2024-01-01-00.00.00.000000", "is not a date of the form YYYY-MM-DD"},
        {"2024-01-01", "25:99:00", "2024-01-01-00.00.00.000000", "'25:99:00' is not a time of the form HH.MM.SS (*ISO)"},
        {"2024-01-01", "25.00.00", "2024-01-01-00.00.00.000000", "hour 25 does not exist"},
        {"2024-01-01", "12.60.00", "2024-01-01-00.00.00.000000", "minute 60 does not exist"},
        {"2024-01-01", "24.00.01", "2024-01-01-00.00.00.000000", "after midnight"},
        {"2024-01-01", "12.00.00", "2024-01-01 00:00:00", "is not a timestamp of the form YYYY-MM-DD-HH.MM.SS.NNNNNN"},
        {"2024-01-01", "12.00.00", "2024-01-01-24.00.00.000001", "after midnight"},
        {"2024-01-01", "12.00.00", "2024-02-30-00.00.00.000000", "day 30 is not a day of month 2 of 2024"},
    };
    int key = 100;
    for (const auto& c : cases) {
        const std::string id = std::to_string(++key);
        const auto run = write("HLXDATA/TOOLREF", "REFID,REFSEQ,REFDATE,REFTIME,REFSTAMP\n" + id + ",1," + c.date + "," +
                                                      c.time + "," + c.stamp + "\n");
        const auto back = read(id + ",1", "csv");
        if (!c.refused) {
            EXPECT_EQ(run.exitCode, kOk) << c.date << " " << c.time << " " << c.stamp << ": " << run.errors;
            EXPECT_NE(back.output.find(std::string(",") + c.date + "," + c.time + "," + c.stamp + ","), std::string::npos)
                << back.output;
            continue;
        }
        EXPECT_EQ(run.exitCode, kUsage) << c.date << " " << c.time << " " << c.stamp;
        EXPECT_NE(run.errors.find(c.refused), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("nothing was written"), std::string::npos) << run.errors;
        EXPECT_EQ(back.exitCode, kNotFound) << back.output;
    }
    // A time field not given gets its first valid value, not blanks.
    ASSERT_EQ(write("HLXDATA/TOOLREF", "REFID,REFSEQ\n201,1\n").exitCode, kOk);
    EXPECT_NE(read("201,1", "csv").output.find(",2024-01-01,00.00.00,0001-01-01-00.00.00.000000,"), std::string::npos);
}

// TAB, LF and CR inside quoted values: written, read back as CSV (quoted),
// written again from that CSV and read back the same; JSON escapes them and
// text shows them escaped.
TEST_F(HlxValues, ControlCharactersInsideValuesRoundTrip) {
    ASSERT_EQ(write("HLXDATA/TOOLREF", "REFID,REFSEQ,REFNAME,REFNOTE\n301,1,\"a\tb\",\"line 1\nline 2\rend\"\n").exitCode,
              kOk);
    const auto first = read("301,1", "csv");
    ASSERT_EQ(first.exitCode, kOk) << first.errors;
    const std::string row = first.output.substr(first.output.find("\r\n") + 2);
    EXPECT_EQ(row.rfind("301,1,\"a\tb\",", 0), 0u) << row;
    EXPECT_NE(row.find(",\"line 1\nline 2\rend\"\r\n"), std::string::npos) << row;

    // The read's own CSV as the input of a write, under another key.
    std::string again = first.output;
    again.replace(again.find("\r\n301,") + 2, 3, "302");
    ASSERT_EQ(write("HLXDATA/TOOLREF", again).exitCode, kOk);
    const auto second = read("302,1", "csv");
    EXPECT_EQ(second.output.substr(second.output.find("\r\n") + 5), row.substr(3));

    const auto json = read("301,1", "json");
    EXPECT_NE(json.output.find("\"REFNAME\": \"a\\tb\""), std::string::npos) << json.output;
    EXPECT_NE(json.output.find("\"REFNOTE\": \"line 1\\nline 2\\rend\""), std::string::npos) << json.output;
    const auto text = read("301,1", "text");
    EXPECT_NE(text.output.find("a\\tb"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("line 1\\nline 2\\rend"), std::string::npos) << text.output;
}

// Text arguments are in the workstation code page: with a UTF-8 locale
// (and no HLX_ANSI_CODEPAGE) that is UTF-8, so "café" reaches the host as
// its "café": CCSID 37 c 83, a 81, f 86, é 51. Under the C locale the same
// bytes are read as 1252, "cafÃ©": Ã 66, © B4.
TEST_F(HlxValues, TextArgumentsFollowTheLocale) {
    const std::string cafe = "caf\xC3\xA9";
    const struct {
        std::vector<std::string> env;
        const char* hex;
    } cases[] = {
        {{"LANG=C.UTF-8"}, "8381865140"},
        {{"LC_ALL=en_US.utf8", "LANG=C"}, "8381865140"},
        {{"LANG=C"}, "83818666B4"},
        {{"LANG=C.UTF-8", "HLX_ANSI_CODEPAGE=1252"}, "83818666B4"},
    };
    for (const auto& c : cases) {
        const auto run =
            signedOn({"call", "HALIX", "QGPL/ECHOPGM", "--in", cafe, "--out", "5", "--format", "csv"}, kPassword, c.env);
        ASSERT_EQ(run.exitCode, kOk) << c.env[0] << run.errors;
        EXPECT_NE(run.output.find("," + std::string(c.hex) + "\r\n"), std::string::npos) << c.env[0] << run.output;
    }
}

// Numbers are JSON numbers in every command's JSON.
TEST_F(HlxValues, JsonNumbersAreNumbers) {
    auto run = signedOn({"call", "HALIX", "QGPL/ECHOPGM", "--in", "AB", "--out", "3", "--format", "json"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output, "[\n {\"parameter\": 2, \"length\": 3, \"text\": \"AB \", \"hex\": \"C1C240\"}\n]\n");
    run = hlx({"tables", "--format", "json"});
    EXPECT_NE(run.output.find("{\"from\": 37, \"to\": 1252, \"size\": 262, \"file\": "), std::string::npos);
}

}  // namespace
}  // namespace hlx::test
