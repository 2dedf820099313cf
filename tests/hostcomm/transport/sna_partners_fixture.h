#pragma once
// The fixture of the SNA partner tests: the node stand-ins' state in the
// sandbox, csstart on the PATH, and a hosts table with three SNA partners.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/environment.h"
#include "support/log_file.h"

namespace hlx {

class SnaPartners : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setEnv("HLX_SNA_NODE_DIR", test::sandboxPath("sna"));
        platform::setEnv("PATH", std::string(HLX_BUILD_BIN_DIR) + ":" + platform::getEnvOr("PATH", "/usr/bin:/bin"));
        test::writeFile(test::sandboxPath("hosts"),
                        "HOSTA 127.0.0.1 1 *SNA\n"
                        "TCPONLY 127.0.0.1\n"
                        "HOSTB 127.0.0.1 2 *SNA\n"
                        "LONGNAME10 127.0.0.1 *SNA\n");
    }
    static void nodeState(const std::string& text) { test::writeFile(test::sandboxPath("sna/node.state"), text); }
    static int csstartRuns() {
        const std::string runs = test::readFile(test::sandboxPath("sna/csstart.runs"));
        return static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
    }
    static bool logged(const std::string& text) {
        for (const auto& line : test::errorLogLines())
            if (test::logText(line) == text) return true;
        return false;
    }
};

}  // namespace hlx
