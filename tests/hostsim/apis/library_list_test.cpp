// The job's library list: QLICHGLL changes it for the calls that follow on
// the same connection only, the tools' product library is on it from release
// 5.1 on, and QCMDEXC runs library list commands.
#include <gtest/gtest.h>

#include "api_calls.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

struct LibraryList {
    std::vector<std::string> system, product, current, user;
};

std::vector<std::string> names(const Bytes& receiver, std::size_t& at, std::int32_t count) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < count; ++i, at += 11) {
        std::string name = fromEbcdic(receiver, at, 11);
        out.push_back(name.substr(0, name.find(' ')));
    }
    return out;
}

// JOBI0700 as the run-time reads it: four counts, then 11-byte entries.
LibraryList libraryList(WireClient& client) {
    ApiReply reply = callApi(client, "QUSRJOBI", "*LIBL",
                             {output(1024), input(bin4(1024)), input(ebcdic("JOBI0700", 8)), input(ebcdic("*", 26)),
                              input(ebcdic("", 16)), inout(errorCode(116, 116))});
    EXPECT_TRUE(reply.ran());
    if (!reply.ran()) return {};
    const Bytes& r = reply.parameters[0];
    std::size_t at = 80;
    LibraryList list;
    list.system = names(r, at, int32At(r, 64));
    list.product = names(r, at, int32At(r, 68));
    list.current = names(r, at, int32At(r, 72));
    list.user = names(r, at, int32At(r, 76));
    EXPECT_EQ(static_cast<std::size_t>(int32At(r, 0)), at);
    return list;
}

Bytes entries(const std::vector<std::string>& libraries) {
    Bytes out;
    for (const auto& library : libraries) {
        Bytes field = ebcdic(library, 11);
        out.insert(out.end(), field.begin(), field.end());
    }
    return out;
}

// QLICHGLL as the run-time sends it: 11-character fields, the user list
// (possibly empty) and its number, a 116-byte error code.
ApiReply changeLibraryList(WireClient& client, const std::string& current, const std::string& first,
                           const std::string& second, const std::vector<std::string>& user, std::int32_t count) {
    return callApi(client, "QLICHGLL", "*LIBL",
                   {inout(ebcdic(current, 11)), inout(ebcdic(first, 11)), inout(ebcdic(second, 11)), inout(entries(user)),
                    inout(bin4(count)), inout(errorCode(116, 116))});
}

Bytes exceptionOf(const ApiReply& reply) { return slice(reply.parameters[5], 8, 7); }

TEST(LibraryListTest, ChangesReachLaterCallsOfTheSameConnectionOnly) {
    SimProcess sim({"--release", "V4R5M0"});
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    auto other = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    LibraryList start = libraryList(*client);
    EXPECT_EQ(start.system, (std::vector<std::string>{"QSYS", "QSYS2", "QHLPSYS", "QUSRSYS"}));
    EXPECT_TRUE(start.product.empty());
    EXPECT_EQ(start.current, std::vector<std::string>{"HLXDEMO"});
    EXPECT_EQ(start.user, (std::vector<std::string>{"QGPL", "QTEMP", "HLXDATA"}));

    // The product-library change of the tools: the user part stays (number -1).
    ApiReply added = changeLibraryList(*client, "*SAME", "DAZAR", "*SAME", {}, -1);
    ASSERT_TRUE(added.ran());
    EXPECT_EQ(int32At(added.parameters[5], 4), 0);
    LibraryList withProduct = libraryList(*client);
    EXPECT_EQ(withProduct.product, std::vector<std::string>{"DAZAR"});
    EXPECT_EQ(withProduct.user, start.user);

    ASSERT_TRUE(changeLibraryList(*client, "QGPL", "*SAME", "ZIZI", {"HLXDATA", "HLXDEMO"}, 2).ran());
    LibraryList changed = libraryList(*client);
    EXPECT_EQ(changed.product, (std::vector<std::string>{"DAZAR", "ZIZI"}));
    EXPECT_EQ(changed.current, std::vector<std::string>{"QGPL"});
    EXPECT_EQ(changed.user, (std::vector<std::string>{"HLXDATA", "HLXDEMO"}));

    // *CRTDFT, *NONE and a single *NONE empty their parts.
    ASSERT_TRUE(changeLibraryList(*client, "*CRTDFT", "*NONE", "*SAME", {"*NONE"}, 1).ran());
    LibraryList emptied = libraryList(*client);
    EXPECT_EQ(emptied.product, std::vector<std::string>{"ZIZI"});
    EXPECT_TRUE(emptied.current.empty());
    EXPECT_TRUE(emptied.user.empty());

    LibraryList untouched = libraryList(*other);
    EXPECT_TRUE(untouched.product.empty());
    EXPECT_EQ(untouched.user, start.user);
}

