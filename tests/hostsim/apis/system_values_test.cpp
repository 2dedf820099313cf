// QWCRSVAL and QWCCVTDT over the remote-command server: the values the
// tools ask for, found through the offset table, and date conversions
// against hand-worked timestamps.
#include <gtest/gtest.h>

#include <ctime>
#include <map>

#include "api_calls.h"
#include "sim_process.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

// Exercises two system APIs by calling them through a simulator process that each test starts for
// itself. One helper builds the parameter list for a system value request and another unpacks the
// receiver into a map by name, so the tests compare plain bytes instead of offsets. A third does
// the same for date conversions, appending the time zone parameters when zones are given. Replies
// keep the position of the parameters sent, so the tests read the receiver at index 0 or 3 and the
// error code at index 4.
ApiReply systemValues(WireClient& client, std::uint32_t length, const std::vector<std::string>& names) {
    Bytes list;
    for (const auto& name : names) {
        Bytes field = ebcdic(name, 10);
        list.insert(list.end(), field.begin(), field.end());
    }
    return callApi(client, "QWCRSVAL", "QSYS",
                   {output(length), input(bin4(static_cast<std::int32_t>(length))),
                    input(bin4(static_cast<std::int32_t>(names.size()))), input(list), inout(errorCode(116, 116))});
}

// One unpacked entry: type is a single byte, C for character or B for binary, and data has the
// length the entry itself states.
struct SystemValue {
    Bytes type;
    Bytes status;
    Bytes data;
};

// The entries through the offset table, by name.
std::map<std::string, SystemValue> entries(const Bytes& receiver) {
    std::map<std::string, SystemValue> found;
    std::int32_t count = int32At(receiver, 0);
    for (std::int32_t i = 0; i < count; ++i) {
        // The count takes bytes 0 to 3 and the offsets follow it, so entry 2 has its offset at
        // byte 12. Offsets count from the start of the receiver.
        auto at = static_cast<std::size_t>(int32At(receiver, 4 + 4 * static_cast<std::size_t>(i)));
        EXPECT_EQ(at % 4, 0u);
        std::string name = fromEbcdic(receiver, at, 10);
        // Names come blank-padded to ten, and the map is keyed without the padding. For an
        // all-blank name the search gives npos, which plus one is 0, so the whole string is
        // erased.
        name.erase(name.find_last_not_of(' ') + 1);
        // Within an entry the name takes bytes 0 to 9, type 10, status 11, the data length 12 to
        // 15, and the data starts at 16.
        auto length = static_cast<std::size_t>(int32At(receiver, at + 12));
        found[name] = {slice(receiver, at + 10, 1), slice(receiver, at + 11, 1), slice(receiver, at + 16, length)};
    }
    return found;
}

// "CYYMMDD" of the local date now.
Bytes today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // tm_year counts from 1900, so dividing by 100 gives the century digit directly: 2024 is 124,
    // which prints as 1 and 24, and 29 February becomes 1240229.
    std::snprintf(text, sizeof text, "%d%02d%02d%02d", (local.tm_year) / 100, local.tm_year % 100, local.tm_mon + 1,
                  local.tm_mday);
    return cp37(text);
}

TEST(SystemValuesTest, TheValuesTheToolsAskForComeThroughTheOffsetTable) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    const std::vector<std::string> names = {"QCURSYM", "QDECFMT", "QIGC", "QDATE", "QDATFMT", "QDATSEP", "QTIMSEP",
                                            "QCCSID", "QSYSLIBL"};
    // The date is taken on both sides of the call because midnight may pass in between; either one
    // is then accepted for QDATE.
    Bytes before = today();
    ApiReply reply = systemValues(*client, 1024, names);
    Bytes after = today();
    ASSERT_TRUE(reply.ran());
    EXPECT_EQ(int32At(reply.parameters[0], 0), static_cast<std::int32_t>(names.size()));
    auto values = entries(reply.parameters[0]);
    const Bytes character = cp37("C"), binary = cp37("B"), ok = cp37(" ");
    EXPECT_EQ(values["QCURSYM"].data, cp37("$"));
    EXPECT_EQ(values["QDECFMT"].data, cp37(" "));
    EXPECT_EQ(values["QIGC"].data, cp37("0"));
    EXPECT_TRUE(values["QDATE"].data == before || values["QDATE"].data == after);
    EXPECT_EQ(values["QDATFMT"].data, cp37("MDY"));
    EXPECT_EQ(values["QDATSEP"].data, cp37("/"));
    EXPECT_EQ(values["QTIMSEP"].data, cp37(":"));
    EXPECT_EQ(values["QCCSID"].type, binary);
    EXPECT_EQ(values["QCCSID"].data, bin4(65535));
    EXPECT_EQ(values["QSYSLIBL"].data, cp37("QSYS      QSYS2     QHLPSYS   QUSRSYS", 150));
    // Indexing the map above inserts an empty entry for a name the reply lacked, so a missing
    // value also fails the status check here.
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        EXPECT_EQ(value.status, ok);
        if (name != "QCCSID") {
            EXPECT_EQ(value.type, character);
        }
    }
    // Entries come in request order.
    EXPECT_LT(int32At(reply.parameters[0], 4), int32At(reply.parameters[0], 8));
}

