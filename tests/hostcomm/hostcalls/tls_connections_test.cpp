// Host calls to a host marked *TLS in the hosts table: at password levels
// 0, 2 and 4 a command, a program call and a password change (sign-on
// server) go over the simulator's TLS ports, and a wrong password is refused
// as in the clear. A certificate of an untrusted CA, one that names another
// host, an expired one and a clear server on the TLS port each end the call
// with their own code and log line; a relay in front of the server shows
// that nothing but the TLS handshake reached it.
#include <poll.h>

#include <filesystem>

#include "host_call_fixture.h"
#include "loopback_peer.h"
#include "support/run_program.h"
#include "tls_certificates.h"

namespace hlx::test {
namespace {

constexpr int kLogonDialog = HLX4LOG9_LOGON_DIALOG;
constexpr int kRemoteCommandPort = 8475;
constexpr int kRemoteCommandTlsPort = 9475;

int connect(const char* location) {
    U2 ccsid = 0;
    return WVCC_Get_Server_CCSID(location, &ccsid);
}

class TlsHostCalls : public HostCallTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        HostCallTest::SetUp();
        startHost({"--tls", "--password-level", std::to_string(GetParam())});
        enterHosts({{kTcpHost, host->offset(), false, true}});
        WVCC_Set_Network_Type(kTcpHost, "*TCP");
        platform::setEnv("HLX_TLS_CA", host->dataDir() + "/tls/ca.pem");
    }
};

TEST_P(TlsHostCalls, ACommandAndAProgramCallGoOverTls) {
    logon(kTcpHost, "HLXDEMO", "DEMOPASS");
    expectCommandAndProgramCall(kTcpHost, "OVERTLS");
    EXPECT_EQ(hostLogCount("(TLS): start server for user HLXDEMO: accepted"), 1);
    EXPECT_EQ(hostLogCount("start server for user HLXDEMO: accepted"), 1);  // none in the clear
    EXPECT_EQ(responder.count(kLogonDialog), 0);
}

TEST_P(TlsHostCalls, AWrongPasswordIsRefusedWithThePasswordCode) {
    logon(kTcpHost, "HLXDEMO", GetParam() >= 2 ? "demopass" : "WRONGPW");
    EXPECT_EQ(connect(kTcpHost), WVCC_CALL_LOGON_CANCELLED);
    EXPECT_EQ(hostLogCount("(TLS): start server for user HLXDEMO: refused 3/11"), 1);
}

// The password change goes to the sign-on server (its TLS port), then the
// new password signs on.
TEST_P(TlsHostCalls, AnExpiredPasswordIsChangedOverTheSignonServer) {
    const std::string newPassword = GetParam() >= 2 ? "New-Pass#Over-Tls-42" : "NEWPASS2";
    logon(kTcpHost, "HLXEXPIRED", "OLDPASS1");
    responder.changes.push_back({newPassword, newPassword, true});
    ASSERT_EQ(connect(kTcpHost), 0);
    EXPECT_EQ(hostLogCount("(TLS): change password for HLXEXPIRED: changed"), 1);
    EXPECT_EQ(hostLogCount("(TLS): start server for user HLXEXPIRED: accepted"), 1);
    WVCC_Shutdown_Server_TCP(kTcpHost);  // the next connection signs on from the logon file
    ASSERT_EQ(connect(kTcpHost), 0);
    EXPECT_EQ(hostLogCount("(TLS): start server for user HLXEXPIRED: accepted"), 2);
    EXPECT_EQ(responder.count(kLogonDialog), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, TlsHostCalls, ::testing::Values(0, 2, 4),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Relays one connection to `targetPort` and keeps every byte the client sent.
class RecordingRelay {
public:
    explicit RecordingRelay(int targetPort)
        : peer_([this, targetPort](int client) {
              const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
              sockaddr_in address{};
              address.sin_family = AF_INET;
              address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
              address.sin_port = htons(static_cast<std::uint16_t>(targetPort));
              if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) relay(client, server);
              ::close(server);
          }) {}
    std::uint16_t port() const { return peer_.port(); }
    // What the client sent, once the relay has ended.
    const std::vector<std::uint8_t>& fromClient() {
        peer_.join();
        return fromClient_;
    }

private:
    void relay(int client, int server) {
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        std::uint8_t buffer[16384];
        while (::poll(ends, 2, 5000) > 0) {
            for (int i = 0; i < 2; ++i) {
                if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::recv(ends[i].fd, buffer, sizeof buffer, 0);
                if (n <= 0) return;
                if (i == 0) fromClient_.insert(fromClient_.end(), buffer, buffer + n);
                LoopbackPeer::writeAll(ends[1 - i].fd, std::vector<std::uint8_t>(buffer, buffer + n));
            }
        }
    }
    std::vector<std::uint8_t> fromClient_;
    LoopbackPeer peer_;  // last: its thread uses the members above
};

// Whether `bytes` are TLS records alone (5-byte header: type 20-23,
// version 3.x, length) and hold no more application data than one
// encrypted alert (TLS 1.3 sends its alerts after the server's hello as
// application data of 2 + 1 + 16 bytes); a datastream request is longer.
::testing::AssertionResult handshakeOnly(const std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t kEncryptedAlert = 19;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 5) return ::testing::AssertionFailure() << "a cut record at " << at;
        const std::uint8_t type = bytes[at];
        const std::size_t length = static_cast<std::size_t>(bytes[at + 3] << 8 | bytes[at + 4]);
        if (type < 20 || type > 23 || bytes[at + 1] != 3)
            return ::testing::AssertionFailure() << "not a TLS record at " << at << " (type " << int(type) << ")";
        if (type == 23 && length > kEncryptedAlert)
            return ::testing::AssertionFailure() << length << " bytes of application data at " << at;
        at += 5 + length;
    }
    if (at != bytes.size()) return ::testing::AssertionFailure() << "a cut record at the end";
    if (bytes.empty() || bytes[0] != 22) return ::testing::AssertionFailure() << "no client hello";
    return ::testing::AssertionSuccess();
}

