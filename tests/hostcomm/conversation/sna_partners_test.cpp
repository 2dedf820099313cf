// The SNA partner search against the node stand-ins (libNODEOP32.so,
// libRTRAPPC.so, csstart): the partners are the *SNA entries of the
// sandbox's hosts table, the node state lives in the sandbox.
#include "conversation/sna_partners.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "conversation/network_types.h"
#include "diag/message_text.h"
#include "hlx4wvc9.h"
#include "message_box_recorder.h"
#include "platform/environment.h"
#include "support/log_file.h"

namespace hlx {
namespace {

class SnaPartners : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setEnv("HLX_SNA_NODE_DIR", test::sandboxPath("sna"));
        // The build folder goes in front, so a program looked up by name is found there before the
        // system folders.
        platform::setEnv("PATH", std::string(HLX_BUILD_BIN_DIR) + ":" + platform::getEnvOr("PATH", "/usr/bin:/bin"));
        // TCPONLY has no *SNA mark and must never be listed. LONGNAME10 has ten characters, to
        // show the cut to eight.
        test::writeFile(test::sandboxPath("hosts"),
                        "HOSTA 127.0.0.1 1 *SNA\n"
                        "TCPONLY 127.0.0.1\n"
                        "HOSTB 127.0.0.1 2 *SNA\n"
                        "LONGNAME10 127.0.0.1 *SNA\n");
    }
    // Must run before the search. Tests that do not call it leave the node without a state file,
    // as the inactive-node test does on purpose.
    static void nodeState(const std::string& text) { test::writeFile(test::sandboxPath("sna/node.state"), text); }
    // One line in the file stands for one start, so the number of newlines is the number of runs.
    static int csstartRuns() {
        const std::string runs = test::readFile(test::sandboxPath("sna/csstart.runs"));
        return static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
    }
    static bool logged(const std::string& text) {
        for (const auto& line : test::errorLogLines())
            if (test::logText(line) == text) return true;
        return false;
    }
};

TEST_F(SnaPartners, ActiveNodeListsThePartnersAndRegistersThemAsSna) {
    nodeState("active\n");
    // The names start out as *TCP, so the check below passes only if the search itself changes
    // them. LONGNAME is registered in its cut form.
    for (const char* name : {"HOSTA", "HOSTB", "LONGNAME"}) networkTypes().setType(name, "*TCP");
    EXPECT_EQ(findSnaPartners(true), "HOSTA HOSTB LONGNAME");  // ten characters cut to eight
    for (const char* name : {"HOSTA", "HOSTB", "LONGNAME"}) EXPECT_EQ(networkTypes().isTcp(name), kNetworkSna);
    EXPECT_EQ(csstartRuns(), 0);
    EXPECT_FALSE(test::readFile(test::errorLogPath()).size());
}

TEST_F(SnaPartners, SecondCallReturnsTheFirstResultWithoutAskingAgain) {
    nodeState("active\n");
    EXPECT_EQ(WVCR_getPluList(), "HOSTA HOSTB LONGNAME");
    // From here a new search could not give the old answer: the hosts table names another system
    // and neither library can be loaded. The same list therefore shows that the first result was
    // kept.
    test::writeFile(test::sandboxPath("hosts"), "OTHER 127.0.0.1 *SNA\n");
    snaSoftwareNames().nodeOperations = "NOSUCHNODE.DLL";
    snaSoftwareNames().router = "NOSUCHROUTER.DLL";
    EXPECT_EQ(WVCR_getPluList(), "HOSTA HOSTB LONGNAME");
    char small[5];
    // The list has 5 + 1 + 5 + 1 + 8 = 20 characters, and 21 with the closing null. The full size
    // is returned even when the buffer is too small, so a caller can learn how much room is
    // needed.
    EXPECT_EQ(WVCR_getPluList_Text(small, sizeof small), 21);
    char buffer[64];
    ASSERT_EQ(WVCR_getPluList_Text(buffer, sizeof buffer), 21);
    EXPECT_STREQ(buffer, "HOSTA HOSTB LONGNAME");
}

