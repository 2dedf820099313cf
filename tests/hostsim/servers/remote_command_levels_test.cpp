// The remote-command server as clients of other makers use it, at every
// datastream level: header bytes 4 and 5, the level it announces, commands
// with a CCSID, the three message layouts, every parameter usage with and
// without compression, parameter limits, a missing program or library.
// Requests and expected bytes are built here from the host's message
// layouts, with EBCDIC from the harness's own table.
#include <gtest/gtest.h>

#include "host_requests.h"
#include "sim_process.h"
#include "support/run_program.h"

namespace hlx::test {
namespace {

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes be32(std::uint32_t value) {
    Bytes b;
    put32(b, value);
    return b;
}

Bytes slice(const Bytes& bytes, std::size_t at, std::size_t length) {
    if (at + length > bytes.size()) throw std::out_of_range("reply too short");
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
}

// UTF-16BE of ASCII text.
Bytes utf16(const std::string& text) {
    Bytes b;
    for (char c : text) put16(b, static_cast<std::uint8_t>(c));
    return b;
}

// A run command with the command item as given (0x1101, or 0x1104 with its CCSID in front).
Bytes commandRequest(std::uint8_t option, const Bytes& commandItem, std::uint32_t correlation = 1) {
    Bytes body = concat({Bytes{option}, commandItem});
    return request(kRemoteCommand, 1, 0x1002, body, correlation);
}

Bytes commandWithCcsid(std::uint32_t ccsid, const Bytes& text) { return item(0x1104, concat({be32(ccsid), text})); }

// The output items of a successful 0x8003 reply.
struct OutputItem {
    std::uint32_t outputLength;
    std::uint16_t usage;
    Bytes data;
};
std::vector<OutputItem> outputItems(const Bytes& reply) {
    std::vector<OutputItem> items;
    std::size_t at = 24;
    for (std::uint16_t i = 0; i < get16(reply, 22); ++i) {
        std::uint32_t length = get32(reply, at);
        EXPECT_EQ(get16(reply, at + 4), 0x1103);
        items.push_back({get32(reply, at + 6), get16(reply, at + 10), slice(reply, at + 12, length - 12)});
        at += length;
    }
    EXPECT_EQ(at, reply.size());
    return items;
}

TEST(RemoteCommandLevelsTest, HeaderBytesFourAndFiveAndTheTemplateLengthOfOtherClients) {
    SimProcess sim;
    WireClient client(sim.port(8475));
    // Current clients: byte 4 = 3 in the seeds exchange, 2 in start server, the
    // start server's template length 2; correlation 0 before the start.
    Seed clientSeed = {0, 0, 1, 0x8F, 0x2A, 0x11, 0x22, 0x33};
    Bytes seeds = request(kRemoteCommand, 8, 0x7001, Bytes(clientSeed.begin(), clientSeed.end()), 0, 0x03);
    Bytes seedsReply = roundTrip(client, seeds);
    ASSERT_EQ(seedsReply.size(), 32u);
    EXPECT_EQ(seedsReply[5], 0);  // password level 0: DES substitutes
    EXPECT_EQ(get16(seedsReply, 18), 0xF001);
    EXPECT_EQ(get32(seedsReply, 20), 0u);
    Seed serverSeed;
    std::copy(seedsReply.begin() + 24, seedsReply.begin() + 32, serverSeed.begin());
    Seed sub = substitute("HLXDEMO", "DEMOPASS", 1, serverSeed, clientSeed);
    Bytes start = request(kRemoteCommand, 2, 0x7002,
                          concat({Bytes{1, 1}, item(0x1105, Bytes(sub.begin(), sub.end())), item(0x1104, cp37("HLXDEMO", 10))}),
                          0, 0x02);
    Bytes started = roundTrip(client, start);
    EXPECT_EQ(get16(started, 18), 0xF002);
    ASSERT_EQ(get32(started, 20), 0u);
    // The items, found by code point: the user ID after a 4-byte CCSID, and
    // the job name "number/user/name" after a CCSID of 0.
    bool user = false, job = false;
    for (std::size_t at = 24; at < started.size(); at += get32(started, at)) {
        std::uint16_t codePoint = get16(started, at + 4);
        if (codePoint == 0x1104) {
            user = true;
            EXPECT_EQ(get32(started, at), 20u);
            EXPECT_EQ(slice(started, at + 10, 10), cp37("HLXDEMO", 10));
        } else if (codePoint == 0x111F) {
            job = true;
            EXPECT_EQ(get32(started, at + 6), 0u);
            std::string name = fromEbcdic(started, at + 10, get32(started, at) - 10);
            EXPECT_EQ(name.size(), 6u + 1 + 7 + 1 + 8) << name;
            EXPECT_EQ(name.substr(6), "/HLXDEMO/QZRCSRVS");
        }
    }
    EXPECT_TRUE(user && job);
    // From here the client numbers its requests; each reply carries the number.
    for (std::uint32_t correlation : {1u, 2u, 0x7FFFFFFEu}) {
        Bytes attributes = request(kRemoteCommand, 14, 0x1001,
                                   concat({be32(13488), cp37("2924"), be32(1), Bytes{0, 0}}), correlation);
        Bytes reply = roundTrip(client, attributes);
        EXPECT_EQ(get16(reply, 18), 0x8001);
    }
    // A template length that overstates the request is not relied upon.
    WireClient other(sim.port(8475));
    Bytes overstated = request(kRemoteCommand, 500, 0x7001, Bytes(clientSeed.begin(), clientSeed.end()));
    EXPECT_EQ(get32(roundTrip(other, overstated), 20), 0u);
}

TEST(RemoteCommandLevelsTest, ExchangeAttributesAnnounceTheLevelOfTheRun) {
    for (const auto& [options, level] : {std::pair{std::vector<std::string>{}, 11},
                                         std::pair{std::vector<std::string>{"--remote-command-level", "7"}, 7}}) {
        SimProcess sim(options);
        auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
        Bytes reply = roundTrip(*client, request(kRemoteCommand, 14, 0x1001,
                                                concat({be32(1200), cp37("2924"), be32(1), Bytes{0, 0}})));
        EXPECT_EQ(get16(reply, 20), 0);
        EXPECT_EQ(get16(reply, 34), level);
        // A language version that is not four digits: a warning, the rest as usual.
        reply = roundTrip(*client, request(kRemoteCommand, 14, 0x1001, concat({be32(1200), cp37("29X4"), be32(1), Bytes{0, 0}})));
        EXPECT_EQ(get16(reply, 20), 0x0105);
        EXPECT_EQ(get16(reply, 34), level);
        EXPECT_EQ(reply.size(), 36u);
    }
    auto refused = runProgram({buildProgram("halixsim"), "--data", "unused", "--remote-command-level", "12"});
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
}

TEST(RemoteCommandLevelsTest, CommandsAsTextOfTheJobOrWithTheirCcsid) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    struct Case {
        const char* what;
        Bytes item;
        const char* library;
    };
    const Case cases[] = {
        {"0x1101 in the job CCSID", item(0x1101, cp37("CRTLIB LIB(LVLA)")), "LVLA"},
        {"0x1104 in UTF-16BE", commandWithCcsid(1200, utf16("CRTLIB LIB(LVLB) TEXT('Unicode')")), "LVLB"},
        {"0x1104 in UCS-2 (13488)", commandWithCcsid(13488, utf16("CRTLIB LIB(LVLC)")), "LVLC"},
        {"0x1104 with CCSID 0: the job CCSID", commandWithCcsid(0, cp37("CRTLIB LIB(LVLD)")), "LVLD"},
        {"0x1104 in CCSID 500", commandWithCcsid(500, cp37("CRTLIB LIB(LVLE)")), "LVLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes reply = roundTrip(*client, commandRequest(0, c.item));
        EXPECT_EQ(get16(reply, 18), 0x8002);
        EXPECT_EQ(get16(reply, 20), 0);
        auto messages = replyMessages(reply);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, "CPC2102");
        EXPECT_EQ(messages[0].text, "Library " + std::string(c.library) + " created.");
    }
    // A failing command: 0x0400 with the messages that explain it.
    Bytes failed = roundTrip(*client, commandRequest(0, commandWithCcsid(1200, utf16("CRTLIB LIB(LVLA)"))));
    EXPECT_EQ(get16(failed, 20), 0x0400);
    ASSERT_EQ(replyMessages(failed).size(), 1u);
    EXPECT_EQ(replyMessages(failed)[0].id, "CPF2111");
    // A CCSID the host does not know: 0x0401, and the connection stays.
    Bytes unknown = roundTrip(*client, commandRequest(0, commandWithCcsid(65534, cp37("CRTLIB LIB(LVLF)"))));
    EXPECT_EQ(get16(unknown, 18), 0x8002);
    EXPECT_EQ(get16(unknown, 20), 0x0401);
    EXPECT_EQ(get16(unknown, 22), 0);
    EXPECT_EQ(get16(roundTrip(*client, commandRequest(0, item(0x1101, cp37("DLTLIB LVLA")))), 20), 0);
    // No command item at all: the stream does not match the request.
    Bytes none = roundTrip(*client, commandRequest(0, item(0x1199, cp37("X"))));
    EXPECT_EQ(get16(none, 20), 0x0301);
    EXPECT_TRUE(client->closedByPeer());
}

// DLTLIB of a missing library: CPF2110, escape (15), severity 40, in QSYS/QCPFMSG,
// replacement data the library name blank-padded to 10.
TEST(RemoteCommandLevelsTest, MessageOptionsChooseTheLayout) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    const Bytes id = cp37("CPF2110");
    const Bytes file = cp37("QCPFMSG", 10);
    const Bytes library = cp37("QSYS", 10);
    const Bytes data = cp37("NOSUCHLIB", 10);
    const Bytes text = cp37("Library NOSUCHLIB not found.");
    auto lengthAndValue = [](const Bytes& value) { return concat({be32(static_cast<std::uint32_t>(value.size())), value}); };