class TlsRefusals : public HostCallTest {
protected:
    void SetUp() override {
        HostCallTest::SetUp();
        platform::setEnv("HLX_CONV_TIMEOUT_MS", "3000");
    }
    // A pair of the test's own in the sandbox; its folder.
    static std::string ownPair(const std::string& name, const std::vector<std::string>& names, int fromDays = -1,
                               int toDays = 30) {
        const std::string folder = sandboxPath(name);
        std::string error;
        EXPECT_TRUE(halixsim::writeTlsPair(folder, names, fromDays, toDays, error)) << error;
        return folder;
    }
    void startTlsHostWith(const std::string& pairFolder) {
        const auto files = halixsim::tlsPairFiles(pairFolder);
        startHost({"--tls", "--tls-cert", files.serverCertificate, "--tls-key", files.serverKey});
    }
    // The call through a relay to `targetPort`, entered as host RELAY *TLS;
    // the code and what the client sent.
    static std::pair<int, std::vector<std::uint8_t>> callThroughRelay(int targetPort) {
        RecordingRelay relay(targetPort);
        enterHosts({{"RELAY", relay.port() - kRemoteCommandTlsPort, false, true}});
        WVCC_Set_Network_Type("RELAY", "*TCP");
        logon("RELAY", "HLXDEMO", "DEMOPASS");
        const int code = connect("RELAY");
        return {code, relay.fromClient()};
    }
    static bool loggedRefusal(int code) {
        return logged("Error return code '" + std::to_string(code) + "' received when connecting to host 'RELAY'");
    }
};

TEST_F(TlsRefusals, ACertificateOfAnUntrustedCaIs3002) {
    startHost({"--tls"});
    platform::setEnv("HLX_TLS_CA", ownPair("other-ca", {"localhost", "127.0.0.1"}) + "/ca.pem");
    const auto [code, sent] = callThroughRelay(host->port(kRemoteCommandTlsPort));
    EXPECT_EQ(code, WVCC_CALL_TLS_UNTRUSTED);
    EXPECT_TRUE(loggedRefusal(3002));
    EXPECT_TRUE(logged("The certificate of host RELAY is not trusted."));
    EXPECT_TRUE(handshakeOnly(sent));
    EXPECT_EQ(hostLogCount("start server"), 0);
    EXPECT_EQ(responder.count(kLogonDialog), 0);
}

TEST_F(TlsRefusals, ACertificateForAnotherNameIs3004) {
    const std::string pair = ownPair("elsewhere", {"other.example", "192.0.2.7"});
    startTlsHostWith(pair);
    platform::setEnv("HLX_TLS_CA", pair + "/ca.pem");
    const auto [code, sent] = callThroughRelay(host->port(kRemoteCommandTlsPort));
    EXPECT_EQ(code, WVCC_CALL_TLS_NAME_MISMATCH);
    EXPECT_TRUE(loggedRefusal(3004));
    EXPECT_TRUE(logged("does not name the host as it was addressed"));
    EXPECT_TRUE(handshakeOnly(sent));
    EXPECT_EQ(hostLogCount("start server"), 0);
}