TEST_F(SnaPartners, InactiveNodeIsStartedOnceAndAskedAgain) {
    test::MessageBoxRecorder boxes;
    // Boxes are allowed here, yet none may appear, because the second query after the start
    // succeeds.
    EXPECT_EQ(findSnaPartners(true), "HOSTA HOSTB LONGNAME");
    EXPECT_EQ(csstartRuns(), 1);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SnaPartners, NodeThatDoesNotStartIsTriedThreeTimesThenTheBoxShows6912) {
    nodeState("unstartable\n");
    test::MessageBoxRecorder boxes;
    EXPECT_EQ(findSnaPartners(true), "");
    EXPECT_EQ(csstartRuns(), 3);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, boxes.string(5653));
    // Builds the expected text by putting the code in place of the placeholder; at + 2 skips the
    // two characters of %s.
    const std::string text = boxes.string(5702);
    const auto at = text.find("%s");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(boxes.boxes()[0].text, text.substr(0, at) + "6912" + text.substr(at + 2));
}

TEST_F(SnaPartners, WithoutShowMessageNoBoxIsShown) {
    nodeState("unstartable\n");
    test::MessageBoxRecorder boxes;
    // The exported call takes no flag for boxes, so the same failure that shows one in the test
    // above must stay silent here.
    EXPECT_EQ(WVCR_getPluList(), "");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SnaPartners, OtherNodeCodesEndTheAttemptsWithMessage204) {
    // Only an inactive node is worth starting. Code 77 is another error, so the search ends at
    // once and csstart is not run.
    nodeState("error 77\n");
    EXPECT_EQ(findSnaPartners(false), "");
    EXPECT_TRUE(logged(diag::messageText(204, {"NodeOp", "77"})));
    EXPECT_EQ(csstartRuns(), 0);
}

TEST_F(SnaPartners, NodeStartProgramMissingIsLogged) {
    snaSoftwareNames().nodeStartProgram = "no-such-node-start-program";
    // With no state file the search tries to start the node; the missing program then ends in an
    // empty list and a log line, not in an exception.
    EXPECT_EQ(findSnaPartners(false), "");
    EXPECT_TRUE(logged("Error when starting Perlis node"));
}

TEST_F(SnaPartners, RouterAnswersWhenTheNodeLibraryIsAbsent) {
    snaSoftwareNames().nodeOperations = "NOSUCHNODE.DLL";
    test::writeFile(test::sandboxPath("hosts"), "SYS1 a *SNA\nSYS2 b *SNA\nNOTSNA c\nSYS3 d *SNA\n");
    // The router path lists and registers partners in the same way but has no start step, hence no
    // csstart run.
    EXPECT_EQ(findSnaPartners(true), "SYS1 SYS2 SYS3");
    EXPECT_EQ(networkTypes().isTcp("SYS2"), kNetworkSna);
    EXPECT_EQ(csstartRuns(), 0);
}

TEST_F(SnaPartners, RouterFailureIsLoggedAndNeitherLibraryGivesAnEmptyList) {
    snaSoftwareNames().nodeOperations = "NOSUCHNODE.DLL";
    nodeState("error 5\n");
    test::MessageBoxRecorder boxes;
    EXPECT_EQ(findSnaPartners(true), "");
    EXPECT_TRUE(boxes.boxes().empty()) << "the router path shows no box";
    EXPECT_TRUE(logged(diag::messageText(204, {"QueryConfiguredSystem", "5"})));
}

TEST_F(SnaPartners, NoSnaSoftwareAtAllIsAnEmptyListWithoutMessages) {
    snaSoftwareNames().nodeOperations = "NOSUCHNODE.DLL";
    snaSoftwareNames().router = "NOSUCHROUTER.DLL";
    EXPECT_EQ(findSnaPartners(true), "");
    // A machine without SNA software is a normal case, so the two failed loads leave no trace in
    // the log.
    EXPECT_TRUE(test::errorLogLines().empty());
}

}  // namespace
}  // namespace hlx