    Bytes fixedBody = concat({id, Bytes{0xF1, 0xF5, 0x00, 0x28}, file, library, Bytes{0x00, 0x0A, 0x00, 0x1C}, data, text});
    Bytes fixed = concat({be32(static_cast<std::uint32_t>(6 + fixedBody.size())), Bytes{0x11, 0x02}, fixedBody});
    ASSERT_EQ(fixed.size(), 41u + 10 + 28);
    Bytes ccsidBody = concat({be32(37), be32(37), Bytes{0x00, 0x28}, lengthAndValue(Bytes{0xF1, 0xF5}), lengthAndValue(id),
                              lengthAndValue(file), lengthAndValue(library), lengthAndValue(text), lengthAndValue(data),
                              be32(0)});
    Bytes ccsidForm = concat({be32(static_cast<std::uint32_t>(6 + ccsidBody.size())), Bytes{0x11, 0x06}, ccsidBody});

    for (std::uint8_t option = 0; option <= 6; ++option) {
        SCOPED_TRACE("option " + std::to_string(option));
        Bytes reply = roundTrip(*client, commandRequest(option, item(0x1101, cp37("DLTLIB LIB(NOSUCHLIB)"))));
        EXPECT_EQ(get16(reply, 18), 0x8002);
        EXPECT_EQ(get16(reply, 20), 0x0400);
        if (option == 1) {
            EXPECT_EQ(get16(reply, 22), 0);
            EXPECT_EQ(reply.size(), 24u);
            continue;
        }
        ASSERT_EQ(get16(reply, 22), 1);
        Bytes items = slice(reply, 24, reply.size() - 24);
        if (option == 0 || option == 2) {
            EXPECT_EQ(items, fixed);
        } else if (option == 3 || option == 4) {
            EXPECT_EQ(items, ccsidForm);
        } else {
            // Extended: 26 (length, value) fields; the harness reads them by position.
            EXPECT_EQ(get16(items, 4), 0x1107);
            auto messages = replyMessages(reply);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].id, "CPF2110");
            EXPECT_EQ(messages[0].type, "15");
            EXPECT_EQ(messages[0].severity, 40);
            EXPECT_EQ(messages[0].file, "QCPFMSG   ");
            EXPECT_EQ(messages[0].text, "Library NOSUCHLIB not found.");
            EXPECT_EQ(messages[0].substitution, data);
            // Field 13, the date sent: "CYYMMDD" digits; field 22, the text CCSID.
            std::size_t at = 24 + 6;
            for (int field = 1; field < 13; ++field) at += 4 + get32(reply, at);
            ASSERT_EQ(get32(reply, at), 7u);
            for (std::uint8_t digit : slice(reply, at + 4, 7)) EXPECT_TRUE(digit >= 0xF0 && digit <= 0xF9);
            EXPECT_EQ(reply[at + 4], 0xF1);  // century digit 1: the years from 2000
            for (int field = 13; field < 22; ++field) at += 4 + get32(reply, at);
            EXPECT_EQ(get32(reply, at), 4u);
            EXPECT_EQ(get32(reply, at + 4), 37u);
        }
    }
}

