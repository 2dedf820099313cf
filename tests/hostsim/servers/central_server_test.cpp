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
// length made little-endian; bytes 4 and 5 (the code point) are not read
// by the conversion engine and are left out of the comparison.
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

TEST(CentralServerTest, ConversionMapEqualsTheGeneratedTable) {
    SimProcess sim;
    WireClient client(sim.port(8470));
    auto start = signOn(client, kCentral, "HLXDEMO", "DEMOPASS");
    ASSERT_TRUE(start);
    ASSERT_EQ(get32(*start, 20), 0u);

    Bytes attributes;
    put16(attributes, 0);
    put16(attributes, 0);
    put32(attributes, 1252);
    put32(attributes, 1);
    put16(attributes, 0);
    put16(attributes, 0);
    put16(attributes, 0);
    Bytes attributesRequest = request(kCentral, 18, 0x1301, attributes);
    ASSERT_TRUE(client.send(attributesRequest));
    auto reply = client.receiveReply();
    ASSERT_TRUE(reply);
    expectFrame(*reply, attributesRequest);
    EXPECT_EQ(get16(*reply, 18), 0x1301);
    EXPECT_EQ(get16(*reply, 22), 0);
    EXPECT_EQ(get32(*reply, 28), 37u);  // the host CCSID
    EXPECT_EQ(reply->size(), 42u);      // NLS level 0: no CCSID list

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

}  // namespace
}  // namespace hlx::test
