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
// length and code point made little-endian.
Bytes tableFileFromReply(const Bytes& reply) {
    std::uint32_t length = get32(reply, 28);
    EXPECT_EQ(reply.size(), 28 + length);
    if (reply.size() < 28 + length || length < 6) return {};
    Bytes file(reply.begin() + 28, reply.begin() + 28 + length);
    std::uint16_t codePoint = get16(reply, 32);
    file[0] = static_cast<std::uint8_t>(length);
    file[1] = static_cast<std::uint8_t>(length >> 8);
    file[2] = static_cast<std::uint8_t>(length >> 16);
    file[3] = static_cast<std::uint8_t>(length >> 24);
    file[4] = static_cast<std::uint8_t>(codePoint);
    file[5] = static_cast<std::uint8_t>(codePoint >> 8);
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
    ASSERT_TRUE(client.send(request(kCentral, 18, 0x1301, attributes)));
    auto reply = client.receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(get16(*reply, 22), 0);
    EXPECT_GE(reply->size(), 32u);

    for (const auto& [source, target] : {std::pair{37u, 1252u}, std::pair{1252u, 37u}}) {
        SCOPED_TRACE(std::to_string(source) + " -> " + std::to_string(target));
        std::string path = sandboxPath("generated-" + std::to_string(source) + ".tbl");
        auto generated = runProgram({buildProgram("hlx_tablegen"), std::to_string(source), std::to_string(target), path});
        ASSERT_EQ(generated.exitCode, 0) << generated.output;
        std::string expected = readFile(path);
        ASSERT_TRUE(client.send(conversionMapRequest(source, target)));
        reply = client.receiveReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(get32(*reply, 20), 0u);
        EXPECT_EQ(tableFileFromReply(*reply), Bytes(expected.begin(), expected.end()));
    }

    // A pair without a map: a non-zero return code and no map.
    ASSERT_TRUE(client.send(conversionMapRequest(37, 65000)));
    reply = client.receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_NE(get32(*reply, 20), 0u);
    EXPECT_EQ(reply->size(), 28u);
}

}  // namespace
}  // namespace hlx::test
