// The sign-on server: exchange of attributes, retrieve sign-on information
// and change of password, with blocks computed from the message layouts.
#include <gtest/gtest.h>

#include <map>

#include "host_requests.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

// Plays the client of the sign-on server on port 8476 and compares return codes and reply items. A
// connection starts with an exchange of attributes that yields the server seed; with the client
// seed it goes into the password substitutes of the next request, so the exchange has to come
// first and its seeds serve that connection only. Password changes are confirmed from outside, by
// signing on to the remote-command server with the old or new password. Requests and replies carry
// items made of a 4-byte length that counts itself, a 2-byte code point and the data.
Seed xorSeed(const Seed& a, const Bytes& b, std::size_t offset) {
    Seed out;
    for (std::size_t i = 0; i < 8; ++i) out[i] = a[i] ^ b[offset + i];
    return out;
}

// Both seeds go into each substitute. The client's is fixed; the server's stays zero until the
// exchange has copied it from the reply.
struct SignonSeeds {
    Seed client{0, 0, 0, 0, 0x65, 0x43, 0x21, 0x0F};
    Seed server{};
};

// Exchange of attributes on a sign-on connection; the seeds for what follows.
SignonSeeds exchange(WireClient& client) {
    SignonSeeds seeds;
    EXPECT_TRUE(client.send(signonAttributesRequest(seeds.client)));
    auto reply = client.receiveReply();
    EXPECT_TRUE(reply.has_value());
    // The ASSERT macros need a function returning void, so after a failed EXPECT the function has
    // to leave by itself before it reads the reply.
    if (!reply) return seeds;
    EXPECT_EQ(get16(*reply, 18), 0xF003);
    EXPECT_EQ(get32(*reply, 20), 0u);
    // The items lie at 24, 34 and 42 with lengths 10, 8 and 14, which puts their code points at
    // 28, 38 and 46.
    EXPECT_EQ(get32(*reply, 24), 10u);      // server version parameter first
    EXPECT_EQ(get16(*reply, 28), 0x1101);
    EXPECT_EQ(get16(*reply, 38), 0x1102);
    EXPECT_EQ(get16(*reply, 46), 0x1103);
    // The seed item starts at 42, so its 8 bytes follow the length and code point at 48.
    std::copy(reply->begin() + 48, reply->begin() + 56, seeds.server.begin());
    return seeds;
}

// The change-password request: 0x110D carries the new password under the old
// token, 0x110C the old password under the new token; 16 bytes for passwords
// of 9 or 10 characters.
Bytes changePasswordRequest(const std::string& user, const std::string& oldPassword, const std::string& newPassword,
                            const SignonSeeds& seeds) {
    Bytes u = ebcdic(user, 10), o = ebcdic(oldPassword, 10), n = ebcdic(newPassword, 10);
    Seed oldToken = token(user, oldPassword);
    // Each substitute of a request has its own sequence number: 1 proves the old password, 2 and
    // up mask the password blocks. Both ends must count alike, or the XOR gives back garbage.
    Seed oldSub = substituteForToken(oldToken, user, 1, seeds.server, seeds.client);
    // XOR with a substitute is undone by the same XOR, so whoever holds the old token and both
    // seeds can read the new password.
    Seed newFirst = xorSeed(substituteForToken(oldToken, user, 2, seeds.server, seeds.client), n, 0);
    Bytes newBlocks(newFirst.begin(), newFirst.end());
    // The next free number: 3 when the new password took one block, 4 when it took two.
    std::uint64_t sequence = 3;
    if (newPassword.size() > 8) {
        // The second block holds characters 9 and 10, filled up with EBCDIC blanks. For 9
        // characters n[9] is already a blank from the padding to 10.
        Bytes tail = {n[8], n[9], 0x40, 0x40, 0x40, 0x40, 0x40, 0x40};
        Seed second = xorSeed(substituteForToken(oldToken, user, 3, seeds.server, seeds.client), tail, 0);
        newBlocks.insert(newBlocks.end(), second.begin(), second.end());
        sequence = 4;
    }
    Seed newToken = token(user, newPassword);
    // The old password is masked under the new token, which can be derived only once 0x110D has
    // been unmasked, so the new password has to be worked out first.
    Seed oldFirst = xorSeed(substituteForToken(newToken, user, sequence, seeds.server, seeds.client), o, 0);
    Bytes oldBlocks(oldFirst.begin(), oldFirst.end());
    if (oldPassword.size() > 8) {
        Bytes tail = {o[8], o[9], 0x40, 0x40, 0x40, 0x40, 0x40, 0x40};
        // Goes on from the block before. From a long to a short password the numbers are 1, 2, 3
        // and 4; with both long they would run to 5.
        Seed second = xorSeed(substituteForToken(newToken, user, sequence + 1, seeds.server, seeds.client), tail, 0);
        oldBlocks.insert(oldBlocks.end(), second.begin(), second.end());
    }
    // One byte stands ahead of the items here; the request with template length 0 further down has
    // none.
    Bytes body = {1};
    for (const Bytes& p : {item(0x1104, u), item(0x1105, Bytes(oldSub.begin(), oldSub.end())),
                           item(0x110C, oldBlocks), item(0x110D, newBlocks)})
        body.insert(body.end(), p.begin(), p.end());
    return request(kSignon, 1, 0x7005, body);
}

