// QUSRJOBI and QSYRUSRI over the remote-command server: the job's and the
// profiles' information at the offsets of the host's published layouts.
#include <gtest/gtest.h>

#include "api_calls.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

// Exercises two information calls end to end: each test starts a simulated host, signs on, sends a
// call and compares slices of the returned receiver with expected EBCDIC bytes. The two helpers
// build the parameter lists, and the tests read the reply by parameter index, with the receiver at
// 0 and the error code last. A receiver begins with two integers, bytes returned at 0 and bytes
// available at 4. Failed lookups are read from the error code structure, with the message
// identifier at 8 and its data from 16.
ApiReply jobInformation(WireClient& client, std::uint32_t length, const std::string& format,
                        const Bytes& job = ebcdic("*", 26), const Bytes& internal = ebcdic("", 16)) {
    // The receiver size goes out twice, as the output parameter and as a 4-byte integer, and both
    // come from length so that they agree. The error code is the sixth parameter, hence
    // parameters[5] in the tests.
    return callApi(client, "QUSRJOBI", "QSYS",
                   {output(length), input(bin4(static_cast<std::int32_t>(length))), input(ebcdic(format, 8)), input(job),
                    input(internal), inout(errorCode(116, 116))});
}

// Takes no job name or internal identifier, so the error code is the fifth parameter and failures
// are read from parameters[4], not parameters[5].
ApiReply userInformation(WireClient& client, std::uint32_t length, const std::string& format, const std::string& user) {
    return callApi(client, "QSYRUSRI", "QSYS",
                   {output(length), input(bin4(static_cast<std::int32_t>(length))), input(ebcdic(format, 8)),
                    input(ebcdic(user, 10)), inout(errorCode(116, 116))});
}

// Each test gets its own host process and connection. sim_ must stay declared before client_:
// members are initialized in declaration order and client_ needs the port; destruction in reverse
// order drops the client first.
class JobAndUserTest : public ::testing::Test {
protected:
    SimProcess sim_;
    std::unique_ptr<WireClient> client_ = remoteCommandSession(sim_.port(8475), "HLXDEMO", "DEMOPASS");
};

TEST_F(JobAndUserTest, JobFormatsCarryTheJobAndTheSystemValues) {
    ApiReply basic = jobInformation(*client_, 100, "JOBI0100");
    ASSERT_TRUE(basic.ran());
    const Bytes& b = basic.parameters[0];
    // The receiver has 100 bytes, but the count stops at the layout's end: the last field starts
    // at 76 and is 10 long, giving 86.
    EXPECT_EQ(int32At(b, 0), 86);
    EXPECT_EQ(int32At(b, 4), 86);
    EXPECT_EQ(slice(b, 8, 20), cp37("QZRCSRVS  HLXDEMO   "));
    EXPECT_EQ(slice(b, 50, 11), cp37("*ACTIVE   B"));
    EXPECT_EQ(slice(b, 76, 10), cp37("*YES", 10));

    // The run-time asks for 584 bytes; the layout ends at 564.
    ApiReply attributes = jobInformation(*client_, 584, "JOBI0400");
    ASSERT_TRUE(attributes.ran());
    const Bytes& a = attributes.parameters[0];
    EXPECT_EQ(int32At(a, 0), 564);
    EXPECT_EQ(int32At(a, 4), 564);
    EXPECT_EQ(slice(a, 8, 26), slice(b, 8, 26));  // the same job
    EXPECT_EQ(slice(a, 103, 20), cp37("QDFTJOBD  QGPL      "));
    EXPECT_EQ(slice(a, 218, 5), cp37("/*MDY"));   // QDATSEP, QDATFMT of the demo host
    EXPECT_EQ(slice(a, 299, 1), cp37(":"));
    EXPECT_EQ(int32At(a, 300), 37);
    EXPECT_EQ(int32At(a, 372), 37);
    EXPECT_EQ(slice(a, 342, 5), cp37("ENUUS"));
    EXPECT_EQ(slice(a, 456, 1), cp37(" "));
    EXPECT_EQ(slice(a, 554, 10), cp37("*JOBLOGSVR"));
    // Two adjacent 13-digit times, 62 + 13 = 75. Their values depend on when the test runs, so
    // only the century digit and the digit range are checked.
    for (std::size_t at : {62u, 75u}) {
        Bytes entered = slice(a, at, 13);
        EXPECT_EQ(entered[0], 0xF1) << "century digit of 20xx";
        for (std::uint8_t digit : entered) EXPECT_TRUE(digit >= 0xF0 && digit <= 0xF9);
    }

    ApiReply small = jobInformation(*client_, 40, "JOBI0400");
    // Bytes returned is cut to the receiver's 40, while bytes available still reports the full
    // 564.
    EXPECT_EQ(int32At(small.parameters[0], 0), 40);
    EXPECT_EQ(int32At(small.parameters[0], 4), 564);
}

