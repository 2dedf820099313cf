// The central server: exchange of attributes and conversion maps, compared
// with the table files the generator writes.
#include <gtest/gtest.h>

#include "host_requests.h"
#include "sim_process.h"
#include "support/run_program.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

Bytes conversionMapRequest(std::uint32_t source, std::uint32_t target) {
    Bytes body;
    put16(body, 0);
    put32(body, source);
    put32(body, target);
    put16(body, 1);
    put16(body, 1);
    put32(body, 262);
    put16(body, 0x0004);
    for (int i = 0; i < 256; ++i) body.push_back(static_cast<std::uint8_t>(i));
    return request(kCentral, 276, 0x1201, body);
}

// The table file a client writes from the reply: L bytes from offset 28, the
// length made little-endian; bytes 4 and 5 (here the code point, in the
// generator's file its substitute marker) are left out of the comparison.
Bytes tableFileFromReply(const Bytes& reply) {
    std::uint32_t length = get32(reply, 28);
    EXPECT_EQ(reply.size(), 28 + length);
    if (reply.size() < 28 + length || length < 6) return {};
    Bytes file(reply.begin() + 28, reply.begin() + 28 + length);
    file[0] = static_cast<std::uint8_t>(length);
    file[1] = static_cast<std::uint8_t>(length >> 8);
    file[2] = static_cast<std::uint8_t>(length >> 16);
    file[3] = static_cast<std::uint8_t>(length >> 24);
    file[4] = file[5] = 0;
    return file;
}

// Exchange of attributes: chain, client level, client CCSID, client version,
// license, system management and NLS levels.
Bytes attributesRequest(std::uint32_t clientCcsid, std::uint32_t clientVersion, std::uint16_t nlsLevel,
                        std::uint32_t correlation) {
    Bytes body;
    put16(body, 0);
    put16(body, 0);
    put32(body, clientCcsid);
    put32(body, clientVersion);
    put16(body, 0);
    put16(body, 0);
    put16(body, nlsLevel);
    return request(kCentral, 18, 0x1301, body, correlation);
}

// A central-server connection after a successful start server.
void startCentral(WireClient& client) {
    auto start = signOn(client, kCentral, "HLXDEMO", "DEMOPASS");
    ASSERT_TRUE(start);
    ASSERT_EQ(get32(*start, 20), 0u);
}

TEST(CentralServerTest, ConversionMapEqualsTheGeneratedTable) {
    SimProcess sim;
    WireClient client(sim.port(8470));
    ASSERT_NO_FATAL_FAILURE(startCentral(client));
    Bytes attributes = roundTrip(client, attributesRequest(1252, 1, 0, 1));
    EXPECT_EQ(get16(attributes, 18), 0x1301);
    EXPECT_EQ(get16(attributes, 22), 0);
    EXPECT_EQ(get32(attributes, 28), 37u);  // the host CCSID
    EXPECT_EQ(attributes.size(), 42u);      // NLS level 0: no CCSID list
    std::optional<Bytes> reply;

    for (const auto& [source, target] : {std::pair{37u, 1252u}, std::pair{1252u, 37u}}) {
        SCOPED_TRACE(std::to_string(source) + " -> " + std::to_string(target));
        std::string path = sandboxPath("generated-" + std::to_string(source) + ".tbl");
        auto generated = runProgram({buildProgram("hlx_tablegen"), std::to_string(source), std::to_string(target), path});
        ASSERT_EQ(generated.exitCode, 0) << generated.output;
        std::string expected = readFile(path);
        ASSERT_TRUE(client.send(conversionMapRequest(source, target)));
        reply = client.receiveReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(get16(*reply, 18), 0x1201);
        EXPECT_EQ(get32(*reply, 20), 0u);  // chain and primary code
        EXPECT_EQ(get16(*reply, 24), 0);   // secondary code
        EXPECT_EQ(get16(*reply, 32), 0x0004);
        Bytes file(expected.begin(), expected.end());
        if (file.size() >= 6) file[4] = file[5] = 0;
        EXPECT_EQ(tableFileFromReply(*reply), file);
    }

    // A pair without a map: a non-zero primary code and no map.
    ASSERT_TRUE(client.send(conversionMapRequest(37, 65000)));
    reply = client.receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(get16(*reply, 18), 0x1201);
    EXPECT_NE(get16(*reply, 22), 0);
    EXPECT_EQ(reply->size(), 28u);
}

