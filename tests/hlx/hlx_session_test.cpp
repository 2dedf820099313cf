// hlx as an operator scripts it: the hosts table of its own, stored
// credentials (hlx login, hlx logout), sign-ons that never wait on a
// terminal and say why they were refused, bounded waits, one-off addresses,
// RST aliases and TLS failures.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "hlx_fixture.h"
#include "terminal_run.h"

namespace hlx::test {
namespace {

namespace fs = std::filesystem;

class HlxSession : public HlxTest {
protected:
    void SetUp() override {
        HlxTest::SetUp();
        // The default hosts table of hlx, with no HLX_HOSTS.
        writeHosts("HALIX 127.0.0.1 " + std::to_string(host->offset()) + " user=HLXDEMO\n");
    }
    void writeHosts(const std::string& text) { writeFile(hostsFile, text); }
    // hlx with neither HLX_HOSTS nor a responder: what it finds by itself.
    ProgramResult plain(const std::vector<std::string>& args, const std::string& input = "",
                        std::vector<std::string> env = {}) {
        env.insert(env.end(), {"HLX_HOSTS=", "HLX_PROMPT_RESPONDER="});
        return hlx(args, input, env);
    }
    std::string logonFile() const { return sandboxPath("ProgramFiles/Norvex/Shared Files/FVDCSEC.TXT"); }

    const std::string hostsFile = sandboxPath("home/.config/hlx/hosts");
};

TEST_F(HlxSession, AStoredLoginSignsOnLaterCommandsWithoutAsking) {
    auto run = plain({"login", "HALIX", "--password-stdin"}, std::string(kPassword) + "\n");
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output, "signed on to HALIX as HLXDEMO; the credentials are stored in the logon file\n");
    struct stat st{};
    ASSERT_EQ(::stat(logonFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(logonFile()).find(kPassword), std::string::npos);  // encoded, never in the clear

    // No --password-stdin, no --user, and a responder that would note any
    // prompt: the stored credentials sign on.
    const std::string prompts = sandboxPath("prompts.log");
    const std::vector<std::string> responder{"HLX_PROMPT_RESPONDER=" + buildProgram("log9_test_responder"),
                                             "RESPONDER_LOG=" + prompts, "HLX_HOSTS="};
    run = hlx({"read", "HALIX", "HLXDATA/CUSTF", "--limit", "1", "--format", "csv"}, "", responder);
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output.substr(0, run.output.find("\r\n")), "CUSNO,CUSNAME,CUSCITY,CUSBAL,CUSEMAIL");
    EXPECT_FALSE(fs::exists(prompts));

    run = plain({"hosts", "--format", "csv"});
    EXPECT_EQ(run.output, "name,address,offset,marks,user,ca,stored\r\nHALIX,127.0.0.1," + std::to_string(host->offset()) +
                              ",\"\",HLXDEMO,\"\",HLXDEMO\r\n");

