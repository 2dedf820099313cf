// The DDM server behind the APPC endpoint (transaction program REDIVOZI,
// signed on by the attach) and through the redirector of hosts older than
// server version 0x40200 (QSYS/QCNSKSVR connects back to the client).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "appc/appc_wire.h"
#include "ddm_requests.h"
#include "demo_files.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

using namespace ddm;
namespace wire = hlx::appcwire;

constexpr int kAppcPort = 397;
constexpr int kRemoteCommandPort = 8475;
const Bytes kReadFirst = {0x01, 0x00, 0x00, 0x01};

// EXCSAT, then an open and a first read without access security: the
// conversation is signed on already.
void expectSignedOnConversation(const std::function<std::optional<std::vector<Dss>>(const Bytes&)>& exchange) {
    // The caller supplies the exchange, so the same three requests run over either transport.
    // Their order matters: the read names VIZ0, which only the open before it has declared.
    auto attributes = exchange(excsat(1));
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(find(*attributes, cp::kExcsatrd));
    auto opened = exchange(openRequest(2, "VIZ0", FileControlBlock("CUSTF")));
    ASSERT_TRUE(opened);
    ASSERT_TRUE(find(*opened, cp::kOpenFeedback));
    auto read = exchange(readRequest(3, cp::kGet, "VIZ0", kReadFirst, {}));
    ASSERT_TRUE(read);
    auto data = find(*read, cp::kRecordData);
    ASSERT_TRUE(data);
    EXPECT_EQ(demo::zonedValue(data->value, 0, 6), 1001);
}

TEST(DdmTransportTest, RedivoziOverAppcIsSignedOnByTheAttach) {
    SimProcess sim;
    WireClient client(sim.port(kAppcPort));
    // A frame is a 5-byte header, which yields the type and the payload length, and then the
    // payload. A missing header, a length that can't be decoded or a short payload all end in
    // nullopt.
    auto frame = [&]() -> std::optional<std::pair<wire::FrameType, Bytes>> {
        auto header = client.receiveExact(5);
        if (!header) return std::nullopt;
        wire::FrameType type{};
        auto length = wire::payloadLength(header->data(), &type);
        if (!length) return std::nullopt;
        auto payload = client.receiveExact(*length);
        if (!payload) return std::nullopt;
        return std::make_pair(type, *payload);
    };
    Bytes attach;
    // User and password are in lower case here while other sign-ons use upper case, so return code
    // 0 also shows that the attach accepts them in this form.
    wire::encodeAttach({"REDIVOZI", "HALIX1", "", "hlxdemo", "demopass"}, attach);
    ASSERT_TRUE(client.send(wire::encodeFrame(wire::FrameType::kAttach, attach.data(), attach.size())));
    auto reply = frame();
    ASSERT_TRUE(reply && reply->first == wire::FrameType::kAttachReply);
    EXPECT_EQ(wire::decodeAttachReply(reply->second.data(), reply->second.size())->returnCode, 0);

    expectSignedOnConversation([&](const Bytes& request) -> std::optional<std::vector<Dss>> {
        // The DSSs travel unchanged as the payload of a data frame. DdmClient can't be used for
        // this, since it reads DSSs straight from the socket.
        if (!client.send(wire::encodeFrame(wire::FrameType::kData, request.data(), request.size()))) return std::nullopt;
        auto data = frame();
        if (!data || data->first != wire::FrameType::kData) return std::nullopt;
        // One reply chain per data record.
        std::vector<Dss> chain;
        // Each DSS length counts its own 6-byte header, so it is also the step to the next one.
        // With a first length of 20, the content is bytes 6 to 19 and the next DSS starts at 20.
        for (std::size_t at = 0; at + 6 <= data->second.size();) {
            std::size_t length = get16(data->second, at);
            Dss d;
            d.format = data->second[at + 3];
            d.correlator = get16(data->second, at + 4);
            d.content.assign(data->second.begin() + static_cast<std::ptrdiff_t>(at + 6),
                             data->second.begin() + static_cast<std::ptrdiff_t>(at + length));
            chain.push_back(d);
            at += length;
        }
        return chain;
    });

    // A wrong password is refused at the attach.
    WireClient refused(sim.port(kAppcPort));
    wire::encodeAttach({"REDIVOZI", "HALIX1", "", "HLXDEMO", "WRONG"}, attach);
    refused.send(wire::encodeFrame(wire::FrameType::kAttach, attach.data(), attach.size()));
    // Thirteen bytes are the 5-byte frame header and the first 8 bytes of the payload. The return
    // code opens the payload, hence the read at 5.
    auto header = refused.receiveExact(13);
    ASSERT_TRUE(header);
    EXPECT_EQ(get32(*header, 5), static_cast<std::uint32_t>(wire::kAppcSecurityNotValid));
}

// A listening socket on 127.0.0.1 at `port`; -1 when taken.
int listenOn(int port) {
    // The caller owns the returned descriptor and has to close it. A failed bind or listen closes
    // it here, so that trying many ports leaks nothing.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A backlog of 1 is enough because a single connection back is expected.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(DdmTransportTest, RedirectorConnectsBackToTheClientAndServesDdm) {
    // This version is below 0x40200, which is what makes the redirector the way to reach DDM.
    SimProcess sim({"--server-version", "0x00040100"});
    // The client listens on port 1025 as it names it; its transport adds the
    // offset, and so does the host.
    int named = 1025;
    int listener = -1;
    // The increment also runs after the successful try, so the loop ends one past the port in use
    // and the decrement below corrects it. If 1025 is taken and 1026 is free, named leaves the
    // loop as 1027 and becomes 1026. With no port free, listener stays -1 and the assertion stops
    // the test.
    for (; named < 1100 && listener < 0; ++named) listener = listenOn(sim.port(named));
    --named;
    ASSERT_GE(listener, 0);
    auto commands = remoteCommandSession(sim.port(kRemoteCommandPort), "HLXDEMO", "DEMOPASS");

    // Only the requesting client's address is connected to.
    ASSERT_TRUE(commands->send(runCommandRequest("CALL PGM(QSYS/QCNSKSVR) PARM('192.0.2.1' '" + std::to_string(named) + "')")));
    auto reply = commands->receiveReply();
    ASSERT_TRUE(reply);
    auto messages = replyMessages(*reply);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, "CPF9898");

    // The all-zero address is accepted, and the connection then arrives at this client's listener.
    // An empty message list means that the call ended normally.
    ASSERT_TRUE(commands->send(runCommandRequest("CALL PGM(QSYS/QCNSKSVR) PARM('0.0.0.0' '" + std::to_string(named) + "')")));
    reply = commands->receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_TRUE(replyMessages(*reply).empty());
    pollfd p{listener, POLLIN, 0};
    // Waiting at most 5 seconds here keeps the test from hanging in accept4 when the host never
    // connects.
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    ASSERT_GE(fd, 0);
    // Only the direction of connecting is reversed. Once the socket is accepted, this side still
    // sends the requests and the host answers them.
    DdmClient redirected(WireClient::fromSocket(fd));
    // No security check is sent on this connection: the sign-on was made on the remote-command
    // session, which stays open during the exchange.
    expectSignedOnConversation([&](const Bytes& request) { return redirected.exchange(request); });
}

}  // namespace
}  // namespace hlx::test
