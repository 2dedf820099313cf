// The user space APIs over the remote-command server: create, change,
// retrieve past the end, attributes, pointer, delete, and QTEMP being the
// job's own.
#include <gtest/gtest.h>

#include <algorithm>

#include "api_calls.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

// As the run-time calls it: nine parameters, the domain after the error code.
ApiReply create(WireClient& client, const std::string& qualified, std::int32_t size, const std::string& replace,
                std::uint8_t initial = 0x00) {
    return callApi(client, "QUSCRTUS", "QSYS",
                   {input(ebcdic(qualified, 20)), input(ebcdic("TEST", 10)), input(bin4(size)), input(Bytes{initial}),
                    input(ebcdic("*ALL", 10)), input(ebcdic("Made by a test", 50)), input(ebcdic(replace, 10)),
                    inout(errorCode(116, 116)), input(ebcdic("*USER", 10))});
}

ApiReply retrieve(WireClient& client, const std::string& qualified, std::int32_t start, std::int32_t length) {
    return callApi(client, "QUSRTVUS", "QSYS",
                   {input(ebcdic(qualified, 20)), input(bin4(start)), input(bin4(length)),
                    output(static_cast<std::uint32_t>(length)), inout(errorCode(116, 116))});
}

ApiReply change(WireClient& client, const std::string& qualified, std::int32_t start, const Bytes& data) {
    return callApi(client, "QUSCHGUS", "QSYS",
                   {input(ebcdic(qualified, 20)), input(bin4(start)), input(bin4(static_cast<std::int32_t>(data.size()))),
                    input(data), input(ebcdic("0", 1)), inout(errorCode(116, 116))});
}

ApiReply oneName(WireClient& client, const std::string& program, const std::string& qualified) {
    std::vector<CallParameter> parameters = {input(ebcdic(qualified, 20))};
    if (program == "QUSPTRUS") parameters.push_back(output(16));
    parameters.push_back(inout(errorCode(116, 116)));
    return callApi(client, program, "QSYS", parameters);
}

ApiReply attributes(WireClient& client, const std::string& qualified) {
    return callApi(client, "QUSRUSAT", "QSYS",
                   {output(24), input(bin4(24)), input(ebcdic("SPCA0100", 8)), input(ebcdic(qualified, 20)),
                    inout(errorCode(116, 116))});
}

// The exception identifier and data of a call's error code (the last
// parameter that comes back).
Bytes exception(const ApiReply& reply, std::size_t dataLength) {
    EXPECT_TRUE(reply.ran());
    auto e = std::find_if(reply.parameters.rbegin(), reply.parameters.rend(), [](const Bytes& p) { return !p.empty(); });
    if (e == reply.parameters.rend()) return {};
    Bytes out = slice(*e, 8, 7);
    Bytes data = slice(*e, 16, dataLength);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The identifier field of an error code that took no exception.
const Bytes kNoException(7, 0x00);

TEST(UserSpaceTest, ALifeInQtemp) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    const std::string space = "TESTSPC   QTEMP";
    ASSERT_EQ(exception(create(*client, space, 100, "*NO", 0x40), 0), kNoException);
    EXPECT_EQ(exception(create(*client, space, 100, "*NO"), 27), cp37("CPF9870TESTSPC   QTEMP     USRSPC "));

    EXPECT_EQ(exception(change(*client, space, 1, cp37("HELLO")), 0), kNoException);
    ApiReply read = retrieve(*client, space, 1, 7);
    EXPECT_EQ(read.parameters[3], cp37("HELLO  "));  // the rest holds the initial value, a blank

    // Past the end: CPF3C14; a change past the end grows the space.
    EXPECT_EQ(exception(retrieve(*client, space, 96, 10), 20), cp37("CPF3C14TESTSPC   QTEMP     "));
    EXPECT_EQ(exception(change(*client, space, 99, cp37("0123456789")), 0), kNoException);
    ApiReply grown = attributes(*client, space);
    ASSERT_TRUE(grown.ran());
    EXPECT_EQ(int32At(grown.parameters[0], 4), 24);
    EXPECT_EQ(int32At(grown.parameters[0], 8), 108);
    EXPECT_EQ(slice(grown.parameters[0], 12, 12), cp37("1 QTEMP     "));  // auto-extendible, initial value blank
    EXPECT_EQ(retrieve(*client, space, 97, 12).parameters[3], cp37("  0123456789"));

    // Replace *YES makes it anew.
    EXPECT_EQ(exception(create(*client, space, 50, "*YES"), 0), kNoException);
    EXPECT_EQ(int32At(attributes(*client, space).parameters[0], 8), 50);
    EXPECT_EQ(retrieve(*client, space, 1, 5).parameters[3], Bytes(5, 0x00));

    // A pointer does not travel: 16 zero bytes once the space is found.
    ApiReply pointer = oneName(*client, "QUSPTRUS", "TESTSPC   *LIBL");
    ASSERT_TRUE(pointer.ran());
    EXPECT_EQ(pointer.parameters[1], Bytes(16, 0x00));

    EXPECT_EQ(exception(oneName(*client, "QUSDLTUS", space), 0), kNoException);
    EXPECT_EQ(exception(retrieve(*client, space, 1, 5), 27), cp37("CPF9801TESTSPC   QTEMP     USRSPC "));
    EXPECT_EQ(exception(oneName(*client, "QUSPTRUS", "TESTSPC   *LIBL"), 27), cp37("CPF9801TESTSPC   *LIBL     USRSPC "));
}

