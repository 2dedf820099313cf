// HostConversation over the real TCP and APPC stand-ins against a scripted
// peer on 127.0.0.1, entered in the sandbox's hosts table. Peers that close
// mid-reply or announce lengths they never send end in a return code and a
// log line, never a hang.
#include <gtest/gtest.h>

#include "appc_peer.h"
#include "appc_wire.h"
#include "base/message_text.h"
#include "base/network_types.h"
#include "conversation_test_objects.h"
#include "loopback_peer.h"
#include "message_box_recorder.h"
#include "platform/environment.h"
#include "support/log_file.h"
#include "transport/host_conversation.h"

namespace hlx {
namespace {

using test::LoopbackPeer;
using test::replyBytes;
using test::TestReply;
using test::TestRequest;
namespace wire = appcwire;

// Each test starts a peer whose script plays the host, enters that peer's port in the hosts table
// and drives a HostConversation through connecting, exchanging and terminating. The TCP tests
// connect and then call sendTcp and receiveTcp, or listen and accept a caller, while the APPC
// tests go through initialise first. Outcomes are read from return codes, from the error log and
// from what the peer's script stored. Host entry and network type are set before the conversation
// is constructed. Where a peer waits for the connection to end, the conversation must be
// terminated before the peer is joined.
constexpr std::uint16_t kDdmPort = 446;

class ConversationLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        // This bounds the waits, so a test that expects a timeout ends in about a second and a
        // half.
        platform::setEnv("HLX_CONV_TIMEOUT_MS", "1500");
        platform::setEnv("HLX_SNA_NODE_DIR", test::sandboxPath("sna"));
        // Putting the build directory first lets programs built there be found ahead of others
        // with the same name.
        platform::setEnv("PATH", std::string(HLX_BUILD_BIN_DIR) + ":" + platform::getEnvOr("PATH", "/usr/bin:/bin"));
    }
    // basePort is the port or service the conversation asks for, and peerPort is where the peer
    // really listens. A connect to 446 thus reaches whatever free port the peer was given.
    static void enterHost(const std::string& name, std::uint16_t peerPort, std::uint16_t basePort,
                          bool sna = false) {
        test::enterLoopbackHost(name, peerPort, basePort, sna);
    }
    // Builds the full text from the message number and its substitutions and looks for a line
    // equal to it, so a wrong substitution counts as not logged. A matching line from earlier in
    // the log counts too.
    static bool logged(int number, std::initializer_list<std::string> subs = {}) {
        const std::string wanted = diag::messageText(number, subs);
        for (const auto& line : test::errorLogLines())
            if (test::logText(line) == wanted) return true;
        return false;
    }
    static std::string logContent() { return test::readFile(test::errorLogPath()); }
};

// ---- TCP -------------------------------------------------------------------

TEST_F(ConversationLoopback, TcpRequestAndReplyInTwoPieces) {
    const auto request = TestRequest::ofLength(700);
    const auto reply = replyBytes(300, 4);
    std::vector<std::uint8_t> seen;
    LoopbackPeer peer([&](int fd) {
        LoopbackPeer::readExactly(fd, seen, 700);
        // The first 100 bytes include the four-byte length, so the receiver already knows that 300
        // are due and has to keep reading across the pause.
        LoopbackPeer::writeAll(fd, {reply.begin(), reply.begin() + 100});
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        LoopbackPeer::writeAll(fd, {reply.begin() + 100, reply.end()});
        LoopbackPeer::drainUntilClosed(fd);
    });
    enterHost("LOOPTCP", peer.port(), kDdmPort);
    networkTypes().setType("LOOPTCP", "*TCP");
    HostConversation conversation("LOOPTCP");
    ASSERT_EQ(conversation.connect("LOOPTCP", kDdmPort), 0);
    ASSERT_EQ(conversation.sendTcp(request), 0);
    TestReply received(4);
    // The length form must agree with the width given to replyBytes and TestReply, here 4.
    ASSERT_EQ(conversation.receiveTcp(received, LengthForm::kFourByte), 0);
    EXPECT_EQ(received.bytes, reply);
    // Decoding runs once, on the whole reply, and not once for each piece.
    EXPECT_EQ(received.decomposeCalls, 1);
    // The peer drains until the connection closes, so joining it before this call would wait on a
    // socket that is still open.
    EXPECT_EQ(conversation.terminateTcp(), 0);
    EXPECT_EQ(conversation.conversationSocket(), -1);
    peer.join();
    // The peer's script fills this vector, so it is compared after the join.
    EXPECT_EQ(seen, request.bytes());
}