// MSGPGM with 14 diagnostics before its escape: "up to ten" returns the last
// ten, the escape message last; "all" returns fifteen.
TEST(RemoteCommandLevelsTest, UpToTenOrAllMessagesTheEscapeLast) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    const std::vector<CallParameter> parameters = {{11, 20, cp37("It broke")}, {11, 4, be32(14)}};
    for (std::uint8_t option = 0; option <= 6; ++option) {
        SCOPED_TRACE("option " + std::to_string(option));
        Bytes reply = roundTrip(*client, programCallRequest("MSGPGM", "QGPL", parameters, option));
        EXPECT_EQ(get16(reply, 18), 0x8003);
        EXPECT_EQ(get16(reply, 20), 0x0501);
        auto messages = replyMessages(reply);
        std::size_t expected = option == 1 ? 0 : option % 2 == 0 && option > 0 ? 15 : 10;
        ASSERT_EQ(messages.size(), expected);
        if (expected == 0) continue;
        std::uint16_t codePoint = option <= 2 ? 0x1102 : option <= 4 ? 0x1106 : 0x1107;
        for (const auto& m : messages) EXPECT_EQ(m.codePoint, codePoint);
        EXPECT_EQ(messages.back().id, "CPF9898");
        EXPECT_EQ(messages.back().text, "It broke");
        EXPECT_EQ(messages.front().text, expected == 10 ? "Diagnostic 6" : "Diagnostic 1");
        EXPECT_EQ(messages.front().id, "CPF9897");
    }
}

