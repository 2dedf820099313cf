#pragma once
// Host API calls against a halixsim of the test's own: the host call
// fixture of libHLX4WVC9.so, logged on as HLXDEMO, with HALIX selected as
// the current server.
#include <cstring>
#include <string>
#include <vector>

#include "hlx4hapi.h"
#include "host_call_fixture.h"

namespace hlx::test {

class HapiTest : public HostCallTest {
protected:
    void startAndSelect(const std::vector<std::string>& options = {}, const std::string& fixture = "") {
        host = std::make_unique<SimProcess>(options, fixture);
        enterHosts({{kTcpHost, host->offset(), false}, {kSnaHost, host->offset(), true}});
        WVCC_Set_Network_Type(kSnaHost, "*SNA");
        WVCC_Set_Network_Type(kTcpHost, "*TCP");
        logon(kTcpHost, "HLXDEMO", "DEMOPASS");
        logon(kSnaHost, "HLXDEMO", "DEMOPASS");
        ASSERT_EQ(SetServer(kTcpHost), 0);
    }

    static error_code fullErrorCode() {
        error_code e;
        std::memset(&e, 0x55, sizeof e);
        e.bytesProvided = sizeof e;
        return e;
    }

    // Occurrences of a program call in the simulator's log.
    int programCalls(const std::string& program) const { return hostLogCount("call program *LIBL/" + program + ":"); }

    static std::string text(const void* receiver, std::size_t at, std::size_t length) {
        return std::string(static_cast<const char*>(receiver) + at, length);
    }
    static std::int32_t native(const void* receiver, std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, static_cast<const char*>(receiver) + at, 4);
        return v;
    }
    // The 10-character names of a name list.
    static std::vector<std::string> names(const std::string& list) {
        std::vector<std::string> out;
        for (std::size_t at = 0; at + 10 <= list.size(); at += 10) {
            std::string n = list.substr(at, 10);
            out.push_back(n.erase(n.find_last_not_of(' ') + 1));
        }
        return out;
    }
};

// A list result block with room for `room` bytes of list.
struct ListBlock {
    explicit ListBlock(std::size_t room, const char* networkType = "    ")
        : storage((sizeof(HapiListBlock) + room + 3) / 4 + 1, 0) {
        block()->size = static_cast<std::int32_t>(sizeof(HapiListBlock) + room);
        std::memcpy(block()->networkType, networkType, 4);
    }
    HapiListBlock* block() { return reinterpret_cast<HapiListBlock*>(storage.data()); }
    std::string list() { return std::string(HAPI_LIST_TEXT(block()), static_cast<std::size_t>(block()->bytesCopied)); }
    std::vector<std::int32_t> storage;
};

// A name list of the library, released at the end.
struct NameList {
    ~NameList() { HapiFreeNameList(&text); }
    std::string str() const { return text ? text : ""; }
    char* text = nullptr;
};

}  // namespace hlx::test