TEST_F(ConversationLoopback, TcpPeerClosingMidReplyIsAConnectionLost) {
    const auto reply = replyBytes(300, 2);
    // The script ends after 120 of 300 bytes, and the connection closes with it.
    LoopbackPeer peer([&](int fd) { LoopbackPeer::writeAll(fd, {reply.begin(), reply.begin() + 120}); });
    enterHost("LOOPTCP", peer.port(), kDdmPort);
    networkTypes().setType("LOOPTCP", "*TCP");
    HostConversation conversation("LOOPTCP");
    ASSERT_EQ(conversation.connect("LOOPTCP", kDdmPort), 0);
    TestReply received(2);
    EXPECT_EQ(conversation.receiveTcp(received, LengthForm::kTwoByte), 1054);
    // A partial reply is never handed to the decoder, and the consumed offset stays at 0.
    EXPECT_EQ(received.decomposeCalls, 0);
    EXPECT_EQ(conversation.consumedOffset(), 0u);
    EXPECT_TRUE(logged(1054));
    // The loss must be reported as 1054 alone, without message 175 about the 120 bytes that did
    // arrive.
    EXPECT_FALSE(logged(175, {"120", "0"}));
    conversation.terminateTcp();
}

TEST_F(ConversationLoopback, TcpLengthLongerThanWhatIsSentTimesOut) {
    // The third argument replaces the announced length: 300 bytes are sent and 5000 promised.
    const auto reply = replyBytes(300, 4, 5000);
    LoopbackPeer peer([&](int fd) {
        LoopbackPeer::writeAll(fd, reply);
        // Keeping the socket open is what makes this a timeout. If the peer closed here, the
        // result would be a lost connection.
        LoopbackPeer::drainUntilClosed(fd);
    });
    enterHost("LOOPTCP", peer.port(), kDdmPort);
    networkTypes().setType("LOOPTCP", "*TCP");
    HostConversation conversation("LOOPTCP");
    ASSERT_EQ(conversation.connect("LOOPTCP", kDdmPort), 0);
    TestReply received(4);
    EXPECT_EQ(conversation.receiveTcp(received, LengthForm::kFourByte), 1060);
    EXPECT_EQ(received.decomposeCalls, 0);
    EXPECT_TRUE(logged(1060));
    conversation.terminateTcp();
}

TEST_F(ConversationLoopback, TcpLengthBeyondTheLargestBufferFailsWith4) {
    // The announced length is the largest signed 32-bit value, and the 40000 bytes sent are more
    // than the largest buffer holds.
    const auto reply = replyBytes(40000, 4, 0x7FFFFFFF);
    LoopbackPeer peer([&](int fd) {
        LoopbackPeer::writeAll(fd, reply);
        LoopbackPeer::drainUntilClosed(fd);
    });
    enterHost("LOOPTCP", peer.port(), kDdmPort);
    networkTypes().setType("LOOPTCP", "*TCP");
    HostConversation conversation("LOOPTCP");
    ASSERT_EQ(conversation.connect("LOOPTCP", kDdmPort), 0);
    TestReply received(4);
    EXPECT_EQ(conversation.receiveTcp(received, LengthForm::kFourByte), HostConversation::kReplyTooLong);
    // The buffer stops at 32767 bytes however much the peer announces, and the log message names
    // that limit.
    EXPECT_EQ(conversation.receiveBufferSize(), 32767u);
    EXPECT_TRUE(logged(191, {"32767"}));
    conversation.terminateTcp();
}

TEST_F(ConversationLoopback, TcpConnectionRefusedIs1061) {
    // Nothing listens on this port, so the connect is refused and does not wait for the timeout.
    const std::uint16_t closedPort = LoopbackPeer::freePort();
    enterHost("LOOPTCP", closedPort, kDdmPort);
    networkTypes().setType("LOOPTCP", "*TCP");
    HostConversation conversation("LOOPTCP");
    EXPECT_EQ(conversation.connect("LOOPTCP", kDdmPort), 1061);
    EXPECT_TRUE(logged(1061));
}

