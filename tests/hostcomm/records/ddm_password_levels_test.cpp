// DDM sessions at the host's password levels 0, 2 and 4, in the clear and
// over TLS: the security check sends the substitute of the level the
// remote-command server announced (SECMEC 6, the DES substitute, at level 0;
// SECMEC 8 with SHA-1 at level 2 and SHA-512 at level 4), and a sequential
// read follows; a wrong password is refused with the password code of the
// security check and brings the logon prompt. EXCSAT announces the security
// manager level the mechanism needs: 5 for SECMEC 6, 9 for SECMEC 8 (the
// simulator serves SECMEC 8 only from level 9 on).
#include <unistd.h>

#include <ostream>

#include "platform/shared_memory.h"
#include "record_file_fixture.h"

namespace hlx::test {
namespace {

struct LevelCase {
    int level;
    bool tls;
};

void PrintTo(const LevelCase& c, std::ostream* out) { *out << "level " << c.level << (c.tls ? " over TLS" : " in the clear"); }

class DdmPasswordLevels : public RecordFileTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    void SetUp() override {
        RecordFileTest::SetUp();
        std::vector<std::string> options{"--password-level", std::to_string(GetParam().level), "--log-level", "detail"};
        if (GetParam().tls) options.push_back("--tls");
        startHost(options);
        // A location of this process alone for the wrong password: its
        // remote-command connection signs on from named shared memory.
        wrongLocation = "HALIXW" + std::to_string(::getpid());
        const bool tls = GetParam().tls;
        enterHosts({{kTcpHost, host->offset(), false, tls}, {kSnaHost, host->offset(), true},
                    {wrongLocation, host->offset(), false, tls}});
        WVCC_Set_Network_Type(wrongLocation.c_str(), "*TCP");
        if (tls) platform::setEnv("HLX_TLS_CA", host->dataDir() + "/tls/ca.pem");
    }

    // What the simulator logs for the security check of HLXDEMO, ending in `outcome`.
    std::string checkLine(const std::string& outcome) const {
        const int mechanism = GetParam().level >= 2 ? 8 : 6;
        return std::string(GetParam().tls ? "(TLS): " : "") + "security check (mechanism " + std::to_string(mechanism) +
               ") for user HLXDEMO: " + outcome;
    }

    std::string wrongLocation;
};

// One simulator per case: first the wrong password (levels 0 and 1 take
// passwords in any case; from level 2 on the case counts), then the read.
TEST_P(DdmPasswordLevels, RefusesAWrongPasswordAndReadsWithTheSubstituteOfTheLevel) {
    platform::SharedMemory handedOver;
    ASSERT_TRUE(handedOver.create(wrongLocation, "HLXDEMO   DEMOPASS  "));
    ASSERT_EQ(WVCC_Run_Host_Cmd(wrongLocation.c_str(), "CHKOBJ OBJ(QGPL) OBJTYPE(*LIB)", nullptr), 0);
    logon(wrongLocation.c_str(), "HLXDEMO", GetParam().level >= 2 ? "demopass" : "WRONGPW");
    Ufcb file(customerFile(HLX_OPEN_READ_ONLY, 10));
    EXPECT_EQ(file.open(wrongLocation.c_str()), WVCR_FILE_LOGON_CANCELLED);
    EXPECT_EQ(file.get()->state, nullptr);
    EXPECT_EQ(hostLogCount(checkLine("refused 0x0F")), 1);
    EXPECT_EQ(responder.count(HLX4LOG9_LOGON_DIALOG), 1);

    EXPECT_EQ(customerNumbers(kTcpHost), (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006}));
    EXPECT_EQ(hostLogCount(checkLine("accepted")), 1);
    // Over TLS nothing signed on in the clear.
    EXPECT_EQ(hostLogCount("security check"), 2);
    const std::string announced = GetParam().level >= 2 ? "9" : "5";
    EXPECT_EQ(hostLogCount("EXCSAT MGRLVLLS 1440/" + announced + " -> [EXCSATRD MGRLVLLS 1440/" + announced + "]"), 2);
    EXPECT_EQ(responder.count(HLX4LOG9_LOGON_DIALOG), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, DdmPasswordLevels,
                         ::testing::Values(LevelCase{0, false}, LevelCase{2, false}, LevelCase{4, false},
                                           LevelCase{0, true}, LevelCase{2, true}, LevelCase{4, true}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + (info.param.tls ? "Tls" : "Clear");
                         });

}  // namespace
}  // namespace hlx::test
