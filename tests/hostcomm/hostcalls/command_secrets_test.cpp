// The passwords of host commands (CHGUSRPRF ... PASSWORD(...), CHGPWD ...)
// reach neither the datastream trace nor the simulator's log in any form -
// ASCII, EBCDIC of CCSID 37 (the host job) or 500 (the DDM datastream), or
// the hex text of either - on every path a command takes: the
// remote-command server, FVDCROCW over SNA and the DDM remote command over
// TCP/IP and APPC.
#include <algorithm>
#include <cstdio>
#include <map>

#include "host_call_fixture.h"
#include "support/trace_dumps.h"

namespace hlx::test {
namespace {

// The characters of the commands below in CCSID 37 and 500, from the
// published code pages: the letters, digits, blank and ( ) ' agree; "!" is
// 0x5A in CCSID 37 and 0x4F in CCSID 500.
std::string ebcdic(const std::string& text, int ccsid) {
    std::string bytes;
    for (char c : text) {
        unsigned char b = 0;
        if (c >= 'A' && c <= 'I') b = static_cast<unsigned char>(0xC1 + (c - 'A'));
        else if (c >= 'J' && c <= 'R') b = static_cast<unsigned char>(0xD1 + (c - 'J'));
        else if (c >= 'S' && c <= 'Z') b = static_cast<unsigned char>(0xE2 + (c - 'S'));
        else if (c >= 'a' && c <= 'i') b = static_cast<unsigned char>(0x81 + (c - 'a'));
        else if (c >= 'j' && c <= 'r') b = static_cast<unsigned char>(0x91 + (c - 'j'));
        else if (c >= 's' && c <= 'z') b = static_cast<unsigned char>(0xA2 + (c - 's'));
        else if (c >= '0' && c <= '9') b = static_cast<unsigned char>(0xF0 + (c - '0'));
        else if (c == ' ') b = 0x40;
        else if (c == '(') b = 0x4D;
        else if (c == ')') b = 0x5D;
        else if (c == '\'') b = 0x7D;
        else if (c == '!') b = ccsid == 37 ? 0x5A : 0x4F;
        else ADD_FAILURE() << "no code point for " << c;
        bytes += static_cast<char>(b);
    }
    return bytes;
}

std::string hex(const std::string& bytes, bool upper = true) {
    std::string text;
    char digits[3];
    for (unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, upper ? "%02X" : "%02x", b);
        text += digits;
    }
    return text;
}

// Every form of a password that must not show.
std::vector<std::string> formsOf(const std::string& password) {
    std::vector<std::string> forms{password};
    for (const std::string& bytes : {password, ebcdic(password, 37), ebcdic(password, 500)})
        forms.insert(forms.end(), {bytes, hex(bytes), hex(bytes, false)});
    return forms;
}

struct Secret {
    std::string keyword;  // as the command writes it, with "("
    std::string value;    // as the command writes it, quotes and all
    std::string password;
};

struct Command {
    std::string text;
    std::vector<Secret> secrets;
};

const std::vector<Command>& commands() {
    static const std::vector<Command> list = {
        {"CHGUSRPRF USRPRF(HLXDEMO) PASSWORD(SECRETAA)", {{"PASSWORD(", "SECRETAA", "SECRETAA"}}},
        {"chgusrprf usrprf(hlxdemo) pwd(lowsecr9)", {{"pwd(", "lowsecr9", "lowsecr9"}}},
        {"CHGPWD CURPWD(OLDSECR1) NewPwd(NEWSECR2)",
         {{"CURPWD(", "OLDSECR1", "OLDSECR1"}, {"NewPwd(", "NEWSECR2", "NEWSECR2"}}},
        {"CHGUSRPRF USRPRF(HLXDEMO) PASSWORD('QUO TED7') TEXT(X)", {{"PASSWORD(", "'QUO TED7'", "QUO TED7"}}},
        {"CHGUSRPRF USRPRF(HLXDEMO) PASSWORD('PA)R!EN') TEXT(X)", {{"PASSWORD(", "'PA)R!EN'", "PA)R!EN"}}},
    };
    return list;
}

class CommandSecrets : public HostCallTest {
protected:
    void SetUp() override {
        // Read once per process: before the first call that could trace.
        platform::setEnv("HLX_TRACE", "all");
        platform::setEnv("HLX_TRACE_FILE", tracePath);
        HostCallTest::SetUp();
        startHost();
        logon(kTcpHost, "HLXDEMO", "DEMOPASS");
        logon(kSnaHost, "HLXDEMO", "DEMOPASS");
    }
    const std::string tracePath = sandboxPath("command.trc");
};

TEST_F(CommandSecrets, NoPasswordOfACommandInTheTraceOrTheHostLog) {
    struct Path {
        const char* name;
        const char* location;
        bool ddm;
        int ccsid;  // of the command's bytes on the wire
    } paths[] = {{"remote-command server", kTcpHost, false, 37},
                 {"FVDCROCW", kSnaHost, false, 37},
                 {"DDM over TCP/IP", kTcpHost, true, 500},
                 {"DDM over APPC", kSnaHost, true, 500}};
    for (const Path& path : paths)
        for (const Command& command : commands()) {
            // The simulator knows neither command: what it answers does not matter here.
            if (path.ddm)
                WVCR_Ddm_Submit_Remote_Cmd(path.location, command.text.c_str(), static_cast<int>(command.text.size()));
            else
                WVCC_Run_Host_Cmd(path.location, command.text.c_str(), nullptr);
        }
    const std::string trace = readFile(tracePath);
    const std::string hostLog = host->log();
    const std::vector<TraceDump> dumps = traceDumps(trace);
    ASSERT_FALSE(dumps.empty());

    for (const Command& command : commands()) {
        for (const Secret& secret : command.secrets) {
            SCOPED_TRACE(command.text);
            for (const std::string& form : formsOf(secret.password)) {
                EXPECT_EQ(trace.find(form), std::string::npos) << "in the trace: " << form;
                EXPECT_EQ(hostLog.find(form), std::string::npos) << "in the host's log: " << form;
                for (const TraceDump& dump : dumps)
                    EXPECT_EQ(dump.all().find(form), std::string::npos) << dump.heading << ": " << form;
            }
            // Where a request carries the keyword, every byte of its value
            // is masked and the ")" after it shown.
            for (const Path& path : paths) {
                SCOPED_TRACE(path.name);
                const std::string keyword = hex(ebcdic(secret.keyword, path.ccsid));
                int seen = 0;
                for (const TraceDump& dump : dumps) {
                    const std::string all = dump.all();
                    for (auto at = all.find(keyword); at != std::string::npos; at = all.find(keyword, at + 1)) {
                        if (at % 2 != 0 || dump.heading.find(" send ") == std::string::npos) continue;
                        const std::size_t value = at / 2 + secret.keyword.size();
                        if (dump.at(value + secret.value.size(), 1) != "5D") continue;  // another command's
                        ++seen;
                        EXPECT_EQ(dump.at(value, secret.value.size()), std::string(2 * secret.value.size(), '*'));
                    }
                }
                EXPECT_GE(seen, 1) << "the request was not found in the trace";
            }
        }
    }
    // The text lines and the host's log say where a value was.
    EXPECT_NE(trace.find(" call: command on HALIX: CHGUSRPRF USRPRF(HLXDEMO) PASSWORD(**) TEXT(X)"), std::string::npos);
    EXPECT_NE(hostLog.find("run command CHGPWD CURPWD(**) NewPwd(**)"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("appc FVDCROCW: run command chgusrprf usrprf(hlxdemo) pwd(**)"), std::string::npos);
}

}  // namespace
}  // namespace hlx::test
