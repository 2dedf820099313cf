// The tools' project lists QVDEPAPI in ZIZI over the demo fixture's
// QUSRSYS/QALYPROJS, QALYGROUPS and QALYPARTS, called as the client calls it
// (request block and a 28316-byte data block, both input-output, after
// putting ZIZI on the library list): projects of a user with *USE (type 24)
// and all of them (21), groups of a project, parts of a group in both part
// formats and by part type; the name filter of hlx/project_lists.h applied to
// a part list; failures with "V" at 68 and the message at 246 and 253.
#include <gtest/gtest.h>

#include "api_calls.h"
#include "hlx/project_lists.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

struct ListRequest {
    std::uint16_t type = 21;
    std::string file = "QALYPROJS";
    std::string format = "PRJL0100";
    std::string project{}, group{}, partOption = "*DFT";
};

Bytes requestBlock(const ListRequest& r) {
    return toolRequestBlock(r.type, 28316,
                            {{20, cp37(r.file, 10)}, {30, cp37("QUSRSYS", 10)}, {40, cp37(r.file, 10)},
                             {116, cp37(r.format, 10)}, {136, cp37(r.project, 32)}, {169, cp37(r.group, 32)},
                             {235, cp37(r.partOption, 10)}});
}

struct List {
    std::uint16_t status = 0xFFFF;
    std::string messageId;
    Bytes messageText;  // 253..356
    Bytes header;       // the 192 bytes of the generic list header
    std::int32_t entrySize = 0;
    std::vector<Bytes> entries;
};

List listOf(WireClient& client, const ListRequest& r) {
    List list;
    ApiReply reply = callApi(client, "QVDEPAPI", "*LIBL", {inout(requestBlock(r)), inout(Bytes(28316, 0x00))});
    if (!reply.ran()) {
        ADD_FAILURE() << "QVDEPAPI did not run: " << reply.escape();
        return list;
    }
    const Bytes& block = reply.parameters[0];
    const Bytes& data = reply.parameters[1];
    list.status = get16(block, 100);
    list.messageId = fromEbcdic(block, 246, 7);
    list.messageText = slice(block, 253, 103);
    list.header = slice(data, 0, 192);
    auto offset = static_cast<std::size_t>(int32At(data, 124));
    std::int32_t count = int32At(data, 132);
    list.entrySize = int32At(data, 136);
    for (std::int32_t i = 0; i < count; ++i)
        list.entries.push_back(slice(data, offset + static_cast<std::size_t>(i * list.entrySize), static_cast<std::size_t>(list.entrySize)));
    return list;
}

std::unique_ptr<WireClient> sessionWithZizi(SimProcess& sim, const std::string& user, const std::string& password) {
    auto client = remoteCommandSession(sim.port(8475), user, password);
    ApiReply added = callApi(*client, "QLICHGLL", "QSYS",
                             {inout(cp37("*SAME", 11)), inout(cp37("*SAME", 11)), inout(cp37("ZIZI", 11)), inout({}),
                              inout(bin4(-1)), inout(errorCode(116, 116))});
    EXPECT_TRUE(added.ran());
    return client;
}

std::vector<std::string> firstColumn(const List& list, std::size_t width) {
    std::vector<std::string> names;
    for (const auto& e : list.entries) {
        std::string name = fromEbcdic(e, 0, width);
        names.push_back(name.erase(name.find_last_not_of(' ') + 1));
    }
    return names;
}

TEST(ProjectListsTest, ProjectsAllOrUsableAndTheHeader) {
    SimProcess sim;
    auto demo = sessionWithZizi(sim, "HLXDEMO", "DEMOPASS");
    List all = listOf(*demo, {});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(slice(all.header, 68, 22), cp37("V3R6PRJL0100QVDEPAPI  "));
    EXPECT_EQ(slice(all.header, 103, 1), cp37("C"));
    EXPECT_EQ(int32At(all.header, 124), 192);
    EXPECT_EQ(int32At(all.header, 128), 3 * 102);
    EXPECT_EQ(all.entrySize, 102);
    ASSERT_EQ(all.entries.size(), 3u);
    // name 32, text 50, owner 10, the user's authority 10
    EXPECT_EQ(all.entries[0], cp37(std::string("INVENTORY").append(23, ' ') + std::string("Stock keeping").append(37, ' ') +
                                   "HLXTEST   *CHANGE", 102));
    EXPECT_EQ(fromEbcdic(all.entries[1], 92, 10), "*EXCLUDE  ");
    EXPECT_EQ(fromEbcdic(all.entries[2], 0, 7) + fromEbcdic(all.entries[2], 82, 20), "PAYROLLHLXDEMO   *ALL      ");

    ListRequest usable;
    usable.type = 24;
    EXPECT_EQ(firstColumn(listOf(*demo, usable), 32), (std::vector<std::string>{"INVENTORY", "PAYROLL"}));
    auto test = sessionWithZizi(sim, "HLXTEST", "TESTPASS");
    List theirs = listOf(*test, usable);
    EXPECT_EQ(firstColumn(theirs, 32), (std::vector<std::string>{"INVENTORY", "ORDERS", "PAYROLL"}));
    EXPECT_EQ(fromEbcdic(theirs.entries[2], 92, 4), "*USE");
}

