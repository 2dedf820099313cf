// The DDM server's session set-up, driven with hand-built DSSs: expected
// layouts and codes from the host's documentation of EXCSAT, ACCSEC and SECCHK.
#include <gtest/gtest.h>

#include "ddm_requests.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

using namespace ddm;

constexpr int kDdmPort = 446;

// One connection carries all the steps, because the server seed that ACCSEC returns goes into the
// substitute that SECCHK sends. Each request has its own correlator, 7 to 10, and the first two
// replies are checked to echo theirs.
TEST(DdmSetupTest, ExchangeAccessAndCheckWithDesSubstitute) {
    SimProcess sim;
    DdmClient client(sim.port(kDdmPort));
    ASSERT_TRUE(client.connected());

    auto attributes = client.exchange(excsat(7));
    ASSERT_TRUE(attributes);
    ASSERT_EQ(attributes->size(), 1u);
    EXPECT_EQ((*attributes)[0].correlator, 7);
    EXPECT_EQ((*attributes)[0].format & 0x40, 0);  // last DSS of the reply
    auto rd = find(*attributes, cp::kExcsatrd);
    ASSERT_TRUE(rd);
    auto name = child(*rd, cp::kExtnam);
    ASSERT_TRUE(name);
    // The host job's qualified name: job name, user (10 each) and number (6).
    std::string job = fromEbcdic(name->value, 0, name->value.size());
    // The length is asserted first because substr and the layout rest on it: 10 + 10 + 6 = 26.
    // Only the first 20 characters are compared, which leaves the job number open.
    ASSERT_EQ(job.size(), 26u);
    EXPECT_EQ(job.substr(0, 20), "QRWTSRVR  QUSER     ");
    auto release = child(*rd, cp::kSrvrlslv);
    ASSERT_TRUE(release);
    std::string text = fromEbcdic(release->value, 0, release->value.size());
    // Version, release and modification are read at the 2nd, 5th and 8th character.
    EXPECT_EQ(text, "V07R04M00");
    auto levels = child(*rd, cp::kMgrlvlls);
    ASSERT_TRUE(levels);
    bool secmgr5 = false;
    // The value is a run of 4-byte pairs, code point then level. The bound i + 4 <= size keeps an
    // incomplete pair at the end from being read, and the pair looked for may stand anywhere in
    // the list.
    for (std::size_t i = 0; i + 4 <= levels->value.size(); i += 4)
        secmgr5 = secmgr5 || (get16(levels->value, i) == 0x1440 && get16(levels->value, i + 2) == 5);
    EXPECT_TRUE(secmgr5);

    // The same client seed has to go into ACCSEC and into the substitute below, since the server
    // can only repeat the calculation with the seed it was sent.
    Seed clientSeed = {1, 2, 3, 4, 5, 6, 7, 8};
    auto access = client.exchange(accsec(8, 6, &clientSeed));
    ASSERT_TRUE(access);
    EXPECT_EQ((*access)[0].correlator, 8);
    rd = find(*access, cp::kAccsecrd);
    ASSERT_TRUE(rd);
    // SECMEC (LL 6) then SECTKN (LL 12).
    ASSERT_EQ(rd->value.size(), 18u);
    EXPECT_EQ(get16(rd->value, 0), 6);
    EXPECT_EQ(get16(rd->value, 2), 0x11A2);
    EXPECT_EQ(get16(rd->value, 4), 6);
    EXPECT_EQ(get16(rd->value, 6), 12);
    EXPECT_EQ(get16(rd->value, 8), 0x11DC);
    Seed serverSeed;
    // The seed starts at 10: 6 bytes of SECMEC and the 4-byte header of SECTKN. The size of 18
    // asserted above leaves exactly 8 bytes, so the copy can't run past the seed.
    std::copy(rd->value.begin() + 10, rd->value.end(), serverSeed.begin());

    Seed sub = substitute("HLXDEMO", "DEMOPASS", 1, serverSeed, clientSeed);
    auto check = client.exchange(secchk(9, 6, ebcdic("HLXDEMO", 10), Bytes(sub.begin(), sub.end())));
    ASSERT_TRUE(check);
    auto rm = find(*check, cp::kSecchkrm);
    ASSERT_TRUE(rm);
    // SVRCOD (LL 6) then SECCHKCD (LL 5).
    ASSERT_EQ(rm->value.size(), 11u);
    EXPECT_EQ(get16(rm->value, 0), 6);
    EXPECT_EQ(get16(rm->value, 2), 0x1149);
    EXPECT_EQ(get16(rm->value, 4), 0);
    EXPECT_EQ(get16(rm->value, 6), 5);
    EXPECT_EQ(get16(rm->value, 8), 0x11A4);
    EXPECT_EQ(rm->value[10], 0x00);

    // Signed on: a file opens.
    auto opened = client.exchange(openRequest(10, "VIZ0", FileControlBlock("CUSTF")));
    ASSERT_TRUE(opened);
    // The open carries no credentials, so the feedback shows that the sign-on belongs to the
    // connection.
    EXPECT_TRUE(find(*opened, cp::kOpenFeedback));
}