TEST_F(TlsRefusals, AnExpiredCertificateIs3003) {
    const std::string pair = ownPair("expired", {"localhost", "127.0.0.1"}, -30, -1);
    startTlsHostWith(pair);
    platform::setEnv("HLX_TLS_CA", pair + "/ca.pem");
    const auto [code, sent] = callThroughRelay(host->port(kRemoteCommandTlsPort));
    EXPECT_EQ(code, WVCC_CALL_TLS_EXPIRED);
    EXPECT_TRUE(loggedRefusal(3003));
    EXPECT_TRUE(handshakeOnly(sent));
}

// The TLS port leads to the clear remote-command server: it takes the
// client hello for a request and closes. Nothing else was sent, and the
// clear port was never tried.
TEST_F(TlsRefusals, AClearServerOnTheTlsPortIs3001) {
    startHost();
    const auto [code, sent] = callThroughRelay(host->port(kRemoteCommandPort));
    EXPECT_EQ(code, WVCC_CALL_TLS_NOT_SPOKEN);
    EXPECT_TRUE(loggedRefusal(3001));
    EXPECT_TRUE(logged("Host RELAY does not answer in TLS."));
    EXPECT_TRUE(handshakeOnly(sent));
    EXPECT_EQ(hostLogCount("start server"), 0);
    EXPECT_EQ(hostLogCount("exchange"), 0);
}

// The simulator's own pair: owner-only folder and key, made once and kept.
TEST_F(TlsRefusals, TheSimulatorsOwnPairIsOwnerOnlyAndKept) {
    namespace fs = std::filesystem;
    startHost({"--tls"});
    const std::string folder = host->dataDir() + "/tls";
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder + "/server.key").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string ca = readFile(folder + "/ca.pem");
    EXPECT_NE(ca.find("BEGIN CERTIFICATE"), std::string::npos);
    const std::string dataDir = host->dataDir();
    host->stop();
    host = std::make_unique<SimProcess>(std::vector<std::string>{"--tls"}, "", dataDir);
    EXPECT_EQ(readFile(folder + "/ca.pem"), ca);
    enterHosts({{kTcpHost, host->offset(), false, true}});
    WVCC_Set_Network_Type(kTcpHost, "*TCP");
    platform::setEnv("HLX_TLS_CA", folder + "/ca.pem");
    logon(kTcpHost, "HLXDEMO", "DEMOPASS");
    EXPECT_EQ(connect(kTcpHost), 0);
}

// TLS options the simulator cannot serve end it before it listens: with the
// usage code, or with 5 and the reason in its log.
TEST_F(TlsRefusals, TlsSetUpsThatCannotServeEndTheSimulator) {
    namespace fs = std::filesystem;
    const auto one = halixsim::tlsPairFiles(ownPair("one", {"localhost"}));
    const auto two = halixsim::tlsPairFiles(ownPair("two", {"localhost"}));
    const std::string openData = sandboxPath("open-data");
    fs::create_directories(openData + "/tls");
    fs::permissions(openData + "/tls", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    struct Case {
        std::vector<std::string> options;
        std::string data;
        int exitCode;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--tls", "--tls-cert", one.serverCertificate}, "", 2, "--tls-cert and --tls-key go together"},
        {{"--tls-cert", one.serverCertificate, "--tls-key", one.serverKey}, "", 2, "need --tls"},
        {{"--tls", "--tls-cert", sandboxPath("none.pem"), "--tls-key", one.serverKey}, "", 5,
         "cannot load the TLS certificate"},
        {{"--tls", "--tls-cert", one.serverCertificate, "--tls-key", two.serverKey}, "", 5,
         "cannot load the TLS key"},  // OpenSSL finds it is not the certificate's
        {{"--tls"}, openData, 5, "is open to others (mode 755): it must be 0700"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {buildProgram("halixsim"), "--data",
                                         c.data.empty() ? sandboxPath("unused") : c.data, "--fixture",
                                         demoFixturePath(), "--port-offset", "auto"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        const ProgramResult result = runProgram(argv);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.says << "\n" << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("ready"), std::string::npos) << result.output;
    }
}

}  // namespace
}  // namespace hlx::test
