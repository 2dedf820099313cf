// The SNA partner search against the node stand-ins (libNODEOP32.so,
// libRTRAPPC.so, csstart): the partners are the *SNA entries of the
// sandbox's hosts table, the node state lives in the sandbox.
#include "transport/sna_partners.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/message_text.h"
#include "base/network_types.h"
#include "hostcomm/transport/sna_partners_fixture.h"
#include "message_box_recorder.h"
#include "platform/environment.h"
#include "support/log_file.h"

namespace hlx {
namespace {

TEST_F(SnaPartners, ActiveNodeListsThePartnersAndRegistersThemAsSna) {
    nodeState("active\n");
    // The names start as *TCP, so the kNetworkSna answers below show that the search itself
    // changed them. TCPONLY has no *SNA entry and stays out of the list.
    for (const char* name : {"HOSTA", "HOSTB", "LONGNAME"}) networkTypes().setType(name, "*TCP");
    EXPECT_EQ(findSnaPartners(true), "HOSTA HOSTB LONGNAME");  // ten characters cut to eight
    for (const char* name : {"HOSTA", "HOSTB", "LONGNAME"}) EXPECT_EQ(networkTypes().isTcp(name), kNetworkSna);
    EXPECT_EQ(csstartRuns(), 0);
    EXPECT_FALSE(test::readFile(test::errorLogPath()).size());
}

// No node.state is written here, and the one csstart run expected below shows that this counts as
// an inactive node. The full list shows the node was queried again after the start.
TEST_F(SnaPartners, InactiveNodeIsStartedOnceAndAskedAgain) {
    test::MessageBoxRecorder boxes;
    EXPECT_EQ(findSnaPartners(true), "HOSTA HOSTB LONGNAME");
    EXPECT_EQ(csstartRuns(), 1);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SnaPartners, NodeThatDoesNotStartIsTriedThreeTimesThenTheBoxShows6912) {
    nodeState("unstartable\n");
    test::MessageBoxRecorder boxes;
    EXPECT_EQ(findSnaPartners(true), "");
    EXPECT_EQ(csstartRuns(), 3);
    // ASSERT rather than EXPECT, because the lines below index the first box.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, boxes.string(5653));
    const std::string text = boxes.string(5702);
    const auto at = text.find("%s");
    ASSERT_NE(at, std::string::npos);
    // The expected text is built from the library's own string, with the two characters of %s
    // replaced: "A %s B" would become "A 6912 B".
    EXPECT_EQ(boxes.boxes()[0].text, text.substr(0, at) + "6912" + text.substr(at + 2));
}

TEST_F(SnaPartners, OtherNodeCodesEndTheAttemptsWithMessage204) {
    nodeState("error 77\n");
    // Code 77 does not mean an inactive node, so it is logged with the name of the failing call
    // and csstart is not run.
    EXPECT_EQ(findSnaPartners(false), "");
    EXPECT_TRUE(logged(diag::messageText(204, {"NodeOp", "77"})));
    EXPECT_EQ(csstartRuns(), 0);
}

TEST_F(SnaPartners, NodeStartProgramMissingIsLogged) {
    // The node library is still present, so the search gets as far as the start and fails there.
    snaSoftwareNames().nodeStartProgram = "no-such-node-start-program";
    EXPECT_EQ(findSnaPartners(false), "");
    EXPECT_TRUE(logged("Error when starting Perlis node"));
}

TEST_F(SnaPartners, RouterAnswersWhenTheNodeLibraryIsAbsent) {
    snaSoftwareNames().nodeOperations = "NOSUCHNODE.DLL";
    // Overwrites the table written by SetUp, so none of its partners may appear in the result.
    test::writeFile(test::sandboxPath("hosts"), "SYS1 a *SNA\nSYS2 b *SNA\nNOTSNA c\nSYS3 d *SNA\n");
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
    EXPECT_TRUE(test::errorLogLines().empty());
}

}  // namespace
}  // namespace hlx