// ECHOPGM: each input-output parameter comes back reversed; each output
// parameter comes back filled with the input parameters one after another,
// then blanks (0x40).
TEST(RemoteCommandLevelsTest, ProgramCallWithEveryUsageCompressedAndNot) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    const std::vector<CallParameter> parameters = {
        {11, 8, {0xC1, 0xC2}},                      // input, trailing zeros cut: C1 C2 and six zeros
        {21, 2000, {0x1B, 0x40, 0x40, 0x03, 0xE8}}, // input, compressed: 1000 pairs 40 40
        {255, 0, {}},                               // null
        {1, 0, {}},                                 // input without data (a null below level 6)
        {12, 6, {}},                                // output, raw
        {22, 3000, {}},                             // output, may come back compressed
        {13, 4, {1, 2, 3, 4}},                      // in/out, raw
        {23, 1200, {0x1B, 0x00, 0x00, 0x02, 0x58}}, // in/out, compressed: 1200 zeros
        {33, 10, {1, 2, 3}},                        // in/out, input plain (zeros cut), output may be compressed
        {2, 4, {}},                                 // our run-time's output
        {3, 2, {5, 6}},                             // our run-time's in/out
    };
    Bytes reply = roundTrip(*client, programCallRequest("ECHOPGM", "QGPL", parameters));
    ASSERT_EQ(get16(reply, 18), 0x8003);
    ASSERT_EQ(get16(reply, 20), 0);
    auto items = outputItems(reply);
    ASSERT_EQ(items.size(), 7u);
    // 12: the inputs begin C1 C2 and six zeros.
    EXPECT_EQ(items[0].usage, 12);
    EXPECT_EQ(items[0].outputLength, 6u);
    EXPECT_EQ(items[0].data, (Bytes{0xC1, 0xC2, 0, 0, 0, 0}));
    // 22: C1 C2, six zeros, then 2992 blanks: the host's compressor copies the
    // short runs and writes 1496 pairs 40 40 as one record.
    EXPECT_EQ(items[1].usage, 22);
    EXPECT_EQ(items[1].outputLength, 3000u);
    EXPECT_EQ(items[1].data, (Bytes{0xC1, 0xC2, 0, 0, 0, 0, 0, 0, 0x1B, 0x40, 0x40, 0x05, 0xD8}));
    EXPECT_EQ(items[2].usage, 13);
    EXPECT_EQ(items[2].data, (Bytes{4, 3, 2, 1}));
    // 23: 1200 zeros reversed are 1200 zeros, compressed again.
    EXPECT_EQ(items[3].usage, 23);
    EXPECT_EQ(items[3].outputLength, 1200u);
    EXPECT_EQ(items[3].data, (Bytes{0x1B, 0x00, 0x00, 0x02, 0x58}));
    // 33: 01 02 03 and seven zeros reversed; compression would not be shorter: raw 13.
    EXPECT_EQ(items[4].usage, 13);
    EXPECT_EQ(items[4].data, (Bytes{0, 0, 0, 0, 0, 0, 0, 3, 2, 1}));
    EXPECT_EQ(items[5].usage, 2);
    EXPECT_EQ(items[5].data, (Bytes{0xC1, 0xC2, 0, 0}));
    EXPECT_EQ(items[6].usage, 3);
    EXPECT_EQ(items[6].data, (Bytes{6, 5}));
}