TEST_F(ConversationLoopback, TcpAcceptTakesOneCallerAndTimesOutWithoutOne) {
    const std::uint16_t port = LoopbackPeer::freePort();
    enterHost("LISTENER", port, 8475);
    networkTypes().setType("LISTENER", "*TCP");
    HostConversation listening("LISTENER");
    ASSERT_EQ(listening.readyToAccept("LISTENER", "8475"), 0);
    EXPECT_GE(listening.listeningSocket(), 0);
    const auto hello = replyBytes(64, 2);
    // The thread starts after readyToAccept has succeeded, so the port is already listening and
    // the connection can queue until accept is called.
    std::thread caller([&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            LoopbackPeer::writeAll(fd, hello);
        ::close(fd);
    });
    ASSERT_EQ(listening.accept(), 0);
    // By now the caller has sent its 64 bytes and closed. TCP still delivers data sent before a
    // close, so the receive below gets all of them.
    caller.join();
    TestReply received(2);
    ASSERT_EQ(listening.receiveTcp(received, LengthForm::kTwoByte), 0);
    EXPECT_EQ(received.bytes, hello);
    // Nobody else calls: the accept ends with the receive wait.
    EXPECT_EQ(listening.accept(), 1060);
    EXPECT_TRUE(logged(1060));
    // One call closes both the listening socket and the accepted one.
    EXPECT_EQ(listening.terminateTcp(), 0);
    EXPECT_EQ(listening.listeningSocket(), -1);
    EXPECT_EQ(listening.conversationSocket(), -1);
}

// ---- APPC ------------------------------------------------------------------

using test::answerAttach;

bool readFrame(int fd, wire::FrameType& type, std::vector<std::uint8_t>& payload) {
    return test::readAppcFrame(fd, type, payload);
}

void writeFrame(int fd, wire::FrameType type, const std::vector<std::uint8_t>& payload) {
    test::writeAppcFrame(fd, type, payload);
}

TEST_F(ConversationLoopback, AppcAttachRequestAndReplyInPieces) {
    const auto request = TestRequest::ofLength(900);
    const auto reply = replyBytes(5000);
    std::optional<wire::Attach> attach;
    std::vector<std::uint8_t> seen;
    bool deallocated = false;
    LoopbackPeer peer([&](int fd) {
        attach = answerAttach(fd, {0, 0});
        wire::FrameType type{};
        // One frame is read, so the 900-byte request has to arrive undivided for the comparison
        // below to hold.
        if (!readFrame(fd, type, seen)) return;
        writeFrame(fd, wire::FrameType::kData, reply);
        std::vector<std::uint8_t> last;
        // This read blocks until the conversation is terminated, and it holds true only if what
        // arrives is a deallocate frame and not just the end of the stream.
        deallocated = readFrame(fd, type, last) && type == wire::FrameType::kDeallocate;
    });
    enterHost("LOOPAPPC", peer.port(), wire::kAppcPort, true);
    HostConversation conversation("LOOPAPPC");  // starts the node, finds the partner
    EXPECT_TRUE(conversation.perlisNodePresent());
    ASSERT_EQ(conversation.initialise("REDIVOZI", "LOOPAPPC", "", 2, 0, 3, "USER1", "sEcReT-9"), 0);
    TestReply received;
    ASSERT_EQ(conversation.sendReceiveAppc(request, received), 0);
    EXPECT_EQ(received.bytes, reply);
    EXPECT_EQ(received.decomposeCalls, 1);
    // The 5000-byte reply fits a buffer of 8192.
    EXPECT_EQ(conversation.receiveBufferSize(), 8192u);
    EXPECT_EQ(conversation.terminateAppc(), 0);
    // The attach, the request and the deallocate flag are written by the peer's script, so they
    // are read after it has ended. Terminating first sends the frame that script is waiting for.
    peer.join();
    ASSERT_TRUE(attach);
    EXPECT_EQ(attach->programName, "REDIVOZI");
    EXPECT_EQ(attach->remoteLocation, "LOOPAPPC");
    // The test passes an empty string and no mode name of its own, so this value is supplied by
    // the conversation.
    EXPECT_EQ(attach->modeName, "QPCSUPP");
    EXPECT_EQ(attach->userId, "USER1");
    EXPECT_EQ(attach->password, "sEcReT-9");
    EXPECT_EQ(seen, request.bytes());
    EXPECT_TRUE(deallocated);
    // The password has to reach the peer in the attach but must not appear anywhere in the log.
    EXPECT_EQ(logContent().find("sEcReT-9"), std::string::npos);
}

