// The datastream trace of a run of hlx against halixsim: every category
// shows (hlx read drives the DDM record access), the file is the user's
// alone, and neither the password nor a seed or password substitute
// appears in it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "sim_process.h"
#include "support/run_program.h"
#include "support/sandbox.h"
#include "support/trace_dumps.h"

namespace hlx::test {
namespace {

constexpr const char* kPassword = "DEMOPASS";
constexpr const char* kPasswordEbcdic = "C4C5D4D6D7C1E2E2";  // "DEMOPASS" in CCSID 500/37

class Trace : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<SimProcess>();
        const std::string offset = std::to_string(host->offset());
        writeFile(sandboxPath("hosts"), "HALIX 127.0.0.1 " + offset + "\nHALIXSNA 127.0.0.1 " + offset + " *SNA\n");
        writeFile(sandboxPath("sna/node.state"), "active\n");
    }
    ProgramResult hlx(std::vector<std::string> args) {
        args.insert(args.begin(), buildProgram("hlx"));
        args.insert(args.end(), {"--user", "HLXDEMO", "--password-stdin"});
        return runProgram(args,
                          {"HLX_TRACE=all", "HLX_TRACE_FILE=" + tracePath, "HLX_SNA_NODE_DIR=" + sandboxPath("sna"),
                           "HLX_CONV_TIMEOUT_MS=5000"},
                          std::string(kPassword) + "\n");
    }
    std::unique_ptr<SimProcess> host;
    const std::string tracePath = sandboxPath("trace/hlx.trc");
};

TEST_F(Trace, ShowsEveryCategoryAndNoSecret) {
    writeFile(tracePath, "");
    ::chmod(tracePath.c_str(), 0644);  // made owner-only when the trace opens it
    ASSERT_EQ(hlx({"ping", "HALIX"}).exitCode, 0);
    ASSERT_EQ(hlx({"cmd", "HALIX", "CHGUSRPRF USRPRF(HLXDEMO) PASSWORD(SECRET7) TEXT('x')"}).exitCode != 1, true);
    ASSERT_EQ(hlx({"call", "HALIX", "QGPL/ECHOPGM", "--in", "AB", "--out", "4"}).exitCode, 0);
    const auto sna = hlx({"cmd", "HALIXSNA", "CRTLIB LIB(TRACED)", "--sna"});
    ASSERT_EQ(sna.exitCode, 0) << sna.output;
    ASSERT_EQ(hlx({"list", "HALIX", "NOSUCHLIB"}).exitCode, 6);
    const auto read = hlx({"read", "HALIX", "HLXDATA/CUSTF", "--limit", "1"});
    ASSERT_EQ(read.exitCode, 0) << read.errors;

    struct stat st{};
    ASSERT_EQ(::stat(tracePath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string trace = readFile(tracePath);
    for (const char* category : {" conversation: connect ", " conversation: send (TCP)", " conversation: receive (TCP)",
                                 " conversation: send (APPC)", " conversation: receive (APPC)",
                                 " call: program QGPL/ECHOPGM on HALIX", " call: command on HALIX",
                                 " conversion: conversion library loaded", " error: ",
                                 " ddm: send DSS length", " ddm: receive DSS length", "object 0x106E",
                                 "object 0xD011", "object 0xD405"})
        EXPECT_NE(trace.find(category), std::string::npos) << category;
    // Lines carry a time stamp, the process and the thread.
    EXPECT_NE(trace.find(" pid "), std::string::npos);
    EXPECT_NE(trace.find(" tid "), std::string::npos);

    // No password, in the clear or in EBCDIC, and the command's password
    // keyword shown as **.
    EXPECT_EQ(trace.find(kPassword), std::string::npos);
    EXPECT_EQ(trace.find("SECRET7"), std::string::npos);
    EXPECT_NE(trace.find("PASSWORD(**)"), std::string::npos);
    int startServers = 0, seedReplies = 0, ddmSecurity = 0;
    for (const TraceDump& d : traceDumps(trace)) {
        const std::string all = d.all();
        EXPECT_EQ(all.find(kPasswordEbcdic), std::string::npos) << d.heading;
        if (d.bytes.size() < 10) continue;
        // DDM access security (0x106D) and security check (0x106E), and the
        // host's answer to the first (0x14AC): every security token
        // (0x11DC: seeds) and password (0x11A1: the substitute) masked.
        const std::string object = d.at(8, 2);
        if (d.at(2, 1) == "D0" && (object == "106D" || object == "106E" || object == "14AC")) {
            for (std::size_t p = 10; p + 4 <= d.bytes.size();) {
                const std::size_t ll = std::stoul(d.at(p, 2), nullptr, 16);
                if (ll < 4) break;
                const std::string codePoint = d.at(p + 2, 2);
                if (codePoint == "11DC" || codePoint == "11A1") {
                    ++ddmSecurity;
                    EXPECT_EQ(d.at(p + 4, ll - 4), std::string(2 * (ll - 4), '*')) << d.heading << " " << codePoint;
                }
                p += ll;
            }
        }
        if (d.bytes.size() < 20) continue;
        const std::string id = d.at(18, 2);
        if (id == "7001") {
            EXPECT_EQ(d.at(20, 8), std::string(16, '*')) << "client seed";
        }
        if (id == "F001") {
            ++seedReplies;
            EXPECT_EQ(d.at(24, 8), std::string(16, '*')) << "server seed";
        }
        if (id == "7002") {
            // The substitute item: LL (4), CP 1105, then the substitute.
            ++startServers;
            const std::size_t item = all.find("1105");
            ASSERT_NE(item, std::string::npos);
            const std::size_t at = item / 2 + 2;
            const int length = std::stoi(d.at(at - 6, 4), nullptr, 16) - 6;
            ASSERT_GE(length, 8);
            EXPECT_EQ(d.at(at, static_cast<std::size_t>(length)), std::string(2 * length, '*')) << d.heading;
        }
    }
    EXPECT_GE(startServers, 1);
    EXPECT_GE(seedReplies, 1);
    EXPECT_GE(ddmSecurity, 3);  // the two seeds and the substitute at least
}

TEST_F(Trace, IsOffUnlessAskedAndAppends) {
    ASSERT_EQ(runProgram({buildProgram("hlx"), "ping", "HALIX", "--user", "HLXDEMO", "--password-stdin"},
                         {"HLX_TRACE_FILE=" + tracePath}, std::string(kPassword) + "\n")
                  .exitCode,
              0);
    struct stat st{};
    EXPECT_NE(::stat(tracePath.c_str(), &st), 0);  // no HLX_TRACE: no file
    writeFile(tracePath, "earlier line\n");
    ASSERT_EQ(hlx({"ping", "HALIX"}).exitCode, 0);
    EXPECT_EQ(readFile(tracePath).rfind("earlier line\n", 0), 0u);
}

}  // namespace
}  // namespace hlx::test