std::uint32_t changePassword(SimProcess& sim, const std::string& user, const std::string& oldPassword,
                             const std::string& newPassword) {
    // A new connection for each change, and with it a new exchange and its own seeds.
    WireClient client(sim.port(8476));
    SignonSeeds seeds = exchange(client);
    EXPECT_TRUE(client.send(changePasswordRequest(user, oldPassword, newPassword, seeds)));
    auto reply = client.receiveReply();
    EXPECT_TRUE(reply.has_value());
    // No test expects 0xFFFFFFFF, so a missing reply cannot pass for a return code.
    if (!reply) return 0xFFFFFFFF;
    EXPECT_EQ(get16(*reply, 18), 0xF005);
    return get32(*reply, 20);
}

// Signs on to the other server and returns its code: 0 when the password is good. This shows what
// is really stored, apart from what the change reply claims.
std::uint32_t startCode(SimProcess& sim, const std::string& user, const std::string& password) {
    WireClient client(sim.port(8475));
    auto reply = signOn(client, kRemoteCommand, user, password);
    return reply ? get32(*reply, 20) : 0xFFFFFFFF;
}

TEST(SignonServerTest, ChangeOfExpiredPasswordReplacesTheStoredOne) {
    SimProcess sim;
    // The test needs a password that is right but expired, 0x0003000D. After the change the same
    // password must give 0x0003000B, not correct.
    ASSERT_EQ(startCode(sim, "HLXEXPIRED", "OLDPASS1"), 0x0003000Du);
    EXPECT_EQ(changePassword(sim, "HLXEXPIRED", "OLDPASS1", "NEWPASS2"), 0u);
    EXPECT_EQ(startCode(sim, "HLXEXPIRED", "NEWPASS2"), 0u);
    EXPECT_EQ(startCode(sim, "HLXEXPIRED", "OLDPASS1"), 0x0003000Bu);
}

TEST(SignonServerTest, ChangeWithLongPasswordsUsesSixteenByteBlocks) {
    SimProcess sim;
    // Here the new password has two blocks and the old one; the next change turns this round, so
    // both branches for a second block are used.
    EXPECT_EQ(changePassword(sim, "HLXDEMO", "DEMOPASS", "LONGPASS10"), 0u);
    EXPECT_EQ(startCode(sim, "HLXDEMO", "LONGPASS10"), 0u);
    EXPECT_EQ(changePassword(sim, "HLXDEMO", "LONGPASS10", "SHORT9"), 0u);
    EXPECT_EQ(startCode(sim, "HLXDEMO", "SHORT9"), 0u);
    EXPECT_EQ(startCode(sim, "HLXDEMO", "LONGPASS10"), 0x0003000Bu);
}

TEST(SignonServerTest, ChangedPasswordSurvivesARestart) {
    std::string data;
    {
        // The inner scope ends the first process before the second one starts on the same data
        // directory; the path is kept in data because sim is gone by then.
        SimProcess sim;
        data = sim.dataDir();
        ASSERT_EQ(changePassword(sim, "HLXTEST", "TESTPASS", "RESTART1"), 0u);
        // An orderly stop with exit code 0 is part of the test.
        EXPECT_EQ(sim.stop(), 0);
    }
    SimProcess again({}, "", data);
    EXPECT_EQ(startCode(again, "HLXTEST", "RESTART1"), 0u);
}