TEST(DdmSetupTest, SecurityCheckCodes) {
    // The option changes what HLXDEMO gets: its right password now ends in 0x0E. The cases that
    // expect 0x00 therefore use other users.
    SimProcess sim({"--expire-user", "HLXDEMO"}, "");
    // With substitute set, the password is hashed with both seeds; without it, its EBCDIC bytes
    // are sent as they are. The code is the SECCHKCD expected back.
    struct Case {
        const char* what;
        std::uint16_t mechanism;
        std::string user, password;
        bool substitute;
        std::uint8_t code;
    };
    // The last case asks for mechanism 6 but leaves substitute false, so the password object goes
    // out with no value at all rather than with a hash of an empty password.
    const Case cases[] = {
        {"wrong password", 6, "HLXTEST", "WRONG", true, 0x0F},
        {"unknown user", 6, "NOBODY", "TESTPASS", true, 0x13},
        {"disabled user", 6, "HLXOFF", "OFFPASS", true, 0x14},
        {"expired password", 6, "HLXDEMO", "DEMOPASS", true, 0x0E},
        {"clear password", 3, "HLXTEST", "testpass", false, 0x00},
        {"clear password wrong", 3, "HLXTEST", "nope", false, 0x0F},
        {"password starting with a digit", 3, "HLXDIGIT", "1234ABCD", false, 0x00},
        {"no password", 6, "HLXTEST", "", false, 0x10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new connection for each case keeps a refused check from influencing the next one.
        DdmClient client(sim.port(kDdmPort));
        ASSERT_TRUE(client.exchange(excsat(1)));
        Seed clientSeed = {9, 9, 9, 9, 1, 2, 3, 4};
        auto access = client.exchange(accsec(2, c.mechanism, c.mechanism == 6 ? &clientSeed : nullptr));
        ASSERT_TRUE(access);
        auto token = child(*find(*access, cp::kAccsecrd), cp::kSectkn);
        // A token is expected for mechanism 3 as well, although only the substitute cases go on to
        // use it.
        ASSERT_TRUE(token);
        Bytes password = ebcdic(c.password);
        if (c.substitute) {
            Seed serverSeed;
            std::copy(token->value.begin(), token->value.end(), serverSeed.begin());
            Seed sub = substitute(c.user, c.password, 1, serverSeed, clientSeed);
            password.assign(sub.begin(), sub.end());
        }
        auto check = client.exchange(secchk(3, c.mechanism, ebcdic(c.user, 10), password));
        ASSERT_TRUE(check);
        auto rm = find(*check, cp::kSecchkrm);
        ASSERT_TRUE(rm);
        auto code = child(*rm, cp::kSecchkcd);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->value, Bytes{c.code});
        // The severity follows from the code: 0x00 goes with 0, and a refusal such as 0x0F goes
        // with 8.
        EXPECT_EQ(svrcod(*rm), c.code == 0 ? 0 : 8);
    }
}

// All requests use one connection, so the test also shows that a refused command leaves the
// conversation usable for the next.
TEST(DdmSetupTest, CommandsOutOfOrderAndRefusedMechanism) {
    SimProcess sim;
    DdmClient client(sim.port(kDdmPort));
    // Before the exchange of attributes, and before the security check: protocol errors.
    auto early = client.exchange(openRequest(1, "VIZ0", FileControlBlock("CUSTF")));
    ASSERT_TRUE(early);
    auto rm = find(*early, 0x1245);
    ASSERT_TRUE(rm);
    EXPECT_EQ(svrcod(*rm), 8);
    ASSERT_TRUE(client.exchange(excsat(2)));
    // The trailing underscore is needed because unsigned is a keyword. EXCSAT has been answered by
    // now, so only the missing security check can explain this refusal.
    auto unsigned_ = client.exchange(openRequest(3, "VIZ0", FileControlBlock("CUSTF")));
    ASSERT_TRUE(unsigned_);
    EXPECT_TRUE(find(*unsigned_, 0x1245));
    EXPECT_FALSE(find(*unsigned_, cp::kOpenFeedback));
    // A mechanism the host does not take: it names the one it supports, without a seed.
    auto access = client.exchange(accsec(4, 9, nullptr));
    ASSERT_TRUE(access);
    auto rd = find(*access, cp::kAccsecrd);
    ASSERT_TRUE(rd);
    // Comparing the whole value, and not just the mechanism, is what rules out a SECTKN after it.
    EXPECT_EQ(rd->value, u16Object(cp::kSecmec, 6));
}

