// The host model's extension point: a family of programs and commands, its
// messages and an object kind, each registered from a file of its own (this
// one), reach the registry, the message file and the fixture loader.
#include <gtest/gtest.h>

#include "host_model.h"
#include "host_programs.h"
#include "host_text.h"
#include "message_catalog.h"
#include "object_kinds.h"
#include "sim_settings.h"
#include "support/sandbox.h"

namespace halixsim {
namespace {

// A kind of object of this file only: widgets with a name and a count.
void loadWidgets(SqliteStore& store, const nlohmann::json& widgets) {
    // at() throws when a member is missing, and that exception has to leave this function for the
    // load to be undone.
    for (const auto& w : widgets) {
        Statement insert(store.handle(), "INSERT INTO test_widgets VALUES(?1, ?2)");
        // The name is stored as checkedName returns it: the fixture's "gear" is later found as
        // "GEAR", and an empty name is refused with an exception.
        insert.bind(1, checkedName(w.at("name").get<std::string>(), "widget")).bind(2, std::int64_t{w.at("count").get<int>()});
        insert.run();
    }
}
// These namespace-scope objects register themselves while the program initializes, before main
// runs the tests, so no test has to call a setup function.
const RegisterObjectKind kWidgets{{"testWidgets", FixtureShape::kArray,
                                   "CREATE TABLE IF NOT EXISTS test_widgets(name TEXT PRIMARY KEY, count INTEGER NOT NULL);",
                                   loadWidgets}};

// An absent row gives nothing, which stays distinct from a widget whose count is 0.
std::optional<std::int64_t> widgetCount(HostModel& model, const std::string& name) {
    return model.withStore([&](SqliteStore& store) -> std::optional<std::int64_t> {
        Statement query(store.handle(), "SELECT count FROM test_widgets WHERE name = ?1");
        query.bind(1, name);
        if (!query.step()) return std::nullopt;
        return query.integer(0);
    });
}

// &1 and &2 take the values passed with the message, in order: the widget's name, then its count.
const RegisterMessages kWidgetMessages{{{"TST0001", "15", 40, "QCPFMSG", "QSYS", "Widget &1 has &2 parts."}}};

const RegisterPrograms kWidgetPrograms{"test widgets", [](ProgramRegistry& registry) {
    registry.addProgram("QGPL", "TSTWIDGET", [](CallContext& context, std::vector<ProgramParameter>& parameters) {
        // The parameter is a blank-padded CCSID 37 field, so it is converted and trimmed before
        // the lookup; "GEAR" plus six blanks would not match the stored name.
        std::string name = trimBlanks(fromHostField(parameters.at(0).data, 37));
        auto count = widgetCount(context.model, name);
        CallOutcome outcome;
        // The outcome is marked failed even when the widget exists, as the message serves as the
        // program's answer.
        outcome.failed = true;
        outcome.messages.push_back(context.model.message("TST0001", {name, count ? std::to_string(*count) : "no"}));
        return outcome;
    });
    registry.addCommand("TSTCMD", [](CallContext&, const ParsedCommand&) { return CallOutcome{}; });
}};

// Looks at everything linked into the test program, the built-in families as well as the ones
// registered above, so a clash between them shows here.
TEST(HostExtensionTest, EveryNameIsRegisteredOnce) {
    EXPECT_EQ(ProgramRegistry::builtIn().duplicates(), std::vector<std::string>{});
    EXPECT_EQ(conflictingMessages(), std::vector<std::string>{});
    EXPECT_EQ(conflictingObjectKinds(), std::vector<std::string>{});
}

TEST(HostExtensionTest, AFamilyOfItsOwnFileIsServedWithItsMessagesAndObjects) {
    HostModel model(hlx::test::sandboxPath("host.db"));
    model.loadFixture(R"({"libraries": [{"name": "QGPL"}], "testWidgets": [{"name": "gear", "count": 12}]})");
    EXPECT_EQ(widgetCount(model, "GEAR"), 12);

    SimSettings settings;
    HostJob job;
    // The call below names *LIBL, so QGPL must be in the job's library list for TSTWIDGET to be
    // found there.
    job.userLibraries = {"QGPL"};
    CallContext context{model, job, settings};
    std::vector<ProgramParameter> parameters(1);
    parameters[0].data = toHostField("GEAR", 10, 37);
    CallOutcome outcome = ProgramRegistry::builtIn().callProgram(context, "*LIBL", "TSTWIDGET", parameters);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0].text, "Widget GEAR has 12 parts.");
    EXPECT_FALSE(ProgramRegistry::builtIn().runCommand(context, "TSTCMD").failed);
    // The built-in families are still there beside it.
    EXPECT_TRUE(ProgramRegistry::builtIn().runCommand(context, "NOSUCHCMD").failed);
    // Succeeds because the fixture loaded above created the library QGPL.
    EXPECT_FALSE(ProgramRegistry::builtIn().runCommand(context, "CHKOBJ OBJ(QGPL) OBJTYPE(*LIB)").failed);
}

TEST(HostExtensionTest, ABadMemberOfANewKindUndoesTheWholeLoad) {
    HostModel model(hlx::test::sandboxPath("host.db"));
    // Three ways to break the new member: a count left out, an object where an array is declared,
    // and an empty name. The user beside it is valid each time, so finding that user afterwards
    // would mean the load was only partly undone.
    for (const char* fixture : {R"({"users": [{"user": "A", "password": "B"}], "testWidgets": [{"name": "gear"}]})",
                                R"({"users": [{"user": "A", "password": "B"}], "testWidgets": {"name": "gear"}})",
                                R"({"users": [{"user": "A", "password": "B"}], "testWidgets": [{"name": "", "count": 1}]})"}) {
        EXPECT_THROW(model.loadFixture(fixture), std::runtime_error) << fixture;
        // The model is reused for the next fixture, so it has to be empty again after each
        // refusal.
        EXPECT_TRUE(model.isEmpty()) << fixture;
        EXPECT_FALSE(model.user("A").has_value()) << fixture;
    }
}

}  // namespace
}  // namespace halixsim