TEST(SignonServerTest, ChangeWithWrongOldPasswordIsRefused) {
    SimProcess sim;
    // A wrong old password and an unknown user have different codes. The sign-on at the end shows
    // that the refused change left the stored password alone.
    EXPECT_EQ(changePassword(sim, "HLXDEMO", "WRONGOLD", "NEWPASS2"), 0x0003000Bu);
    EXPECT_EQ(changePassword(sim, "NOSUCHUSR", "WHATEVER", "NEWPASS2"), 0x00020001u);
    EXPECT_EQ(startCode(sim, "HLXDEMO", "DEMOPASS"), 0u);
}

TEST(SignonServerTest, RetrieveSignonInformationChecksThePassword) {
    SimProcess sim({"--job-ccsid", "273"});
    // Each password gets its own connection, so a refusal cannot affect the other case.
    for (const auto& [password, expected] : {std::pair{"DEMOPASS", 0u}, std::pair{"WRONGPWD", 0x0003000Bu}}) {
        WireClient client(sim.port(8476));
        SignonSeeds seeds = exchange(client);
        // Sequence 1, as for the first substitute in a change of password.
        Seed sub = substitute("HLXDEMO", password, 1, seeds.server, seeds.client);
        Bytes ccsid;
        put32(ccsid, 37);
        Bytes body = {1};
        for (const Bytes& p : {item(0x1113, ccsid), item(0x1105, Bytes(sub.begin(), sub.end())),
                               item(0x1104, ebcdic("HLXDEMO", 10))})
            body.insert(body.end(), p.begin(), p.end());
        ASSERT_TRUE(client.send(request(kSignon, 1, 0x7004, body)));
        auto reply = client.receiveReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(get16(*reply, 18), 0xF004);
        EXPECT_EQ(get32(*reply, 20), expected);
        if (expected == 0) {
            // 0x1114, the job CCSID, after three 7-byte dates.
            std::size_t at = 24 + 3 * 13;
            // A date item takes 4 + 2 + 7 = 13 bytes, so the fourth item starts at 24 + 39 = 63,
            // its code point at 67 and its value at 69.
            EXPECT_EQ(get16(*reply, at + 4), 0x1114);
            EXPECT_EQ(get32(*reply, at + 6), 273u);
        }
    }
}

