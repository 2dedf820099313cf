// QVDEPRJL against halixsim: the fixture's projects (PAYROLL owned by
// HLXDEMO, ORDERS *EXCLUDE, INVENTORY *CHANGE), groups and parts in
// QUSRSYS; every list type, the name filters, the two part formats, the
// error information block of 8 and 24 bytes, requests refused before any
// traffic, and host failures. Expected entries are written from the fixture.
#include "hapi_fixture.h"
#include "hlx4recl.h"

namespace hlx::test {
namespace {

// Wraps QVDEPRJL so that a test states a query and gets back trimmed names. The lengths and raw
// list of the latest call stay in members for checks the names alone cannot make.
class ProjectList : public HapiTest {
protected:
    // A member left out stays null and is passed on as null, so each case names only the
    // parameters it is about. Designated initializers must follow the order of declaration here.
    struct Query {
        const char* project = nullptr;
        const char* group = nullptr;
        const char* format = nullptr;
        const char* type = nullptr;
        const char* filter = nullptr;
        const char* partOption = nullptr;
        const char* authority = nullptr;
    };
    int list(const Query& q, std::vector<std::string>& names, std::size_t nameLength = 32,
             ReclErrorInfo* errorInfo = nullptr, std::size_t room = 4000) {
        ListBlock block(room);
        const int code = QVDEPRJL(q.project, q.group, nullptr, q.format, q.type, q.filter, q.partOption, q.authority,
                                  errorInfo, block.block(), nullptr);
        names.clear();
        // The step from entry to entry comes from the reply, because it differs by list type and
        // format: 102 for projects, 114 for groups, 32 or 10 for parts.
        const auto entry = static_cast<std::size_t>(block.block()->entryLength);
        for (int i = 0; i < block.block()->entryCount; ++i)
            names.push_back(trim(block.list().substr(i * entry, nameLength)));
        // The block is local and ends with this call, so what later checks need is copied out.
        // Each further call to list() overwrites these values.
        lastEntryLength = block.block()->entryLength;
        lastListLength = block.block()->listLength;
        lastBlock = block.list();
        return code;
    }
    // For a string of blanks only, find_last_not_of gives npos, and adding 1 wraps to 0, so
    // everything is erased. That is how the part with a blank name appears as an empty string in
    // the expected lists.
    static std::string trim(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

    int listCalls() const { return programCalls("QVDEPAPI"); }

    int lastEntryLength = 0, lastListLength = 0;
    std::string lastBlock;
};

using Names = std::vector<std::string>;

TEST_F(ProjectList, ProjectsGroupsAndPartsWithTheirFilters) {
    startAndSelect();
    struct Case {
        const char* what;
        Query query;
        Names names;
        int entryLength;
    };
    const Case cases[] = {
        {"every project", {}, {"INVENTORY", "ORDERS", "PAYROLL"}, 102},
        {"the projects the user may use", {.authority = "*USE"}, {"INVENTORY", "PAYROLL"}, 102},
        {"the groups of a project", {.project = "PAYROLL", .type = "*GRP"}, {"DEVELOP", "PRODUCTION", "TEST"}, 114},
        {"the parts of a group",
         {.project = "PAYROLL", .group = "DEVELOP", .type = "*PART"},
         {"", "PAYCALC", "PAYCALCD", "PAYPRINT", "TAXTABLES_FOR_THE_YEAR_2024"},
         32},
        {"*BLANK", {.project = "PAYROLL", .group = "DEVELOP", .type = "*PART", .filter = "*BLANK"}, {""}, 32},
        {"a generic name",
         {.project = "PAYROLL", .group = "DEVELOP", .type = "*PART", .filter = "PAYC*"},
         {"PAYCALC", "PAYCALCD"},
         32},
        {"one name", {.project = "PAYROLL", .group = "DEVELOP", .type = "*PART", .filter = "PAYCALC"}, {"PAYCALC"}, 32},
        {"a part type",
         {.project = "PAYROLL", .group = "DEVELOP", .type = "*PART", .partOption = "RPGLE"},
         {"PAYCALC", "PAYPRINT"},
         32},
        {"10-character part names",
         {.project = "PAYROLL", .group = "DEVELOP", .format = "PARL0100", .type = "*PART", .filter = "TAX*"},
         {"TAXTABLES_"},
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Names names;
        // Entries of PARL0100 are just 10 characters long. Taking 32 characters would run on into
        // whatever follows the entry.
        EXPECT_EQ(list(c.query, names, static_cast<std::size_t>(c.entryLength) < 32 ? 10 : 32), RECL_OK);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(lastEntryLength, c.entryLength);
    }
    // A project entry: name 32, text 50, owner 10, the user's authority 10.
    Names names;
    // Without ORDERS the list holds INVENTORY at offset 0 and PAYROLL at 102, which is where the
    // raw entry is read below. That entry adds up as 7 + 25, 14 + 36, 10 and 10 characters,
    // together 102.
    ASSERT_EQ(list({.authority = "*USE"}, names), RECL_OK);
    EXPECT_EQ(lastBlock.substr(102, 102), "PAYROLL" + std::string(25, ' ') + "Payroll system" + std::string(36, ' ') +
                                              "HLXDEMO   *ALL      ");
    // A block too small for the list: whole entries, the full length still told.
    ListBlock small(250);
    ASSERT_EQ(QVDEPRJL(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, small.block(),
                       nullptr),
              RECL_OK);
    // Two entries of 102 take 204 of the 250 bytes and a third would need 306, so it is left out
    // whole rather than cut.
    EXPECT_EQ(small.block()->entryCount, 2);
    EXPECT_EQ(small.block()->bytesCopied, 204);
    EXPECT_EQ(small.block()->listLength, 306);
}

TEST_F(ProjectList, RefusedBeforeAnyTrafficAndHostFailures) {
    startAndSelect();
    Names names;
    // A star is accepted at the end of a name or in *BLANK. A leading star before other text and a
    // star in the middle are refused, as is an unknown list type.
    for (const Query& q : {Query{.type = "*FOO"},
                           Query{.project = "PAYROLL", .group = "DEVELOP", .type = "*PART", .filter = "*X"},
                           Query{.project = "PAYROLL", .group = "DEVELOP", .type = "*PART", .filter = "A*B"}})
        EXPECT_EQ(list(q, names), RECL_RC_BAD_LIST_REQUEST) << q.type << " " << (q.filter ? q.filter : "");
    // The refused requests must not have reached the host program, so its call count is still
    // zero.
    EXPECT_EQ(listCalls(), 0);

    // Messages without a code of their own are still failures (12), the list empty.
    struct Case {
        Query query;
        const char* id;
        std::string text;
    };
    const Case cases[] = {
        {{.project = "NOSUCH", .type = "*GRP"}, "VDE2001", "Project NOSUCH not found."},
        {{.project = "ORDERS", .type = "*GRP"}, "VDE2003", "Not authorized to project ORDERS."},
        {{.project = "PAYROLL", .group = "NOSUCH", .type = "*PART"},
         "VDE2002",
         "Group NOSUCH of project PAYROLL not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ReclErrorInfo full;
        // The 0x55 filling makes a member that the call does not write stand out. bytesProvided is
        // set after it and before the call, as it tells how much may be written.
        std::memset(&full, 0x55, sizeof full);
        full.bytesProvided = sizeof full;
        ASSERT_EQ(list(c.query, names, 32, &full), RECL_RC_OTHER_MESSAGE);
        EXPECT_EQ(names, Names{});
        EXPECT_EQ(lastListLength, 0);
        EXPECT_STREQ(full.messageId, c.id);
        EXPECT_EQ(std::string(full.messageText), c.text);
        // The text starts at offset 16, after two 4-byte numbers and the 7-character identifier
        // with its NUL. For NOSUCH that is 16 + 25 = 41; the NUL of the text is not counted.
        EXPECT_EQ(full.bytesAvailable, static_cast<std::int32_t>(c.text.size() + 16));
    }
    // 8 bytes: only the bytes available; 24: the identifier and 7 characters of the text, each with its NUL.
    auto withProvided = [&](std::int32_t provided) {
        // A plain 40-byte buffer stands in for the structure so that the bytes beyond the provided
        // size can be inspected as well.
        std::vector<unsigned char> info(40, 0x55);
        std::memcpy(info.data(), &provided, 4);
        EXPECT_EQ(list({.project = "NOSUCH", .type = "*GRP"}, names, 32, reinterpret_cast<ReclErrorInfo*>(info.data())),
                  RECL_RC_OTHER_MESSAGE);
        std::int32_t available = 0;
        std::memcpy(&available, info.data() + 4, 4);
        // The bytes available describe the whole message, so they are 41 whether 8 or 24 bytes
        // were provided.
        EXPECT_EQ(available, 41);
        EXPECT_EQ(info[static_cast<std::size_t>(provided)], 0x55) << "written past the bytes provided";
        return info;
    };
    EXPECT_EQ(withProvided(8)[8], 0x55);
    const std::vector<unsigned char> twentyFour = withProvided(24);
    // Of the 24 bytes, 8 go to the two numbers and 8 to the identifier with its NUL. The last 8
    // hold 7 characters of text and a NUL, so the message is cut after Project.
    EXPECT_EQ(std::string(twentyFour.begin() + 8, twentyFour.begin() + 24), std::string("VDE2001\0Project\0", 16));

    // A success afterwards clears what a failure told.
    ReclErrorInfo info;
    info.bytesProvided = sizeof info;
    // The 99 stands for what an earlier failure might have left. A success must set it to 0, or a
    // caller would take the old message for a new one.
    info.bytesAvailable = 99;
    ASSERT_EQ(list({}, names, 32, &info), RECL_OK);
    EXPECT_EQ(info.bytesAvailable, 0);
}

}  // namespace
}  // namespace hlx::test