TEST_F(ConversationLoopback, AppcAttachRejectedLogsTheSenseData) {
    // The 6 in the attach reply becomes the return code of initialise, and the second value is
    // logged as eight hexadecimal digits.
    LoopbackPeer peer([&](int fd) { answerAttach(fd, {6, 0x080F6051}); });
    enterHost("LOOPAPPC", peer.port(), wire::kAppcPort, true);
    HostConversation conversation("LOOPAPPC");
    EXPECT_EQ(conversation.initialise("REDIVOZI", "LOOPAPPC", "", 2, 0, 3, "USER1", "pw"), 6);
    // Message numbers here are the return code plus 133, so 6 gives 139.
    EXPECT_TRUE(logged(139));
    EXPECT_TRUE(logged(127, {"080F6051"}));
}

// Peers that break off or lie about a frame's length: each ends in a return
// code and its message.
TEST_F(ConversationLoopback, AppcBrokenRepliesEndInACode) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;  // sent after the attach reply, then the peer closes
        int code;
    };
    // The length 0x03E9 is 1001: one type byte and 1000 bytes of data, of which five are sent.
    const std::vector<std::uint8_t> halfFrame = {0x00, 0x00, 0x03, 0xE9, 0x03, 1, 2, 3, 4, 5};
    const std::vector<std::uint8_t> hugeFrame = {0x7F, 0xFF, 0xFF, 0xFF, 0x03, 1, 2, 3};
    // The length 5 covers the type byte and the four bytes after it, which hold the code 12.
    const std::vector<std::uint8_t> deallocate = {0x00, 0x00, 0x00, 0x05, 0x04, 0, 0, 0, 12};
    const std::vector<Case> cases = {
        {"closed mid-frame", halfFrame, 20},
        {"length beyond any frame", hugeFrame, 20},
        {"deallocated, then the retry finds no conversation", deallocate, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own peer and conversation, because the one before it has ended its
        // connection.
        LoopbackPeer peer([&](int fd) {
            answerAttach(fd, {0, 0});
            LoopbackPeer::writeAll(fd, c.bytes);
        });
        enterHost("LOOPAPPC", peer.port(), wire::kAppcPort, true);
        HostConversation conversation("LOOPAPPC");
        ASSERT_EQ(conversation.initialise("REDIVOZI", "LOOPAPPC", "", 2, 0, 3, "U", "P"), 0);
        TestReply received;
        EXPECT_EQ(conversation.receiveAppc(received), c.code);
        EXPECT_EQ(received.decomposeCalls, 0);
        EXPECT_TRUE(logged(c.code + 133));
        conversation.terminateAppc();
    }
    // 145 is 12 + 133, the code carried by the deallocate frame. The return code does not show it,
    // since the retry ended with 19, so the log is the place to check.
    EXPECT_TRUE(logged(145));
}

TEST_F(ConversationLoopback, AppcWithTheNodeDownAnswers30) {
    // The state has to be written before the conversation is constructed, because the constructor
    // is what starts the node.
    test::writeFile(test::sandboxPath("sna/node.state"), "unstartable\n");
    enterHost("LOOPAPPC", 40000, wire::kAppcPort, true);
    HostConversation conversation("LOOPAPPC");
    // The recorder must exist before initialise so that it catches the message box shown during
    // the call.
    test::MessageBoxRecorder boxes;
    EXPECT_EQ(conversation.initialise("REDIVOZI", "LOOPAPPC", "", 2, 0, 3, "U", "P"), 30);
    EXPECT_TRUE(logged(163));
    // Exactly one box is expected, and the assertion stops the test before an empty list is
    // indexed.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, boxes.string(5653));
    EXPECT_NE(boxes.boxes()[0].text.find("LOOPAPPC"), std::string::npos);
}

TEST_F(ConversationLoopback, AppcSideInformationStartsAppcSupport) {
    // No peer is started for this port, so setting the side information has to succeed without a
    // partner to talk to.
    enterHost("LOOPAPPC", 40000, wire::kAppcPort, true);
    HostConversation conversation("LOOPAPPC");
    EXPECT_EQ(conversation.setServiceSideInfo("FVDCROCW", "QSYS"), 0);
}

}  // namespace
}  // namespace hlx
