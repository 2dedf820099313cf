#pragma once
// The RST file of the alias manager tests and their fixture, which writes it
// into the working folder.
#include <chrono>
#include <filesystem>
#include <string>

#include "hlx4wvc9_cpp.h"
#include "hostcomm/config/rst_test_support.h"

namespace hlx::test {

const std::string kApp = R"(DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(HALIX1) NETWORK_PROTOCOL(*TCP)
DEFINE_SERVER SERVER_ALIAS_NAME(SNA) REMOTE_LOCATION_NAME(HALIX2) TEXT(Second host)
DEFINE_FILE FILE_ALIAS_NAME(CUST) REMOTE_FILE_NAME(CUSTF) SERVER_ALIAS_NAME(SNA) TEXT(Customer   master
   file (all))
DEFINE_FILE FILE_ALIAS_NAME(LOCAL) REMOTE_FILE_NAME(local.dat) SERVER_ALIAS_NAME(*CLIENT)
DEFINE_DATAAREA DATAAREA_ALIAS_NAME(CTR) REMOTE_DATAAREA_NAME(COUNTER) SERVER_ALIAS_NAME(MAIN)
DEFINE_PROGRAM PROGRAM_ALIAS_NAME(PAY) REMOTE_PROGRAM_NAME(PAYCALC) SERVER_ALIAS_NAME(SNA)
DEFINE_USERSPACE USERSPACE_ALIAS_NAME(US) REMOTE_USERSPACE_NAME(USPACE) SERVER_ALIAS_NAME(MAIN)
DEFINE_COMMITMENT_CONTROL SERVER_ALIAS_NAME(SNA) LOCK_LEVEL(*ALL) TEXT(cc)
DEFINE_NLSS_TABLE SERVER_ALIAS_NAME(SNA)
)";

class AliasManagerTest : public RstTest {
protected:
    void SetUp() override {
        RstTest::SetUp();
        writeFile(workFile("APP.RST"), kApp);
    }

    // Moves the file's time forward, so that it counts as changed.
    void touchLater(const std::string& path) {
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    }

    AliasManager aliases;
};

}  // namespace hlx::test