// Other clients: the CCSID list of NLS level 1, tables into UCS-2 and data
// of their own, and the return codes where the client reads them.
TEST(CentralServerTest, OtherClientsRequestsAndCodes) {
    SimProcess sim;
    WireClient client(sim.port(8470));
    ASSERT_NO_FATAL_FAILURE(startCentral(client));
    // NLS level 1: the client has surrogate support.
    std::optional<Bytes> reply = roundTrip(client, attributesRequest(13488, 0x00000310, 1, 5));
    EXPECT_EQ(get16(*reply, 18), 0x1301);
    EXPECT_EQ(get16(*reply, 22), 0);
    EXPECT_EQ(get16(*reply, 40), 1);
    ASSERT_GT(reply->size(), 52u);
    std::uint32_t count = get32(*reply, 48);
    EXPECT_EQ(get32(*reply, 42), 10 + 4 * count);
    EXPECT_EQ(get16(*reply, 46), 0x0008);
    EXPECT_EQ(reply->size(), 52 + 4 * count);
    bool lists37 = false;
    for (std::uint32_t i = 0; i < count; ++i) lists37 = lists37 || get32(*reply, 52 + 4 * i) == 37;
    EXPECT_TRUE(lists37);

    // The single-byte table into 2-byte Unicode: 256 big-endian units.
    Bytes table = conversionMapRequest(37, 61952);
    ASSERT_TRUE(client.send(table));
    reply = client.receiveReply();
    ASSERT_TRUE(reply);
    expectFrame(*reply, table);
    EXPECT_EQ(get16(*reply, 22), 0);
    ASSERT_EQ(get32(*reply, 28), 6u + 512);
    EXPECT_EQ(get16(*reply, 34 + 2 * 0xC1), 0x0041);  // A
    EXPECT_EQ(get16(*reply, 34 + 2 * 0x40), 0x0020);  // blank
    EXPECT_EQ(get16(*reply, 34 + 2 * 0x5A), 0x0021);  // !
    EXPECT_EQ(get16(*reply, 34 + 2 * 0x9F), 0x00A4);  // currency sign

    // Data of the client's own, UTF-16 to CCSID 37: A, e acute, and the euro
    // sign, which 37 does not hold (its substitute 0x3F).
    Bytes body;
    put16(body, 0);
    put32(body, 1200);
    put32(body, 37);
    put16(body, 2);
    put16(body, 1);
    Bytes data = {0x00, 0x41, 0x00, 0xE9, 0x20, 0xAC};
    Bytes dataItem = item(0x0004, data);
    body.insert(body.end(), dataItem.begin(), dataItem.end());
    ASSERT_TRUE(client.send(request(kCentral, 14, 0x1201, body)));
    reply = client.receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(get16(*reply, 22), 0);
    ASSERT_EQ(reply->size(), 34u + 3);
    EXPECT_EQ(Bytes(reply->begin() + 34, reply->end()), (Bytes{0xC1, 0x51, 0x3F}));

    // Malformed: a conversion map request without its data item, an exchange
    // of attributes cut short; both answered with primary code 1.
    Bytes noData(body.begin(), body.begin() + 14);
    ASSERT_TRUE(client.send(request(kCentral, 14, 0x1201, noData)));
    reply = client.receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(get16(*reply, 18), 0x1201);
    EXPECT_EQ(get16(*reply, 22), 1);
    ASSERT_TRUE(client.send(request(kCentral, 18, 0x1301, Bytes(6, 0))));
    reply = client.receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(get16(*reply, 18), 0x1301);
    EXPECT_EQ(get16(*reply, 22), 1);
    EXPECT_EQ(reply->size(), 42u);

    // An unknown request id: its own id back with a non-zero code, then the end.
    ASSERT_TRUE(client.send(request(kCentral, 0, 0x1234, {})));
    reply = client.receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(get16(*reply, 18), 0x1234);
    EXPECT_NE(get16(*reply, 22), 0);
    EXPECT_TRUE(client.closedByPeer());
}

}  // namespace
}  // namespace hlx::test
