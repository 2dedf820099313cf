#pragma once
// The fixture of the hlx tests: a halixsim of the test's own named HALIX in
// the hosts table, hlx run as a program, and the check that no password of
// the test reaches what hlx printed or the run-time's files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim_process.h"
#include "support/log_file.h"
#include "support/run_program.h"
#include "support/sandbox.h"

namespace hlx::test {

inline constexpr const char* kPassword = "DEMOPASS";  // the demo fixture's user HLXDEMO

// Exit statuses of hlx (README.md: hlx).
enum : int {
    kOk = 0, kFailed = 1, kUsage = 2, kConnection = 3, kSignOn = 4, kHostMessage = 5, kNotFound = 6, kInDoubt = 7,
    kTls = 8,
};

class HlxTest : public ::testing::Test {
protected:
    void SetUp() override { startHost(); }

    // A new simulator (the demo fixture, or `fixture` in `dataDir`), HALIX in
    // the hosts table of $HLX_HOSTS.
    void startHost(const std::vector<std::string>& options = {}, const std::string& fixture = "",
                   const std::string& dataDir = "") {
        host.reset();
        host = std::make_unique<SimProcess>(options, fixture, dataDir);
        writeFile(sandboxPath("hosts"), "HALIX 127.0.0.1 " + std::to_string(host->offset()) + "\n");
    }

    // hlx with the arguments; its output joins the transcript.
    ProgramResult hlx(const std::vector<std::string>& args, const std::string& input = "",
                      const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv{buildProgram("hlx")};
        argv.insert(argv.end(), args.begin(), args.end());
        ProgramResult run = runProgramApart(argv, env, input);
        transcript += run.output + run.errors;
        return run;
    }
    // hlx with the arguments, signed on as HLXDEMO through --password-stdin.
    ProgramResult signedOn(std::vector<std::string> args, const std::string& password = kPassword,
                           const std::vector<std::string>& env = {}) {
        args.insert(args.end(), {"--user", "HLXDEMO", "--password-stdin"});
        return hlx(args, password + "\n", env);
    }

    // hlx write FILE with the rows after the password on standard input.
    ProgramResult write(const std::string& file, const std::string& rows, std::vector<std::string> options = {}) {
        std::vector<std::string> args{"write", "HALIX", file, "--user", "HLXDEMO", "--password-stdin"};
        args.insert(args.end(), options.begin(), options.end());
        return hlx(args, std::string(kPassword) + "\n" + rows);
    }

    void TearDown() override {
        // No password reaches the terminal or the run-time's files.
        for (const std::string& secret : secrets) {
            EXPECT_EQ(transcript.find(secret), std::string::npos) << secret << ": " << transcript;
            for (const auto& line : errorLogLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }

    std::unique_ptr<SimProcess> host;
    std::string transcript;
    std::vector<std::string> secrets{kPassword};
};

}  // namespace hlx::test
