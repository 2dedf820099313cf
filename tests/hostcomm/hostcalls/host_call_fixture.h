#pragma once
// Host calls against a halixsim of the test's own (automatic port offset,
// data folder in the sandbox), reached through the sandbox's hosts table:
// HALIX over TCP/IP, HALIXSNA (the same simulator) over SNA. Credentials
// are set in memory; prompts and boxes go to a DialogResponder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialog_responder.h"
#include "hlx4wvc9.h"
#include "platform/environment.h"
#include "sim_process.h"
#include "support/log_file.h"
#include "support/sandbox.h"

namespace hlx::test {

inline constexpr const char* kTcpHost = "HALIX";
inline constexpr const char* kSnaHost = "HALIXSNA";
inline constexpr std::uint32_t kSevereMessages = 0x30000008;

// A message area of `size` bytes and what the call left in it.
struct MessageAreaBuffer {
    explicit MessageAreaBuffer(std::uint16_t size) : bytes(std::max<std::size_t>(size, 6), 0) {
        bytes[0] = static_cast<unsigned char>(size & 0xFF);
        bytes[1] = static_cast<unsigned char>(size >> 8);
    }
    void* data() { return bytes.data(); }
    std::uint16_t word(std::size_t at) const { return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }
    std::uint16_t used() const { return word(2); }
    std::uint16_t count() const { return word(4); }
    struct Entry {
        std::uint16_t severity;
        std::string type, id, text;
    };
    std::vector<Entry> entries() const {
        std::vector<Entry> list;
        std::size_t at = 6;
        for (std::uint16_t i = 0; i < count() && at + 13 <= used(); ++i) {
            const std::uint16_t length = word(at);
            const auto* p = reinterpret_cast<const char*>(bytes.data()) + at;
            list.push_back({word(at + 2), std::string(p + 4, 2), std::string(p + 6, 7), std::string(p + 13, length - 13)});
            at += length;
        }
        return list;
    }
    std::vector<unsigned char> bytes;
};

class HostCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setEnv("HLX_CONV_TIMEOUT_MS", "5000");
        platform::setEnv("HLX_SNA_NODE_DIR", sandboxPath("sna"));
        writeFile(sandboxPath("sna/node.state"), "active\n");
    }

    // Starts the simulator and enters both names for it.
    void startHost(const std::vector<std::string>& options = {}) {
        host = std::make_unique<SimProcess>(options);
        enterHosts({{kTcpHost, host->offset(), false}, {kSnaHost, host->offset(), true}});
        WVCC_Set_Network_Type(kSnaHost, "*SNA");
        WVCC_Set_Network_Type(kTcpHost, "*TCP");
    }

    struct HostEntry {
        std::string name;
        int offset;
        bool sna;
        bool tls = false;  // *TLS
    };
    static void enterHosts(const std::vector<HostEntry>& entries) {
        std::string table;
        for (const auto& e : entries)
            table += e.name + " 127.0.0.1 " + std::to_string(e.offset) + (e.sna ? " *SNA" : "") +
                     (e.tls ? " *TLS\n" : "\n");
        writeFile(sandboxPath("hosts"), table);
    }

    // A TCP/IP location of this process alone for the simulator: named
    // shared memory is seen by every process of the user, so a test that
    // leaves credentials there names a location no other test uses.
    std::string privateLocation() {
        const std::string name = "HALIX" + std::to_string(::getpid());
        enterHosts({{kTcpHost, host->offset(), false}, {kSnaHost, host->offset(), true}, {name, host->offset(), false}});
        WVCC_Set_Network_Type(name.c_str(), "*TCP");
        return name;
    }

    static void logon(const char* location, const char* user, const char* password) {
        WVCC_Set_UserID_and_Password(location, user, password);
    }

    // Occurrences of `text` in the simulator's log.
    int hostLogCount(const std::string& text) const {
        const std::string log = host->log();
        int n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }

    static bool logged(const std::string& text) {
        for (const auto& line : errorLogLines())
            if (logText(line).find(text) != std::string::npos) return true;
        return false;
    }

    // `text` in the host's CCSID 37 (letters, digits, blank and a few signs).
    static std::string ebcdic37(const std::string& text) {
        std::string field = text;
        WVCR_Convert_BPString_To_Ccsid(field.data(), static_cast<int>(field.size()), 37);
        return field;
    }

    std::unique_ptr<SimProcess> host;
    DialogResponder responder;
};

// A parameter descriptor and its data buffer, built parameter by parameter.
struct ProgramCall {
    std::vector<U2> descriptor{0, 0};
    std::vector<unsigned char> data;

    // Adds a parameter at the end of the data buffer.
    ProgramCall& add(U2 usage, const std::string& bytes) {
        const U2 offset = static_cast<U2>(data.size());
        data.insert(data.end(), bytes.begin(), bytes.end());
        descriptor.insert(descriptor.end(), {offset, static_cast<U2>(bytes.size()), usage});
        descriptor[0] = static_cast<U2>(data.size());
        descriptor[1] = static_cast<U2>(descriptor[1] + 1);
        return *this;
    }
    int run(const char* program, const char* location, void* area = nullptr) {
        if (data.empty()) data.push_back(0);
        return WVCC_Run_Server_Pgm(program, location, descriptor.data(), data.data(), area);
    }
    std::string parameter(std::size_t i) const {
        const U2 offset = descriptor[2 + 3 * i], length = descriptor[3 + 3 * i];
        return std::string(data.begin() + offset, data.begin() + offset + length);
    }
};

// A command (CRTLIB `library`) and a call of the demo's echo program at
// `location`, each of which must succeed.
inline void expectCommandAndProgramCall(const char* location, const std::string& library) {
    EXPECT_EQ(WVCC_Run_Host_Cmd(location, ("CRTLIB " + library).c_str(), nullptr), 0);
    ProgramCall call;
    call.add(WVCC_USAGE_INPUT, "ABCD").add(WVCC_USAGE_OUTPUT, std::string(6, '?'));
    ASSERT_EQ(call.run("QGPL/ECHOPGM", location), 0);
    EXPECT_EQ(call.parameter(0), "ABCD\x40\x40");  // the output parameter: the input, blank-padded in EBCDIC
}

}  // namespace hlx::test