TEST(DdmSetupTest, ManagerLevelsAsAskedAndTheShaSubstituteNeedsSecurityManagerLevel9) {
    SimProcess sim({"--password-level", "2"});
    // Each manager named, at the level asked or the lower one the host
    // serves, 0 for one it does not have; none named, no list.
    DdmClient client(sim.port(kDdmPort));
    auto attributes = client.exchange(excsat(1, {{0x1440, 10}, {0x1403, 7}, {0x1474, 5}, {0x1499, 3}}));
    ASSERT_TRUE(attributes);
    auto levels = child(*find(*attributes, cp::kExcsatrd), cp::kMgrlvlls);
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->value, (Bytes{0x14, 0x40, 0x00, 0x09, 0x14, 0x03, 0x00, 0x03, 0x14, 0x74, 0x00, 0x05, 0x14, 0x99, 0x00, 0x00}));
    DdmClient unnamed(sim.port(kDdmPort));
    attributes = unnamed.exchange(excsat(1, {}));
    ASSERT_TRUE(attributes);
    EXPECT_FALSE(child(*find(*attributes, cp::kExcsatrd), cp::kMgrlvlls));

    // The SHA substitute (mechanism 8) at security manager level 5: only
    // the clear password is served there, named without a seed.
    Seed clientSeed = {9, 9, 9, 9, 1, 2, 3, 4};
    for (std::uint16_t level : {5, 9}) {
        SCOPED_TRACE(level);
        DdmClient session(sim.port(kDdmPort));
        ASSERT_TRUE(session.exchange(excsat(1, {{0x1440, level}})));
        auto access = session.exchange(accsec(2, 8, &clientSeed));
        ASSERT_TRUE(access);
        auto rd = find(*access, cp::kAccsecrd);
        ASSERT_TRUE(rd);
        auto mechanism = child(*rd, cp::kSecmec);
        ASSERT_TRUE(mechanism);
        EXPECT_EQ(get16(mechanism->value, 0), level == 9 ? 8 : 3);
        EXPECT_EQ(child(*rd, cp::kSectkn).has_value(), level == 9);
    }
}

TEST(DdmSetupTest, TheExternalNameFindsTheDdmJob) {
    SimProcess sim;
    auto ddm = signedOnSession(sim.port(kDdmPort), "HLXBINARY", "BINPASS");
    // signedOnSession drops the reply to its own EXCSAT, so the exchange is repeated here to learn
    // the job name. The session stays in scope, which keeps its connection open while the other
    // user asks about the job.
    auto attributes = ddm->exchange(excsat(ddm->next()));
    ASSERT_TRUE(attributes);
    auto name = child(*find(*attributes, cp::kExcsatrd), cp::kExtnam);
    ASSERT_TRUE(name);
    // QUSRJOBI through the remote-command server of another user, as the
    // run-time asks for the DDM job's CCSID.
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    Bytes length;
    // This is the receiver length told to the API, and it must agree with the 372 bytes the first
    // parameter provides for output.
    put32(length, 372);
    // The job name is passed on as the EBCDIC bytes that came in EXTNAM, with no conversion, as
    // its 26 bytes already have the form of the qualified job name parameter.
    std::vector<CallParameter> parameters = {
        {2, 372, {}}, {1, 4, length}, {1, 8, ebcdic("JOBI0400", 8)}, {1, 26, name->value}, {1, 16, ebcdic("", 16)}};
    ASSERT_TRUE(client->send(programCallRequest("QUSRJOBI", "QSYS", parameters)));
    auto reply = client->receiveReply();
    ASSERT_TRUE(reply);
    ASSERT_EQ(get16(*reply, 18), 0x8003);
    // The receiver's data starts after the 24 bytes before the first returned parameter and that
    // parameter's own 12-byte header: 24 + 12 = 36.
    const std::size_t receiver = 36;
    EXPECT_EQ(fromEbcdic(*reply, receiver + 28, 6), fromEbcdic(name->value, 20, 6));  // the job number
    EXPECT_EQ(get32(*reply, receiver + 300), 65535u);                                  // HLXBINARY's job CCSID
}

}  // namespace
}  // namespace hlx::test