TEST(LibraryListTest, AFailedChangeLeavesTheListAsItWas) {
    SimProcess sim({"--release", "V4R5M0"});
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    LibraryList before = libraryList(*client);
    struct Case {
        const char* current;
        const char* first;
        std::vector<std::string> user;
        std::int32_t count;
        const char* id;
        Bytes data;
    };
    const Case cases[] = {
        {"*SAME", "NOLIB", {}, -1, "CPF2110", cp37("NOLIB     ")},
        {"NOLIB", "DAZAR", {}, -1, "CPF2110", cp37("NOLIB     ")},
        {"*SAME", "DAZAR", {"QGPL", "NOLIB"}, 2, "CPF2110", cp37("NOLIB     ")},
        {"*SAME", "DAZAR", {"QGPL", "QGPL"}, 2, "CPF2103", cp37("QGPL      ")},
        {"*SAME", "QGPL", {}, -1, "CPF2103", cp37("QGPL      ")},  // already in the user part
        {"*SAME", "DAZAR", {}, 251, "CPF3C3C", cp37("5   ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ApiReply reply = changeLibraryList(*client, c.current, c.first, "*SAME", c.user, c.count);
        ASSERT_TRUE(reply.ran());
        EXPECT_EQ(exceptionOf(reply), cp37(c.id));
        EXPECT_EQ(slice(reply.parameters[5], 16, c.data.size()), c.data);
        LibraryList after = libraryList(*client);
        EXPECT_EQ(after.product, before.product);
        EXPECT_EQ(after.current, before.current);
        EXPECT_EQ(after.user, before.user);
    }
}

// Below release 5.1 a job starts without DAZAR; from 5.1 on with it as its
// first product library; the setting overrides the release either way.
TEST(LibraryListTest, TheProductLibraryRuleFollowsTheRelease) {
    struct Case {
        std::vector<std::string> options;
        bool listed;
    };
    const Case cases[] = {
        {{"--release", "V4R5M0"}, false},
        {{"--release", "V5R1M0"}, true},
        {{"--server-version", "0x00050000"}, false},
        {{}, true},
        {{"--release", "V5R4M0", "--product-library-listed", "no"}, false},
        {{"--release", "V4R5M0", "--product-library-listed", "yes"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.empty() ? std::string("default") : c.options.back());
        SimProcess sim(c.options);
        auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
        EXPECT_EQ(libraryList(*client).product, c.listed ? std::vector<std::string>{"DAZAR"} : std::vector<std::string>{});
        // The tools' change succeeds either way (when listed, it changes nothing); the
        // command form then finds the library on the list.
        ApiReply again = changeLibraryList(*client, "*SAME", "DAZAR", "*SAME", {}, -1);
        EXPECT_EQ(exceptionOf(again), Bytes(7, 0x00));
        EXPECT_EQ(libraryList(*client).product, std::vector<std::string>{"DAZAR"});
        ApiReply command = callApi(*client, "QCMDEXC", "QSYS",
                                   {input(ebcdic("ADDLIBLE LIB(DAZAR)", 32)), input(Bytes{0, 0, 0, 0, 0x19, 0, 0, 0x0F})});
        EXPECT_EQ(command.code, 0x0501);
        EXPECT_EQ(command.escape(), "CPF2103");
    }
}

// QCMDEXC: the text, its length as PACKED(15,5); the command's own escape
// message ends a failing call.
TEST(LibraryListTest, CommandsRunThroughQcmdexc) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    // "RMVLIBLE LIB(QTEMP)" is 19 characters: 0000000019.00000 and the sign F.
    ApiReply removed = callApi(*client, "QCMDEXC", "QSYS",
                               {input(ebcdic("RMVLIBLE LIB(QTEMP) and more text", 40)),
                                input(Bytes{0x00, 0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x0F})});
    EXPECT_TRUE(removed.ran());
    EXPECT_EQ(libraryList(*client).user, (std::vector<std::string>{"QGPL", "HLXDATA"}));

    struct Case {
        const char* text;
        Bytes length;
        const char* escape;
    };
    const Case cases[] = {
        {"DLTLIB NOSUCH", {0, 0, 0, 0, 0x13, 0, 0, 0x0F}, "CPF2110"},
        {"DLTLIB NOSUCH", {0, 0, 0, 0, 0x13, 0, 0x10, 0x0F}, "CPF3C3C"},  // 13.00100 is not whole
        {"DLTLIB NOSUCH", {0, 0, 0, 0, 0x99, 0, 0, 0x0F}, "CPF3C3C"},     // 99: longer than the text
        {"DLTLIB NOSUCH", {0, 0, 0, 0, 0x13, 0, 0, 0x0A}, "CPF3C3C"},     // not a packed sign
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escape);
        ApiReply reply = callApi(*client, "QCMDEXC", "QSYS", {input(ebcdic(c.text, 32)), input(c.length)});
        EXPECT_EQ(reply.code, 0x0501);
        EXPECT_EQ(reply.escape(), c.escape);
    }
}

}  // namespace
}  // namespace hlx::test