// The internal identifier from a first call finds the job again; an
// identifier or a name of no job gives an exception.
TEST_F(JobAndUserTest, TheJobByItsInternalIdentifierOrName) {
    ApiReply first = jobInformation(*client_, 86, "JOBI0100");
    ASSERT_TRUE(first.ran());
    // The identifier directly follows the 26-byte job name: 8 + 26 = 34.
    Bytes internal = slice(first.parameters[0], 34, 16);
    Bytes qualified = slice(first.parameters[0], 8, 26);

    ApiReply again = jobInformation(*client_, 86, "JOBI0100", ebcdic("*INT", 26), internal);
    ASSERT_TRUE(again.ran());
    EXPECT_EQ(slice(again.parameters[0], 8, 26), qualified);
    EXPECT_EQ(jobInformation(*client_, 86, "JOBI0100", qualified).parameters[0], first.parameters[0]);

    Bytes other = internal;
    // Flipping every bit of one byte guarantees a different identifier, whatever value the host
    // handed out.
    other[0] ^= 0xFF;
    ApiReply gone = jobInformation(*client_, 86, "JOBI0100", ebcdic("*INT", 26), other);
    EXPECT_EQ(slice(gone.parameters[5], 8, 7), cp37("CPF3C52"));
    ApiReply unknown = jobInformation(*client_, 86, "JOBI0100", ebcdic("QZRCSRVS  NOBODY    000001", 26));
    EXPECT_EQ(slice(unknown.parameters[5], 8, 7), cp37("CPF3C53"));
    EXPECT_EQ(slice(unknown.parameters[5], 16, 26), cp37("QZRCSRVS  NOBODY    000001"));
    ApiReply format = jobInformation(*client_, 86, "JOBI0999");
    EXPECT_EQ(slice(format.parameters[5], 8, 7), cp37("CPF3C21"));
}

TEST_F(JobAndUserTest, UserFormatsOfTheStoredProfiles) {
    ApiReply basic = userInformation(*client_, 83, "USRI0100", "HLXEXPIRED");
    ASSERT_TRUE(basic.ran());
    const Bytes& b = basic.parameters[0];
    EXPECT_EQ(int32At(b, 4), 83);
    EXPECT_EQ(slice(b, 8, 10), cp37("HLXEXPIRED"));
    EXPECT_EQ(slice(b, 36, 10), cp37("*ENABLED", 10));
    EXPECT_EQ(slice(b, 72, 1), cp37("Y"));  // password set to expired
    EXPECT_EQ(slice(userInformation(*client_, 83, "USRI0100", "HLXOFF").parameters[0], 36, 10), cp37("*DISABLED", 10));

    ApiReply groups = userInformation(*client_, 254, "USRI0200", "HLXTEST");
    ASSERT_TRUE(groups.ran());
    const Bytes& g = groups.parameters[0];
    EXPECT_EQ(int32At(g, 4), 104);
    EXPECT_EQ(slice(g, 8, 20), cp37("HLXTEST   *USER     "));
    EXPECT_EQ(slice(g, 28, 15), cp37("NNNNNNNNNNNNNNN"));
    // With a count of 0 at 100, the offset at 96 points just past the fixed part, which is also
    // the available length, 104.
    EXPECT_EQ(int32At(g, 96), 104);
    EXPECT_EQ(int32At(g, 100), 0);

    ApiReply full = userInformation(*client_, 1024, "USRI0300", "*CURRENT");
    ASSERT_TRUE(full.ran());
    const Bytes& f = full.parameters[0];
    // Kept as a variable because the later checks compare the locale's end and the shortened call
    // against it.
    std::int32_t available = int32At(f, 4);
    EXPECT_EQ(int32At(f, 0), available);
    EXPECT_EQ(slice(f, 8, 10), cp37("HLXDEMO", 10));
    EXPECT_EQ(slice(f, 72, 11), cp37("N*USER     "));
    EXPECT_EQ(slice(f, 138, 10), cp37("HLXDEMO", 10));  // the current library the run-time reads
    EXPECT_EQ(slice(f, 198, 50), cp37("Demo user", 50));
    EXPECT_EQ(int32At(f, 440), 37);
    // The home directory through its offset and length: a 32-byte head, then the path.
    std::int32_t home = int32At(f, 600), homeLength = int32At(f, 604);
    // Stops the test before the offset is used as an index; a negative value would become a huge
    // size_t in the casts below.
    ASSERT_GE(home, 644);
    // The length at 604 covers head and path, 45 bytes, while the one at 16 inside the head counts
    // the path's 13 characters alone.
    EXPECT_EQ(homeLength, 32 + 13);
    EXPECT_EQ(int32At(f, static_cast<std::size_t>(home) + 16), 13);
    EXPECT_EQ(slice(f, static_cast<std::size_t>(home) + 32, 13), cp37("/home/HLXDEMO"));
    std::int32_t locale = int32At(f, 624);
    EXPECT_EQ(int32At(f, 628), 10);
    EXPECT_EQ(slice(f, static_cast<std::size_t>(locale), 10), cp37("*SYSVAL   "));
    EXPECT_LE(locale + 10, available);

    // A receiver shorter than the format, as the run-time's first call may be.
    ApiReply cut = userInformation(*client_, 254, "USRI0300", "*CURRENT");
    EXPECT_EQ(int32At(cut.parameters[0], 0), 254);
    EXPECT_EQ(int32At(cut.parameters[0], 4), available);

    ApiReply missing = userInformation(*client_, 83, "USRI0100", "NOBODY");
    EXPECT_EQ(slice(missing.parameters[4], 8, 7), cp37("CPF2204"));
    EXPECT_EQ(slice(missing.parameters[4], 16, 10), cp37("NOBODY    "));
}

}  // namespace
}  // namespace hlx::test
