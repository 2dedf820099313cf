// The exported SNA partner list, over the node stand-ins.
#include <gtest/gtest.h>

#include "hlx4wvc9_cpp.h"
#include "hostcomm/transport/message_box_recorder.h"
#include "hostcomm/transport/sna_partners_fixture.h"
#include "transport/sna_partners.h"

namespace hlx {
namespace {

TEST_F(SnaPartners, SecondCallReturnsTheFirstResultWithoutAskingAgain) {
    nodeState("active\n");
    EXPECT_EQ(WVCR_getPluList(), "HOSTA HOSTB LONGNAME");
    // The hosts file and both software names now point elsewhere, so a fresh query could not give
    // the old list. Getting it again shows that the first result is held.
    test::writeFile(test::sandboxPath("hosts"), "OTHER 127.0.0.1 *SNA\n");
    snaSoftwareNames().nodeOperations = "NOSUCHNODE.DLL";
    snaSoftwareNames().router = "NOSUCHROUTER.DLL";
    EXPECT_EQ(WVCR_getPluList(), "HOSTA HOSTB LONGNAME");
    char small[5];
    // 20 characters plus the terminating null make 21, returned even though 5 bytes cannot hold
    // the list.
    EXPECT_EQ(WVCR_getPluList_Text(small, sizeof small), 21);
    char buffer[64];
    ASSERT_EQ(WVCR_getPluList_Text(buffer, sizeof buffer), 21);
    EXPECT_STREQ(buffer, "HOSTA HOSTB LONGNAME");
}

TEST_F(SnaPartners, WithoutShowMessageNoBoxIsShown) {
    nodeState("unstartable\n");
    test::MessageBoxRecorder boxes;
    EXPECT_EQ(WVCR_getPluList(), "");
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
}  // namespace hlx
