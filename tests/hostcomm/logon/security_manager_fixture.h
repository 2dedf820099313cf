#pragma once
// The fake credentials and logon file entries of the security manager tests,
// and their fixture: the current credentials reset, a scripted responder for
// prompts, and a check that no secret reached the log.
#include <gtest/gtest.h>

#include <string>

#include "hostcomm/logon/logon_test_support.h"
#include "hlx4wvc9_cpp.h"

namespace hlx::logon {

using test::logTexts;
using test::PromptAnswer;
using test::ScriptedResponder;
using test::writeLogonFile;

// Fake passwords of the tests; they must never show in the log or a text.
const std::string kSecret = "Sq7!fake";
const std::string kTyped = "Ty9#typed";

inline std::string entry(const std::string& user, const std::string& location, const std::string& passwordField = "",
                         const std::string& text = "") {
    std::string result = "DEFINE_USER  REMOTE_USER_NAME(" + user + ")\n";
    if (!passwordField.empty()) result += "             " + passwordField + "\n";
    result += "             REMOTE_LOCATION_NAME(" + location + ")\n";
    if (!text.empty()) result += "             TEXT(" + text + ")\n";
    return result + "\n";
}

inline std::string stored(const std::string& value) { return "REMOTE_LOGON_PASSWORD(" + value + ")"; }

class SecurityManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SecurityManager::setCurrUid("");
        SecurityManager::setCurrPwd("");
        SecurityManager::setCurrRmtLoc("");
    }
    void TearDown() override {
        const std::string log = logTexts();
        for (const auto& secret : {kSecret, kTyped}) EXPECT_EQ(log.find(secret), std::string::npos) << "in the log";
    }
    ScriptedResponder responder;
};

}  // namespace hlx::logon
