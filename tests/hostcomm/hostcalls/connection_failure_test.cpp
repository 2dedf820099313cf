// Connections that fail: nothing listening, a name no resolver knows, and a
// host that stops answering in the middle of a reply. Each ends in its code
// and the connection error text, never in a hang.
#include <chrono>
#include <thread>

#include "host_call_fixture.h"
#include "loopback_peer.h"

namespace hlx::test {
namespace {

constexpr int kRemoteCommandPort = 8475;

class ConnectionFailure : public HostCallTest {
protected:
    void SetUp() override {
        HostCallTest::SetUp();
        platform::setEnv("HLX_CONV_TIMEOUT_MS", "1000");
    }
    // The text of HLX4LOG9 string `id` with "%s" filled.
    static std::string log9Text(int id, const std::string& location) {
        char buffer[512] = "";
        HLX4LOG9_LoadString(id, buffer, sizeof buffer);
        std::string text = buffer;
        text.replace(text.find("%s"), 2, location);
        return text;
    }
    static std::string lastErrorText() {
        char buffer[512];
        int size = sizeof buffer, length = 0;
        WVCC_Get_Last_Error_Text(buffer, &size, &length);
        return std::string(buffer, static_cast<std::size_t>(std::min(length, size)));
    }
};

TEST_F(ConnectionFailure, NothingListeningIs1061WithItsText) {
    enterHosts({{"DEAD", LoopbackPeer::freePort() - kRemoteCommandPort, false}});
    WVCC_Set_Network_Type("DEAD", "*TCP");
    logon("DEAD", "HLXDEMO", "DEMOPASS");
    U2 ccsid = 0;
    EXPECT_EQ(WVCC_Get_Server_CCSID("DEAD", &ccsid), WVCC_CALL_CONNECTION_REFUSED);
    const std::string text = log9Text(5669, "DEAD");
    EXPECT_TRUE(logged("Error return code '1061' received when connecting to host 'DEAD' port '8475'."));
    EXPECT_TRUE(logged(text));
    EXPECT_EQ(lastErrorText(), text);
    ASSERT_EQ(responder.boxTexts().size(), 1u);
    EXPECT_EQ(responder.boxTexts()[0], text);
}

TEST_F(ConnectionFailure, AnUnknownHostNameIs2001) {
    WVCC_Set_Network_Type("NOSUCHHOST.invalid", "*TCP");
    logon("NOSUCHHOST.invalid", "HLXDEMO", "DEMOPASS");
    EXPECT_EQ(WVCC_Run_Host_Cmd("NOSUCHHOST.invalid", "CRTLIB X", nullptr), WVCC_CALL_HOST_NOT_FOUND);
    EXPECT_TRUE(logged(log9Text(5672, "NOSUCHHOST.invalid")));
}

TEST_F(ConnectionFailure, AHostThatStopsMidReplyEndsInTheReceiveTimeOut) {
    // The host takes the exchange of seeds, sends the first 10 bytes of its
    // 32-byte reply and says nothing more.
    LoopbackPeer peer([](int fd) {
        std::vector<std::uint8_t> request;
        if (!LoopbackPeer::readExactly(fd, request, 28)) return;
        std::vector<std::uint8_t> reply = {0, 0, 0, 32, 0, 0, 0xE0, 0x08, 0, 0};
        LoopbackPeer::writeAll(fd, reply);
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    });
    enterHosts({{"STALL", peer.port() - kRemoteCommandPort, false}});
    WVCC_Set_Network_Type("STALL", "*TCP");
    logon("STALL", "HLXDEMO", "DEMOPASS");
    U2 ccsid = 0;
    EXPECT_EQ(WVCC_Get_Server_CCSID("STALL", &ccsid), WVCC_CALL_TIMED_OUT);
    EXPECT_TRUE(logged("Error return code '1060' received when exchanging random seeds with host 'STALL'"));
}

}  // namespace
}  // namespace hlx::test
