// The exported network configuration functions: the network type table, the
// TCP server table and the configured environment as a C caller sees them.
#include <gtest/gtest.h>

#include "base/network_types.h"
#include "hlx4wvc9_cpp.h"
#include "platform/environment.h"
#include "support/log_file.h"

namespace hlx {
namespace {

using test::sandboxPath;
using test::writeFile;

// Relative to the test's sandbox. The trailing slash lets a file name be appended directly.
const std::string kShared = "ProgramFiles/Norvex/Shared Files/";

TEST(ServerTable, ListRegistersTheHostsAsTcp) {
    writeFile(sandboxPath(kShared + "fvdctcp.txt"), "HOSTA\r\n# comment\nHOSTB\n");
    // Asked before the list is read, HOSTB is still 0: a type query does not load the server table
    // by itself. After the list call both hosts answer 1.
    EXPECT_EQ(WVCC_Get_Network_Type("HOSTB"), 0);
    EXPECT_EQ(WVCC_Get_TCP_Server_List(), "HOSTA HOSTB");
    EXPECT_EQ(WVCC_Get_Network_Type("HOSTA"), 1);
    EXPECT_EQ(WVCC_Get_Network_Type("HOSTB"), 1);
    char buffer[32];
    // The return value is the size needed, terminating null included: 5 + 1 + 5 characters plus 1
    // is 12. It stays the same when the buffer is too small, so a caller can size a second call
    // from it.
    EXPECT_EQ(WVCC_Get_TCP_Server_List_Text(buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "HOSTA HOSTB");
    EXPECT_EQ(WVCC_Get_TCP_Server_List_Text(buffer, 5), 12);  // too small: not copied
}

TEST(ServerTable, MissingTableIsAnEmptyList) {
    EXPECT_EQ(WVCC_Get_TCP_Server_List(), "");
    EXPECT_TRUE(test::errorLogLines().empty());
}

TEST(NetworkTypes, KeywordValuesAndTheirLogging) {
    struct Case {
        const char* value;
        int type;
        bool logged;
    } cases[] = {{"*TCP", 1, false}, {"*tcp", 1, false}, {"*Sna", 0, false},
                 {"*TCPX", 0, true}, {"TCP", 0, true},   {"", 0, true}};
    std::size_t expectedLines = 0;
    for (const auto& c : cases) {
        // Starting each round from *TCP means that a 0 afterwards must come from the second call,
        // not from a location that was never set.
        WVCC_Set_Network_Type("HOST", "*TCP");
        WVCC_Set_Network_Type("HOST", c.value);
        EXPECT_EQ(WVCC_Get_Network_Type("HOST"), c.type) << c.value;
        EXPECT_EQ(networkTypes().lastTypeSet(), c.type) << c.value;
        // The first logged entry also brings the begin banner, so the total grows by 2 and then by
        // 1: 2 lines after *TCPX, 3 after TCP, 4 after the empty value.
        if (c.logged) expectedLines += expectedLines == 0 ? 2 : 1;
        auto lines = test::errorLogLines();
        ASSERT_EQ(lines.size(), expectedLines) << c.value;
        if (c.logged) {
            EXPECT_EQ(test::logText(lines.back()), std::string("Invalid parameter \"") + c.value +
                                                       "\" for NETWORK_PROTOCOL keyword, *SNA is assumed.");
        }
    }
}

TEST(NetworkTypes, UnknownLocationIsSnaAndNamesCompareExactly) {
    EXPECT_EQ(WVCC_Get_Network_Type("NOWHERE"), 0);
    EXPECT_EQ(WVCC_Get_Network_Type(nullptr), 0);
    EXPECT_EQ(networkTypes().lastTypeSet(), 1);  // TCP/IP until something is set
    EXPECT_EQ(WVCC_Set_Server_Protocol("Host1", "*tcp"), 0);
    EXPECT_EQ(WVCC_Get_Network_Type("Host1"), 1);
    EXPECT_EQ(WVCC_Get_Network_Type("HOST1"), 0);
}

TEST(ConfiguredEnv, ProfileFirstThenEnvironmentWithoutTrailingSeparators) {
    writeFile(sandboxPath("profile.ini"),
              "[Norvex\\Tessel Client Server for Halix\\Environment]\nQUILDIR=C:\\QUIL\\;\n");
    // QUILDIR is set in both places with different values, so the result shows which one wins.
    // MERCDIR is missing from the profile and comes from the environment.
    platform::setEnv("QUILDIR", "/from/environment");
    platform::setEnv("MERCDIR", "/merc/dir/;;//");
    EXPECT_EQ(WVCR_getEnv("QUILDIR"), "C:\\QUIL");
    EXPECT_EQ(WVCR_getEnv("MERCDIR"), "/merc/dir");
    EXPECT_EQ(WVCR_getEnv("CODECACHEDIR"), "");
    char buffer[64];
    // 9 characters plus the terminating null.
    EXPECT_EQ(WVCR_getEnv_Text("MERCDIR", buffer, sizeof buffer), 10);
    EXPECT_STREQ(buffer, "/merc/dir");
}

}  // namespace
}  // namespace hlx