    // Logged out: nothing stored, and nobody to ask.
    run = plain({"logout", "HALIX"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(readFile(logonFile()).find("HALIX"), std::string::npos);
    run = plain({"ping", "HALIX", "--no-prompt"});
    EXPECT_EQ(run.exitCode, kSignOn) << run.errors;
    EXPECT_EQ(plain({"logout", "HALIX"}).exitCode, kNotFound);
}

TEST_F(HlxSession, ALoginTheHostRefusesStoresNothing) {
    secrets.push_back("WRONGPW1");
    const auto run = plain({"login", "HALIX", "--password-stdin"}, "WRONGPW1\n");
    EXPECT_EQ(run.exitCode, kSignOn);
    EXPECT_NE(run.errors.find("the password is not correct"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("nothing was stored"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(logonFile()));
}

// A login whose logon file cannot be written (a full disk) says so and
// where the error log is; the file that was there stays as it was.
TEST_F(HlxSession, ALoginThatCannotWriteTheLogonFileSaysSo) {
    ASSERT_EQ(plain({"login", "HALIX", "--password-stdin"}, std::string(kPassword) + "\n").exitCode, kOk);
    const std::string before = readFile(logonFile());
    writeHosts("HALIX 127.0.0.1 " + std::to_string(host->offset()) + " user=HLXDEMO\nOTHER 127.0.0.1 " +
               std::to_string(host->offset()) + " user=HLXDEMO\n");
    auto env = faultShimSettings({"HLX_FAULT_DISK_FULL=/.FVDCSEC.TXT.:10"});
    env.insert(env.end(), {"HLX_HOSTS=", "HLX_PROMPT_RESPONDER="});
    const auto run = hlx({"login", "OTHER", "--password-stdin"}, std::string(kPassword) + "\n", env);
    EXPECT_EQ(run.exitCode, kFailed);
    EXPECT_NE(run.errors.find("the logon file could not be written"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(errorLogPath()), std::string::npos) << run.errors;
    EXPECT_EQ(readFile(logonFile()), before);
}

// A logon file that is a symbolic link: its target gets the entry, the link stays.
TEST_F(HlxSession, ALoginWritesThroughALinkedLogonFile) {
    const std::string target = sandboxPath("elsewhere/logon.txt");
    writeFile(target, "");
    ::chmod(target.c_str(), 0600);
    fs::create_directories(fs::path(logonFile()).parent_path());
    fs::create_symlink(target, logonFile());
    ASSERT_EQ(plain({"login", "HALIX", "--password-stdin"}, std::string(kPassword) + "\n").exitCode, kOk);
    EXPECT_TRUE(fs::is_symlink(logonFile()));
    EXPECT_NE(readFile(target).find("REMOTE_LOCATION_NAME(HALIX)"), std::string::npos);
}

// Each reason the host gives for refusing a sign-on, in the words of the
// run-time; the demo fixture's HLXOFF is disabled and HLXEXPIRED's
// password has expired.
TEST_F(HlxSession, ARefusedSignOnSaysWhy) {
    const struct {
        const char* user;
        const char* password;
        const char* says;
    } cases[] = {
        {"HLXDEMO", "WRONGPW2", "refused the sign-on of user HLXDEMO to remote location HALIX: the password is not correct"},
        {"NOBODY", "NOPASS12", "user NOBODY to remote location HALIX: there is no such user profile"},
        {"HLXOFF", "OFFPASS", "user HLXOFF to remote location HALIX: the user profile is disabled"},
        {"HLXEXPIRED", "OLDPASS1", "user HLXEXPIRED to remote location HALIX: the password has expired"},
    };
    for (const auto& c : cases) {
        secrets.push_back(c.password);
        const auto run = plain({"ping", "HALIX", "--user", c.user, "--password-stdin"}, std::string(c.password) + "\n");
        EXPECT_EQ(run.exitCode, kSignOn) << c.user;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
    }
}

// The controlling terminal is a pseudo-terminal here: without --no-prompt
// the run-time's prompt shows on it, with it (or with --password-stdin)
// nothing does, and a refused sign-on ends at once with its reason.
TEST_F(HlxSession, NoPromptNeverOpensTheTerminal) {
    std::vector<std::string> env = environmentWith({"HLX_HOSTS=" + hostsFile, "HLX_PROMPT_RESPONDER="});
    std::erase_if(env, [](const std::string& e) { return e.rfind("HLX_PROMPT_TERMINAL=", 0) == 0; });
    const std::string hlxPath = buildProgram("hlx");
    auto never = [](const std::string&) { return std::string(); };
    secrets.push_back("WRONGPW3");

    auto run = runOnTerminal({hlxPath, "ping", "HALIX", "--password-stdin"}, env, "WRONGPW3\n", std::chrono::seconds(60),
                             never);
    transcript += run.terminal + run.output;
    EXPECT_EQ(run.exitCode, kSignOn) << run.output;
    EXPECT_EQ(run.terminal, "");
    EXPECT_NE(run.output.find("the password is not correct"), std::string::npos) << run.output;

    run = runOnTerminal({hlxPath, "ping", "HALIX", "--no-prompt"}, env, "", std::chrono::seconds(60), never);
    transcript += run.terminal + run.output;
    EXPECT_EQ(run.exitCode, kSignOn) << run.output;
    EXPECT_EQ(run.terminal, "");

    // Without it the prompt asks on the terminal (the user ID of the hosts
    // table filled in); end of input there cancels it.
    run = runOnTerminal({hlxPath, "ping", "HALIX"}, env, "", std::chrono::seconds(60),
                        [](const std::string& shown) { return shown.find("Password") != std::string::npos ? "\x04" : ""; });
    transcript += run.terminal + run.output;
    EXPECT_NE(run.terminal.find("Password"), std::string::npos) << run.terminal;
    EXPECT_EQ(run.exitCode, kSignOn) << run.output;
}

// A listening socket that never answers: the seeds request waits in vain.
class SilentPeer {
public:
    SilentPeer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A port above the remote-command server's 8475, so that an offset reaches it.
        for (int port = 30000 + ::getpid() % 20000; port < 65535; ++port) {
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                port_ = port;
                break;
            }
        }
        ::listen(fd_, 8);
    }
    ~SilentPeer() { ::close(fd_); }
    int offset() const { return port_ - 8475; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(HlxSession, TimeoutsEndAWaitForASilentPeer) {
    SilentPeer peer;
    writeHosts("SILENT 127.0.0.1 " + std::to_string(peer.offset()) + "\n");
    const auto start = std::chrono::steady_clock::now();
    const auto run = plain({"ping", "SILENT", "--user", "HLXDEMO", "--password-stdin", "--timeout", "2"},
                           std::string(kPassword) + "\n");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exitCode, kConnection) << run.errors;
    EXPECT_NE(run.errors.find("return code 1060 (the host did not answer in time)"), std::string::npos) << run.errors;
    EXPECT_GE(seconds, 1.5);
    EXPECT_LT(seconds, 60.0);  // not the 600 s of the run-time's default

    for (const char* wrong : {"0", "-1", "x", "86401"}) {
        const auto usage = plain({"ping", "SILENT", "--timeout", wrong});
        EXPECT_EQ(usage.exitCode, kUsage) << wrong;
        EXPECT_NE(usage.errors.find("--timeout takes seconds"), std::string::npos) << usage.errors;
    }
    EXPECT_EQ(plain({"ping", "SILENT", "--connect-timeout", "nothing"}).exitCode, kUsage);
}

TEST_F(HlxSession, AnAddressWithAnOffsetIsAOneOffHost) {
    fs::remove(hostsFile);
    const std::string oneOff = "127.0.0.1:" + std::to_string(host->offset());
    auto run = plain({"ping", oneOff, "--user", "HLXDEMO", "--password-stdin"}, std::string(kPassword) + "\n");
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output.rfind("host 127.0.0.1: server version V7R4M0", 0), 0u) << run.output;
    for (const char* wrong : {"127.0.0.1:99999", "::1:20", "[::1:20"}) {
        run = plain({"ping", wrong, "--no-prompt", "--connect-timeout", "5"});
        EXPECT_NE(run.exitCode, kOk) << wrong;
    }
}

// Lines of the hosts table: marks, settings, comments, a line the stand-ins
// skip (an offset that is no number) and the first of two names winning.
TEST_F(HlxSession, HostsListsTheTableAsTheStandInsReadIt) {
    writeHosts("# the test's hosts\n"
               "HALIX 127.0.0.1 " + std::to_string(host->offset()) + " user=HLXDEMO\n"
               "SECURE localhost 20000 *TLS ca=/etc/hlx/ca.pem user=OPS\n"
               "NODE7 10.0.0.7 *SNA\n"
               "BROKEN 10.0.0.8 lots\n"
               "halix 10.0.0.9\n");
    auto run = plain({"hosts", "--format", "json"});
    ASSERT_EQ(run.exitCode, kOk) << run.errors;
    EXPECT_EQ(run.output, "[\n {\"name\": \"HALIX\", \"address\": \"127.0.0.1\", \"offset\": " +
                              std::to_string(host->offset()) +
                              ", \"marks\": \"\", \"user\": \"HLXDEMO\", \"ca\": \"\", \"stored\": \"\"},\n"
                              " {\"name\": \"SECURE\", \"address\": \"localhost\", \"offset\": 20000, \"marks\": \"*TLS\", "
                              "\"user\": \"OPS\", \"ca\": \"/etc/hlx/ca.pem\", \"stored\": \"\"},\n"
                              " {\"name\": \"NODE7\", \"address\": \"10.0.0.7\", \"offset\": 0, \"marks\": \"*SNA\", "
                              "\"user\": \"\", \"ca\": \"\", \"stored\": \"\"},\n"
                              " {\"name\": \"halix\", \"address\": \"10.0.0.9\", \"offset\": 0, \"marks\": \"\", "
                              "\"user\": \"\", \"ca\": \"\", \"stored\": \"\"}\n]\n");
    // The stand-in reads the same line past its settings: the user= of the
    // table signs on.
    run = plain({"ping", "HALIX", "--password-stdin"}, std::string(kPassword) + "\n");
    EXPECT_EQ(run.exitCode, kOk) << run.errors;
    // HLX_HOSTS, when set, is the table.
    writeFile(sandboxPath("other-hosts"), "ELSEWHERE 127.0.0.1 1\n");
    run = hlx({"hosts", "--format", "csv"}, "", {"HLX_HOSTS=" + sandboxPath("other-hosts")});
    EXPECT_EQ(run.output, "name,address,offset,marks,user,ca,stored\r\nELSEWHERE,127.0.0.1,1,\"\",\"\",\"\",\"\"\r\n");
}

TEST_F(HlxSession, AnAliasTheRstFileDoesNotDefineIsNotFound) {
    writeFile(sandboxPath("app/app.RST"),
              "DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(HALIX) NETWORK_PROTOCOL(*TCP)\n");
    auto run = plain({"ping", "MAIN", "--rst", sandboxPath("app/app.RST"), "--user", "HLXDEMO", "--password-stdin"},
                     std::string(kPassword) + "\n");
    EXPECT_EQ(run.exitCode, kOk) << run.errors;
    run = plain({"ping", "NOPE", "--rst", sandboxPath("app/app.RST"), "--no-prompt"});
    EXPECT_EQ(run.exitCode, kNotFound);
    EXPECT_NE(run.errors.find("server alias NOPE of " + sandboxPath("app/app.RST") +
                              ": the file defines no such server alias"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.output, "");
}

// A *TLS host whose certificate no trusted CA issued: status 8; the CA of
// the simulator named by ca= of the hosts table makes it trusted.
TEST_F(HlxSession, ATlsFailureHasAStatusOfItsOwn) {
    startHost({"--tls"});
    const std::string entry = "HALIX 127.0.0.1 " + std::to_string(host->offset()) + " *TLS user=HLXDEMO";
    writeHosts(entry + "\n");
    auto run = plain({"ping", "HALIX", "--password-stdin"}, std::string(kPassword) + "\n");
    EXPECT_EQ(run.exitCode, kTls) << run.errors;
    EXPECT_NE(run.errors.find("return code 3002 (the host's certificate is not trusted)"), std::string::npos) << run.errors;
    writeHosts(entry + " ca=" + host->dataDir() + "/tls/ca.pem\n");
    run = plain({"ping", "HALIX", "--password-stdin"}, std::string(kPassword) + "\n");
    EXPECT_EQ(run.exitCode, kOk) << run.errors;
}

}  // namespace
}  // namespace hlx::test