TEST(ProjectListsTest, GroupsAndPartsOfAProject) {
    SimProcess sim;
    auto client = sessionWithZizi(sim, "HLXDEMO", "DEMOPASS");
    ListRequest groups{22, "QALYGROUPS", "PRJL0100", "PAYROLL"};
    List g = listOf(*client, groups);
    EXPECT_EQ(g.entrySize, 114);
    EXPECT_EQ(firstColumn(g, 32), (std::vector<std::string>{"DEVELOP", "PRODUCTION", "TEST"}));
    EXPECT_EQ(g.entries[0], cp37(std::string("DEVELOP").append(25, ' ') + std::string("TEST").append(28, ' ') + "Development", 114));

    ListRequest parts{23, "QALYPARTS", "PRJL0100", "PAYROLL", "DEVELOP"};
    List p = listOf(*client, parts);
    EXPECT_EQ(p.entrySize, 32);
    const std::vector<std::string> all = {"", "PAYCALC", "PAYCALCD", "PAYPRINT", "TAXTABLES_FOR_THE_YEAR_2024"};
    EXPECT_EQ(firstColumn(p, 32), all);
    parts.format = "PARL0100";
    List shortNames = listOf(*client, parts);
    EXPECT_EQ(shortNames.entrySize, 10);
    EXPECT_EQ(firstColumn(shortNames, 10), (std::vector<std::string>{"", "PAYCALC", "PAYCALCD", "PAYPRINT", "TAXTABLES_"}));
    parts.partOption = "RPGLE";
    EXPECT_EQ(firstColumn(listOf(*client, parts), 10), (std::vector<std::string>{"PAYCALC", "PAYPRINT"}));

    // The client keeps the entries that match its name filter.
    struct Case {
        const char* filter;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"*ALL", all}, {"", all}, {"*BLANK", {""}}, {"PAY*", {"PAYCALC", "PAYCALCD", "PAYPRINT"}},
        {"PAYCALC", {"PAYCALC"}}, {"TAX*", {"TAXTABLES_FOR_THE_YEAR_2024"}}, {"*X", {}}, {"P*Y", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> kept;
        for (const auto& e : p.entries) {
            std::string name = fromEbcdic(e, 0, 32);
            if (projectlists::matchesFilter(name, c.filter)) kept.push_back(name.erase(name.find_last_not_of(' ') + 1));
        }
        EXPECT_EQ(kept, c.kept) << c.filter;
    }
    EXPECT_EQ(projectlists::filterKind("*X"), projectlists::FilterKind::kNotValid);
    EXPECT_EQ(projectlists::filterKind("P*Y"), projectlists::FilterKind::kNotValid);
    EXPECT_EQ(projectlists::filterKind("*BLANK    "), projectlists::FilterKind::kBlank);
}

// A failure still answers "V" at 68, an empty list with status I, and the
// message: its identifier at 246 (what an 8-byte error information block
// leaves out and a 24-byte one takes with the first 7 characters of the
// text) and its text from 253, blank-padded to 100 characters.
TEST(ProjectListsTest, FailuresKeepTheLevelAndCarryTheMessage) {
    SimProcess sim;
    auto client = sessionWithZizi(sim, "HLXDEMO", "DEMOPASS");
    struct Case {
        ListRequest request;
        const char* id;
        const char* text;
    };
    const Case cases[] = {
        {{22, "QALYGROUPS", "PRJL0100", "NOPE"}, "VDE2001", "Project NOPE not found."},
        {{22, "QALYGROUPS", "PRJL0100", "ORDERS"}, "VDE2003", "Not authorized to project ORDERS."},
        {{23, "QALYPARTS", "PRJL0100", "PAYROLL", "NOPE"}, "VDE2002", "Group NOPE of project PAYROLL not found."},
        {{21, "QALYPROJS", "PARL0100"}, "CPF3C21", "Format name PARL0100 is not valid."},
        {{22, "QALYPROJS", "PRJL0100", "PAYROLL"}, "VDE1002", "Request type 22 is not valid for program QVDEPAPI."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        List list = listOf(*client, c.request);
        EXPECT_EQ(list.status, 3101);
        EXPECT_EQ(list.messageId, c.id);
        EXPECT_EQ(slice(list.messageText, 0, 100), cp37(c.text, 100));
        EXPECT_EQ(slice(list.header, 68, 4), cp37("V3R6"));
        EXPECT_EQ(slice(list.header, 103, 1), cp37("I"));
        EXPECT_TRUE(list.entries.empty());
    }
}

}  // namespace
}  // namespace hlx::test
