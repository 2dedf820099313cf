// With an empty table directory, the first conversion of a pair not shipped
// downloads its table from the simulator's central server; later
// conversions read it from disk. The conversions run in a helper process
// whose libraries lie in a folder of the test's own, with an empty HALTBL.
#include <filesystem>

#include "hlx4wvc9_cpp.h"
#include "host_call_fixture.h"
#include "support/run_program.h"

namespace hlx::test {
namespace {

namespace fs = std::filesystem;

class ConvTableDownload : public HostCallTest {
protected:
    void SetUp() override {
        HostCallTest::SetUp();
        startHost();
        // The helper's credentials come from the logon file.
        SecurityManager& security = DdmGlobal::securMgr();
        security.resetSetofEntries({SMelement{kTcpHost, "HLXDEMO", "DEMOPASS", "", false}});
        ASSERT_TRUE(security.saveLogonFile());
    }
    // The libraries under their plain names and their SONAMEs in the
    // sandbox's folder `folder`, with an empty HALTBL beside them or none.
    void placeLibraries(const std::string& folder, bool withTableFolder) {
        libraries = sandboxPath(folder);
        fs::create_directories(libraries);
        if (withTableFolder) fs::create_directories(libraries + "/HALTBL");
        for (const char* file : {"libHLX4WVC9.so", "libHLX4WVC9.so.0", "libHLX4CPXL.so", "libHLX4CPXL.so.0",
                                 "libHLX4TCP9.so", "libHLX4LOG9.so", "libHLX4STYL.so", "HLX4WVCC.MSG"})
            fs::copy_file(std::string(HLX_BUILD_LIB_DIR) + "/" + file, libraries + "/" + file);
    }
    ProgramResult convert(const std::string& host, const std::string& hex) {
        return runProgram({buildProgram("convtable_client"), host, "37", "500", hex},
                          {"LD_LIBRARY_PATH=" + libraries, "HLX_PROMPT_TERMINAL=0"});
    }
    std::string libraries;
};

TEST_F(ConvTableDownload, TheFirstConversionDownloadsTheTableAndLaterOnesReadIt) {
    placeLibraries("runtime/lib", true);
    // "[]!|^A" in CCSID 37, and in 500 (Python's codecs).
    const ProgramResult first = convert(kTcpHost, "BABB5A4FB0C1");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.output, "4A5A4FBB5FC1\n");
    EXPECT_EQ(hostLogCount("conversion map 37 -> 500"), 1);

    // The table file: "00250" "1f4", its length first (little-endian), then
    // two bytes, then the 256-byte map.
    const std::string table = readFile(libraries + "/HALTBL/002501f4.tbl");
    ASSERT_EQ(table.size(), 262u);
    EXPECT_EQ(static_cast<unsigned char>(table[0]), 262 & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(table[1]), 262 >> 8);
    EXPECT_EQ(table[2], 0);
    EXPECT_EQ(static_cast<unsigned char>(table[6 + 0xBA]), 0x4A);

    // Without the host, from disk.
    host->stop();
    const ProgramResult later = convert("-", "BABB5A4FB0C1");
    ASSERT_EQ(later.exitCode, 0) << later.output;
    EXPECT_EQ(later.output, "4A5A4FBB5FC1\n");
}

// The table is written where the engine will look for it: a "system" inside
// a folder name is no SYSTEM folder, and libraries kept in a SYSTEM folder
// without any HALTBL read their tables from the folder holding it.
TEST_F(ConvTableDownload, TheTableGoesWhereTheEngineReadsIt) {
    const struct {
        const char* libraries;
        bool withTableFolder;
        const char* table;
    } cases[] = {
        {"ecosystem/lib", true, "ecosystem/lib/HALTBL/002501f4.tbl"},
        {"win/System", false, "win/002501f4.tbl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.libraries);
        placeLibraries(c.libraries, c.withTableFolder);
        const ProgramResult first = convert(kTcpHost, "BABB5A4FB0C1");
        ASSERT_EQ(first.exitCode, 0) << first.output;
        EXPECT_TRUE(fs::is_regular_file(sandboxPath(c.table)));
        // No host this time: the table must come from disk.
        const ProgramResult later = convert("-", "BABB5A4FB0C1");
        ASSERT_EQ(later.exitCode, 0) << later.output;
        EXPECT_EQ(later.output, "4A5A4FBB5FC1\n");
    }
}

TEST_F(ConvTableDownload, WithoutAKnownHostNothingIsSent) {
    EXPECT_EQ(WVCC_Get_ConvTable(37, 500), WVCC_CONVTABLE_NO_HOST);
    EXPECT_TRUE(logged("CPXL: No host name configured for TCP/IP was found."));
    EXPECT_EQ(hostLogCount("exchange of seeds"), 0);
}

}  // namespace
}  // namespace hlx::test
