#pragma once
// Shared set-up of the alias tests: a working folder inside the sandbox as the
// current directory, and the error log's message texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/error_log.h"
#include "base/message_text.h"
#include "support/log_file.h"

namespace hlx::test {

class RstTest : public ::testing::Test {
protected:
    void SetUp() override {
        workDir_ = sandboxPath("work");
        std::filesystem::create_directories(workDir_);
        std::filesystem::current_path(workDir_);
    }

    std::string workFile(const std::string& name) const { return workDir_ + "/" + name; }

    std::string workDir_;
};

// The texts of the error log, without the begin banner.
inline std::vector<std::string> logTexts() {
    std::vector<std::string> texts;
    for (const auto& line : errorLogLines())
        if (logText(line) != diag::kBeginBanner) texts.push_back(logText(line));
    return texts;
}

inline bool logHas(const std::string& text) {
    for (const auto& t : logTexts())
        if (t == text) return true;
    return false;
}

}  // namespace hlx::test