TEST(RemoteCommandLevelsTest, CompressedDataThatDoesNotFitIsRefused) {
    SimProcess sim;
    struct Case {
        const char* what;
        CallParameter parameter;
    };
    const Case cases[] = {
        {"expands past its maximum", {21, 9, {0x1B, 0x00, 0x00, 0x00, 0x05}}},
        {"escape as the last byte", {21, 9, {0x41, 0x1B}}},
        {"record cut short", {23, 9, {0x1B, 0x41, 0x42, 0x00}}},
        {"plain data past its maximum", {33, 2, {1, 2, 3}}},
        {"a null parameter with data", {255, 0, {1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
        Bytes reply = roundTrip(*client, programCallRequest("ECHOPGM", "QGPL", {c.parameter}));
        EXPECT_EQ(get16(reply, 18), 0x8003);
        EXPECT_EQ(get16(reply, 20), 0x0302);
        EXPECT_TRUE(client->closedByPeer());
    }
    // An expansion that ends short is filled with zeros to the maximum.
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    Bytes reply = roundTrip(*client, programCallRequest("ECHOPGM", "QGPL", {{23, 6, {0x1B, 0x1B, 0x41}}}));
    ASSERT_EQ(get16(reply, 20), 0);
    auto items = outputItems(reply);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].usage, 13);  // six bytes do not compress
    EXPECT_EQ(items[0].data, (Bytes{0, 0, 0, 0, 0x41, 0x1B}));
}

// 255 parameters from V7R1 on, 35 before; one more is "maximum exceeded" and
// the connection stays.
TEST(RemoteCommandLevelsTest, ParameterCountLimitsFollowTheRelease) {
    for (const auto& [release, limit] : {std::pair{"V7R4M0", 255}, std::pair{"V5R4M0", 35}}) {
        SCOPED_TRACE(release);
        SimProcess sim({"--release", release});
        auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
        std::vector<CallParameter> parameters(static_cast<std::size_t>(limit), CallParameter{11, 1, {0xC1}});
        parameters.back() = {12, 3, {}};
        Bytes reply = roundTrip(*client, programCallRequest("ECHOPGM", "QGPL", parameters));
        EXPECT_EQ(get16(reply, 20), 0);
        auto items = outputItems(reply);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].data, (Bytes{0xC1, 0xC1, 0xC1}));
        parameters.push_back({11, 1, {0xC2}});
        reply = roundTrip(*client, programCallRequest("ECHOPGM", "QGPL", parameters));
        EXPECT_EQ(get16(reply, 18), 0x8003);
        EXPECT_EQ(get16(reply, 20), 0x0303);
        EXPECT_EQ(get16(reply, 22), 0);
        EXPECT_EQ(get16(roundTrip(*client, programCallRequest("ECHOPGM", "QGPL", {})), 20), 0);
    }
}

// "Object does not exist" as clients detect it: 0x0500, the last message
// MCH3401 with object type, subtype and the 30-byte name in its replacement
// data, in every layout.
TEST(RemoteCommandLevelsTest, MissingProgramOrLibraryEndsWithMch3401) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    struct Case {
        const char* program;
        const char* library;
        std::uint8_t objectType;
        const char* object;
    };
    const Case cases[] = {
        {"NOSUCHPGM", "QGPL", 0x02, "NOSUCHPGM"},
        {"NOSUCHPGM", "*LIBL", 0x02, "NOSUCHPGM"},
        {"ECHOPGM", "NOSUCHLIB", 0x04, "NOSUCHLIB"},
    };
    for (const auto& c : cases) {
        for (std::uint8_t option : {0, 4, 6}) {
            SCOPED_TRACE(std::string(c.library) + "/" + c.program + " option " + std::to_string(option));
            Bytes reply = roundTrip(*client, programCallRequest(c.program, c.library, {{12, 4, {}}}, option));
            EXPECT_EQ(get16(reply, 18), 0x8003);
            EXPECT_EQ(get16(reply, 20), 0x0500);
            auto messages = replyMessages(reply);
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back().id, "MCH3401");
            ASSERT_GE(messages.back().substitution.size(), 32u);
            EXPECT_EQ(slice(messages.back().substitution, 0, 32), concat({Bytes{c.objectType, 0x01}, cp37(c.object, 30)}));
        }
    }
}

TEST(RemoteCommandLevelsTest, UnknownRequestIdEndsTheConnection) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    Bytes reply = roundTrip(*client, request(kRemoteCommand, 0, 0x1005, {}, 9));
    EXPECT_EQ(get16(reply, 20), 0x0205);
    EXPECT_TRUE(client->closedByPeer());
}

}  // namespace
}  // namespace hlx::test