TEST(SystemValuesTest, ASmallReceiverAndAnUnknownName) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    // Room for the table of two offsets and one 4-byte-aligned entry of 3 bytes.
    ApiReply reply = systemValues(*client, 12 + 20, {"QDATFMT", "QSYSLIBL"});
    ASSERT_TRUE(reply.ran());
    // The count and two offsets take 12 bytes, and the QDATFMT entry takes 16 + 3 = 19, rounded up
    // to 20. That fills the 32 bytes, so QSYSLIBL is left out and the count says 1, not 2.
    EXPECT_EQ(int32At(reply.parameters[0], 0), 1);
    EXPECT_EQ(entries(reply.parameters[0])["QDATFMT"].data, cp37("MDY"));

    ApiReply unknown = systemValues(*client, 100, {"QDATFMT", "QNOSUCH"});
    EXPECT_EQ(slice(unknown.parameters[4], 8, 7), cp37("CPF1028"));
    // The exception data names the value that was not found, padded to ten.
    EXPECT_EQ(slice(unknown.parameters[4], 16, 10), cp37("QNOSUCH   "));
}

ApiReply convert(WireClient& client, const std::string& from, const Bytes& value, const std::string& to,
                 std::uint32_t outputLength = 17, const std::vector<std::string>& zones = {}) {
    Bytes in = value;
    // Pads with EBCDIC blanks (0x40) to at least 16 bytes. A 15-character *JUL value gains one
    // blank, an 8-byte timestamp eight, and a 17-character value is left whole.
    in.resize(std::max<std::size_t>(value.size(), 16), 0x40);
    std::vector<CallParameter> parameters = {input(ebcdic(from, 10)), input(in), input(ebcdic(to, 10)), output(outputLength),
                                             inout(errorCode(116, 116))};
    // Zones come as a pair, source first and then target; a single element would make zones[1]
    // read past the end.
    if (!zones.empty()) {
        parameters.push_back(input(ebcdic(zones[0], 10)));
        parameters.push_back(input(ebcdic(zones[1], 10)));
        parameters.push_back(output(0));
        parameters.push_back(input(bin4(0)));
        parameters.push_back(input(ebcdic("0", 1)));
    }
    return callApi(client, "QWCCVTDT", "QSYS", parameters);
}

Bytes timestamp(std::uint64_t value) {
    Bytes b;
    // Most significant byte first, whatever the host's byte order. The shift must be signed, since
    // the loop ends when it reaches -8.
    for (int shift = 56; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(value >> shift));
    return b;
}

