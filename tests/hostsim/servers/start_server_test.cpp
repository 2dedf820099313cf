// The start-server handshake of the remote-command and central servers and
// the sign-on server's own checks, driven with hand-built requests.
#include <gtest/gtest.h>

#include "host_requests.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

// One sign-on attempt with the pair of return codes the host must answer, compared with the 16-bit
// fields at offsets 20 and 22 of the reply.
struct StartCase {
    const char* user;
    const char* password;
    std::uint16_t primary;
    std::uint16_t secondary;
};

class StartServerTest : public ::testing::Test {
protected:
    // The framework builds a new fixture for each test, so each test gets its own simulator and no
    // sign-on or log line carries over from another one.
    SimProcess sim{{"--expire-user", "HLXTEST"}};
};

TEST_F(StartServerTest, ReturnCodesFollowTheProfile) {
    const StartCase cases[] = {
        {"HLXDEMO", "DEMOPASS", 0, 0},
        {"hlxdemo", "demopass", 0, 0},      // user ID and password are upper-cased by the client
        {"HLXDEMO", "WRONGPWD", 3, 11},     // wrong password
        {"NOSUCHUSR", "DEMOPASS", 2, 1},    // unknown user
        {"HLXEXPIRED", "OLDPASS1", 3, 13},  // expired in the fixture
        {"HLXEXPIRED", "WRONGPWD", 3, 11},  // a wrong password wins over expiry
        {"HLXTEST", "TESTPASS", 3, 13},     // expired by --expire-user
        {"HLXOFF", "OFFPASS", 2, 2},        // disabled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        // Each row signs on over its own connection, so a refused row cannot influence the next
        // one.
        WireClient client(sim.port(8475));
        std::string user = c.user, password = c.password;
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char may hold.
        for (auto& ch : user) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        for (auto& ch : password) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        auto reply = signOn(client, kRemoteCommand, user, password);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(get16(*reply, 18), 0xF002);
        EXPECT_EQ(get16(*reply, 20), c.primary);
        EXPECT_EQ(get16(*reply, 22), c.secondary);
    }
}

TEST_F(StartServerTest, PasswordStartingWithDigitIsTokenisedWithLeadingQ) {
    WireClient plain(sim.port(8475));
    auto reply = signOn(plain, kRemoteCommand, "HLXDIGIT", "1234ABCD");
    ASSERT_TRUE(reply);
    // One 32-bit read covers both return codes: 0x0003000B is primary 3 in the upper half and
    // secondary 11 in the lower, the wrong-password pair of the table above.
    EXPECT_EQ(get32(*reply, 20), 0x0003000Bu);  // the password as typed is not what the host checks

    WireClient prefixed(sim.port(8475));
    reply = signOn(prefixed, kRemoteCommand, "HLXDIGIT", "Q1234ABCD");
    ASSERT_TRUE(reply);
    EXPECT_EQ(get32(*reply, 20), 0u);
}

TEST_F(StartServerTest, CentralServerUsesTheSameHandshake) {
    WireClient client(sim.port(8470));
    auto reply = signOn(client, kCentral, "HLXDEMO", "DEMOPASS");
    ASSERT_TRUE(reply);
    EXPECT_EQ(get32(*reply, 20), 0u);
}

TEST_F(StartServerTest, StartWithoutSeedsIsRefused) {
    WireClient client(sim.port(8475));
    // Eight filler bytes go where the password substitute belongs. No seeds were exchanged on this
    // connection, and the test asks only for some non-zero primary code.
    Bytes substitute(8, 0x11);
    ASSERT_TRUE(client.send(startServerRequest(kRemoteCommand, ebcdic("HLXDEMO", 10), substitute)));
    auto reply = client.receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_NE(get16(*reply, 20), 0);
}

TEST_F(StartServerTest, RequestsBeforeStartServerCloseTheConnection) {
    WireClient client(sim.port(8475));
    ASSERT_TRUE(client.send(runCommandRequest("CRTLIB LIB(SNEAKY)")));
    EXPECT_TRUE(client.closedByPeer());
}

TEST_F(StartServerTest, SecretsNeverReachTheLog) {
    WireClient client(sim.port(8475));
    ASSERT_TRUE(signOn(client, kRemoteCommand, "HLXDEMO", "DEMOPASS"));
    WireClient wrong(sim.port(8475));
    ASSERT_TRUE(signOn(wrong, kRemoteCommand, "HLXDEMO", "WRONGPWD"));
    client.close();
    wrong.close();
    std::string log = sim.log();
    // The accepted line must be there first: on an empty log the two searches for passwords below
    // would pass without proving anything.
    EXPECT_NE(log.find("start server for user HLXDEMO: accepted"), std::string::npos) << log;
    EXPECT_EQ(log.find("DEMOPASS"), std::string::npos);
    EXPECT_EQ(log.find("WRONGPWD"), std::string::npos);
}

}  // namespace
}  // namespace hlx::test