// Other clients: an exchange of attributes with template length 0, then
// sign-on information asking for the messages of a refusal (0x1128).
TEST(SignonServerTest, SignonInformationAsOtherClientsAskForIt) {
    SimProcess sim;
    struct Case {
        const char* user;
        const char* password;
        bool askMessages;
        std::uint32_t code;
        const char* messageId;
        const char* text;
    };
    // The same wrong password is tried with and without the request for messages: the code stays
    // the same, only the message items go.
    const Case cases[] = {
        {"HLXDEMO", "DEMOPASS", true, 0, nullptr, nullptr},
        {"HLXDEMO", "WRONGPWD", true, 0x0003000B, "CPF22E2", "Password not correct for user profile HLXDEMO."},
        {"NOSUCHUSR", "DEMOPASS", true, 0x00020001, "CPF2204", "User profile NOSUCHUSR not found."},
        {"HLXOFF", "OFFPASS", true, 0x00020002, "CPF22E3", "User profile HLXOFF is disabled."},
        {"HLXEXPIRED", "OLDPASS1", true, 0x0003000D, "CPF22E4", "Password for user profile HLXEXPIRED has expired."},
        {"HLXDEMO", "WRONGPWD", false, 0x0003000B, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + (c.askMessages ? " with messages" : ""));
        WireClient client(sim.port(8476));
        SignonSeeds seeds;
        // The items start right at the body's first byte, as the template length is 0.
        Bytes attributes = request(kSignon, 0, 0x7003,
                                   [&] {
                                       Bytes b = item(0x1101, {0, 0, 0, 1});
                                       Bytes level = item(0x1102, {0, 10});
                                       Bytes seed = item(0x1103, Bytes(seeds.client.begin(), seeds.client.end()));
                                       b.insert(b.end(), level.begin(), level.end());
                                       b.insert(b.end(), seed.begin(), seed.end());
                                       return b;
                                   }(),
                                   0);
        ASSERT_TRUE(client.send(attributes));
        auto reply = client.receiveReply();
        ASSERT_TRUE(reply);
        expectFrame(*reply, attributes);
        ASSERT_EQ(get32(*reply, 20), 0u);
        // Each value follows 6 bytes of length and code point: 24 + 6 = 30 for the version, 34 + 6
        // = 40 for the level. 0x00070400 reads as version 7, release 4, modification 0.
        EXPECT_EQ(get32(*reply, 30), 0x00070400u);  // VRM at its fixed place
        EXPECT_EQ(get16(*reply, 40), 10);           // sign-on level at its fixed place
        std::copy(reply->begin() + 48, reply->begin() + 56, seeds.server.begin());
        Seed sub = substitute(c.user, c.password, 1, seeds.server, seeds.client);
        Bytes body = {1};
        // 0x04B0 is 1200, the CCSID of UTF-16, while the user name itself is still sent in code
        // page 37.
        for (const Bytes& p : {item(0x1113, {0, 0, 0x04, 0xB0}), item(0x1105, Bytes(sub.begin(), sub.end())),
                               item(0x1104, cp37(c.user, 10))})
            body.insert(body.end(), p.begin(), p.end());
        if (c.askMessages) {
            Bytes ask = item(0x1128, {1});
            body.insert(body.end(), ask.begin(), ask.end());
        }
        Bytes info = request(kSignon, 1, 0x7004, body, 1);
        ASSERT_TRUE(client.send(info));
        reply = client.receiveReply();
        ASSERT_TRUE(reply);
        expectFrame(*reply, info);
        EXPECT_EQ(get16(*reply, 18), 0xF004);
        EXPECT_EQ(get32(*reply, 20), c.code);
        // Collects the items by code point, so that the checks below do not depend on their order.
        // A 13-byte item at 24 is kept as (30, 37).
        std::map<std::uint16_t, std::vector<std::pair<std::size_t, std::size_t>>> items;  // code point -> (data at, end)
        for (std::size_t at = 24; at < reply->size(); at += get32(*reply, at))
            items[get16(*reply, at + 4)].push_back({at + 6, at + get32(*reply, at)});
        if (c.code == 0) {
            // Dates are binary: two bytes of year, then one for the month.
            for (std::uint16_t date : {0x1106, 0x1107, 0x1108}) {
                ASSERT_EQ(items[date].size(), 1u);
                std::size_t at = items[date][0].first;
                EXPECT_GE(get16(*reply, at), 2024);
                EXPECT_GE((*reply)[at + 2], 1);
                EXPECT_LE((*reply)[at + 2], 12);
            }
            ASSERT_EQ(items[0x1114].size(), 1u);
            // Without --job-ccsid the job has the 37 of HLXDEMO, though the client named 1200.
            EXPECT_EQ(get32(*reply, items[0x1114][0].first), 37u);
            ASSERT_EQ(items[0x112C].size(), 1u);
            ASSERT_EQ(items[0x1104].size(), 1u);
            // Four bytes come before the name in this item, so the name is read from the fifth on.
            EXPECT_EQ(fromEbcdic(*reply, items[0x1104][0].first + 4, 10), "HLXDEMO   ");
            // Looking up a code point that did not come creates an empty list, so this is true
            // when the reply has no such item.
            EXPECT_TRUE(items[0x112A].empty());
        } else if (!c.messageId) {
            // A refusal without messages ends after the 20-byte header and the 4-byte return code.
            EXPECT_EQ(reply->size(), 24u);
        } else {
            ASSERT_EQ(items[0x112A].size(), 1u);
            EXPECT_EQ(get16(*reply, items[0x112A][0].first), 1);
            ASSERT_EQ(items[0x112B].size(), 1u);
            // The end of the item goes along with its start, which bounds the message by the
            // item's length.
            ReplyMessage m = ccsidFormMessage(*reply, items[0x112B][0].first, items[0x112B][0].second);
            EXPECT_EQ(m.id, c.messageId);
            EXPECT_EQ(m.text, c.text);
            EXPECT_EQ(m.type, "15");
        }
    }
}

TEST(SignonServerTest, UnknownRequestIdIsRefusedAndEndsTheConnection) {
    SimProcess sim;
    WireClient client(sim.port(8476));
    Bytes unknown = request(kSignon, 0, 0x7009, {}, 3);
    ASSERT_TRUE(client.send(unknown));
    auto reply = client.receiveReply();
    ASSERT_TRUE(reply);
    expectFrame(*reply, unknown);
    // A reply id is the request id with the high bit set: 0x7009 gives 0xF009, as 0x7004 gives
    // 0xF004. This holds even for an id the server does not know.
    EXPECT_EQ(get16(*reply, 18), 0xF009);
    EXPECT_EQ(get32(*reply, 20), 0x00010003u);
    // The refusal is sent first and the connection closed after it, so the reply has to be read
    // before this check.
    EXPECT_TRUE(client.closedByPeer());
}

}  // namespace
}  // namespace hlx::test