// Timestamps worked out by hand: 0x8000000000000000 is 2000-01-01 00:00:00,
// bits 0–51 count microseconds.
TEST(SystemValuesTest, DateConversionsBetweenFormats) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    struct Case {
        const char* from;
        Bytes value;
        const char* to;
        Bytes expected;
    };
    // The second timestamp is 0x3E8000 below the first; dropping the 12 low bits leaves 0x3E8 =
    // 1000 microseconds, hence 23:59:59.999 on the last day of 1999. In the *JUL case day 060 of
    // 2024 is 29 February, as 31 + 29 = 60.
    const Case cases[] = {
        {"*DTS", timestamp(0x8000000000000000ULL), "*YYMD", cp37("20000101000000000")},
        {"*DTS", timestamp(0x7FFFFFFFFFC18000ULL), "*YYMD", cp37("19991231235959999")},
        {"*YYMD", cp37("20240229123456789"), "*DTS", timestamp(0xAB58341728608000ULL)},
        {"*YMD", cp37("1240229123456789"), "*MDYY", cp37("02292024123456789")},
        {"*JUL", cp37("124060123456789"), "*DMYY", cp37("29022024123456789")},
        {"*MDY", cp37("0123199235959000"), "*LONGJUL", cp37("1999365235959000 ")},
        {"*DMYY", cp37("01012000000000000"), "*JUL", cp37("100001000000000 ")},
        {"*LONGJUL", cp37("2024366120000000"), "*DMY", cp37("1311224120000000")},
        {"*JOB", cp37("1070415010203004"), "*SYSVAL", cp37("1070415010203004")},  // both the system's *MDY
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        ApiReply reply = convert(*client, c.from, c.value, c.to);
        ASSERT_TRUE(reply.ran());
        EXPECT_EQ(int32At(reply.parameters[4], 4), 0);
        // Compares just the expected length, because the output is 17 bytes while a timestamp
        // fills 8 and several formats 16.
        EXPECT_EQ(slice(reply.parameters[3], 0, c.expected.size()), c.expected);
    }
    // The run-time's 16-byte field cuts the last millisecond digit of *YYMD.
    ApiReply cut = convert(*client, "*YYMD", cp37("2024022912345678"), "*YMD", 16);
    // The input ends in milliseconds 78 with the third digit gone, which is read as 0 and gives
    // 780.
    EXPECT_EQ(cut.parameters[3], cp37("1240229123456780"));

    struct Bad {
        const char* from;
        Bytes value;
        const char* to;
        Bytes exception;  // identifier and data
    };
    // In order: 30 February, hour 24 with minute 60, letters in the milliseconds, then an unknown
    // format as target and as source.
    const Bad bad[] = {
        {"*YMD", cp37("1240230123456789"), "*YYMD", cp37("CPF1060")},
        {"*YMD", cp37("1240229246000000"), "*YYMD", cp37("CPF1061")},
        {"*YMD", cp37("12402291234567AB"), "*YYMD", cp37("CPF1061")},
        {"*YMD", cp37("1240229123456789"), "*DOS", cp37("CPF3C3C")},
        {"*NOSUCH", cp37("1240229123456789"), "*YYMD", cp37("CPF3C3C")},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(std::string(b.from) + " to " + b.to);
        ApiReply reply = convert(*client, b.from, b.value, b.to);
        // The call still counts as run when the conversion is refused; the failure shows in the
        // error code.
        ASSERT_TRUE(reply.ran());
        EXPECT_EQ(slice(reply.parameters[4], 8, 7), b.exception);
    }
}

TEST(SystemValuesTest, TheCurrentTimeAndTimeZones) {
    const std::string fixture = sandboxPath("utc-5.json");
    writeFile(fixture, R"({"users": [{"user": "HLXDEMO", "password": "DEMOPASS"}], "libraries": [{"name": "QGPL"}],
                          "systemValues": {"QUTCOFFSET": "-0500", "QTIMZON": "QN0500EST"}})");
    // The fixture has to be written before this, as the process is started with its path.
    SimProcess sim({}, fixture);
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");

    std::time_t before = std::time(nullptr);
    // The empty value reaches the API as 16 blanks.
    ApiReply now = convert(*client, "*CURRENT", {}, "*YYMD");
    std::time_t after = std::time(nullptr);
    ASSERT_TRUE(now.ran());
    auto year = [](std::time_t at) {
        std::tm local{};
        localtime_r(&at, &local);
        return cp37(std::to_string(local.tm_year + 1900));
    };
    Bytes reported = slice(now.parameters[3], 0, 4);
    EXPECT_TRUE(reported == year(before) || reported == year(after));

    // Local time is UTC less five hours, across a year end.
    ApiReply toLocal = convert(*client, "*YYMD", cp37("20240101030000000"), "*YYMD", 17, {"*UTC", "*SYS"});
    ASSERT_TRUE(toLocal.ran());
    // 03:00 on 1 January 2024 less five hours is 22:00 on 31 December 2023, so day, month and year
    // all change.
    EXPECT_EQ(toLocal.parameters[3], cp37("20231231220000000"));
    ApiReply toUtc = convert(*client, "*YYMD", cp37("20231231220000000"), "*YYMD", 17, {"QN0500EST", "*UTC"});
    EXPECT_EQ(toUtc.parameters[3], cp37("20240101030000000"));
    ApiReply unknownZone = convert(*client, "*YYMD", cp37("20231231220000000"), "*YYMD", 17, {"*SYS", "NOZONE"});
    EXPECT_EQ(slice(unknownZone.parameters[4], 8, 7), cp37("CPF3C3C"));
    // The data is the position of the rejected parameter, counted from one: the target zone
    // follows the five basic parameters and the source zone, making it the seventh.
    EXPECT_EQ(slice(unknownZone.parameters[4], 16, 4), cp37("7   "));
}

}  // namespace
}  // namespace hlx::test