TEST(UserSpaceTest, QtempIsTheJobsOwnAndOtherLibrariesAreShared) {
    SimProcess sim;
    auto first = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    auto second = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    ASSERT_TRUE(create(*first, "MINE      QTEMP", 10, "*NO").ran());
    ASSERT_TRUE(create(*first, "SHARED    HLXDEMO", 10, "*NO").ran());
    EXPECT_EQ(exception(retrieve(*second, "MINE      QTEMP", 1, 4), 7), cp37("CPF9801MINE   "));
    EXPECT_EQ(exception(retrieve(*second, "SHARED    *LIBL", 1, 4), 0), kNoException);
    // The second job makes a space of the same name in its own QTEMP.
    EXPECT_EQ(exception(create(*second, "MINE      QTEMP", 10, "*NO"), 0), kNoException);

    // The fixture's space holds its text at the start.
    EXPECT_EQ(retrieve(*second, "DEMOSPACE HLXDEMO", 1, 21).parameters[3], cp37("Halix demo user space"));
}

TEST(UserSpaceTest, ValuesOutOfRangeAndMissingLibraries) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    struct Case {
        ApiReply reply;
        Bytes expected;
    };
    const Case cases[] = {
        {create(*client, "X         NOLIB", 10, "*NO"), cp37("CPF9810NOLIB     ")},
        {create(*client, "X         QTEMP", 0, "*NO"), cp37("CPF3C3C3   ")},
        {create(*client, "X         QTEMP", 16776705, "*NO"), cp37("CPF3C3C3   ")},
        {create(*client, "X         QTEMP", 10, "*MAYBE"), cp37("CPF3C3C7   ")},
        {create(*client, "X         *LIBL", 10, "*NO"), cp37("CPF3C3C1   ")},
        {retrieve(*client, "DEMOSPACE HLXDEMO", 0, 4), cp37("CPF3C3C2   ")},
        {retrieve(*client, "DEMOSPACE NOLIB", 1, 4), cp37("CPF9810NOLIB     ")},
        {change(*client, "DEMOSPACE HLXDEMO", 16776704, cp37("AB")), cp37("CPF3C14DEMOSPACE HLXDEMO   ")},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(exception(cases[i].reply, cases[i].expected.size() - 7), cases[i].expected);
    }
    // *CURLIB on create is the job's current library.
    ASSERT_TRUE(create(*client, "CURSPC    *CURLIB", 10, "*NO").ran());
    EXPECT_EQ(slice(attributes(*client, "CURSPC    HLXDEMO").parameters[0], 14, 10), cp37("HLXDEMO   "));
}

}  // namespace
}  // namespace hlx::test
