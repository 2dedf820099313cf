// The port mapper and the ports of a simulator at an automatic offset.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "host_requests.h"
#include "port_offset.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

// Sends the name in the given pieces and reads what the mapper answers
// before it closes.
Bytes lookUp(SimProcess& sim, const std::vector<std::string>& pieces) {
    WireClient client(sim.port(449));
    EXPECT_TRUE(client.connected());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(client.send(Bytes(pieces[i].begin(), pieces[i].end())));
    }
    Bytes answer;
    while (auto byte = client.receiveExact(1, 3000)) answer.push_back((*byte)[0]);
    return answer;
}

Bytes found(int port) {
    Bytes b = {0x2B};
    put32(b, static_cast<std::uint32_t>(port));
    return b;
}

TEST(PortMapperTest, ServiceNamesInPortsOutThenTheEnd) {
    SimProcess sim;
    EXPECT_EQ(lookUp(sim, {"as-signon"}), found(sim.port(8476)));
    EXPECT_EQ(lookUp(sim, {"as-rmtcmd"}), found(sim.port(8475)));
    EXPECT_EQ(lookUp(sim, {"as-central"}), found(sim.port(8470)));
    EXPECT_EQ(lookUp(sim, {"as-", "central"}), found(sim.port(8470)));  // a name in two pieces
    // Services this host does not serve, the TLS forms among them: '-' alone.
    for (const char* name : {"as-signon-s", "as-rmtcmd-s", "as-database", "x"})
        EXPECT_EQ(lookUp(sim, {name}), Bytes{0x2D}) << name;
    // The port it names serves.
    WireClient client(sim.port(8475));
    auto reply = signOn(client, kRemoteCommand, "HLXDEMO", "DEMOPASS");
    ASSERT_TRUE(reply);
    EXPECT_EQ(get32(*reply, 20), 0u);
}

// With --port-offset auto every port, those of servers still to come
// (up to 9476) included, lies below the system's outgoing ports.
TEST(PortMapperTest, AutomaticOffsetKeepsEveryPortBelowTheOutgoingRange) {
    auto outgoing = halixsim::ephemeralPorts();
    ASSERT_TRUE(outgoing);
    SimProcess first;
    SimProcess second;
    EXPECT_NE(first.offset(), second.offset());
    for (SimProcess* sim : {&first, &second}) {
        EXPECT_GE(sim->offset() + 397, 1024);
        EXPECT_LT(sim->offset() + 9476, outgoing->first);
        std::istringstream words(sim->readyLine());
        std::string word;
        int ports = 0;
        while (words >> word) {
            auto equals = word.find('=');
            if (equals == std::string::npos || word.substr(0, equals) == "offset") continue;
            int port = std::stoi(word.substr(equals + 1));
            EXPECT_LT(port, outgoing->first) << word;
            ++ports;
        }
        EXPECT_EQ(ports, 6) << sim->readyLine();  // sign-on, remote command, central, port mapper, APPC, DDM
        EXPECT_NE(sim->readyLine().find(" port-mapper=" + std::to_string(sim->port(449))), std::string::npos);
    }
}

}  // namespace
}  // namespace hlx::test
