// The package as an application sees it after `cmake --install`: headers in
// include/hlx, libraries in lib that find their tables and message file
// there, pkg-config and find_package(hlx), and hlx working from bin/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "sim_process.h"
#include "support/run_program.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

namespace fs = std::filesystem;

// Converts "Hello" to CCSID 37 through the installed tables and prints it
// in hex; resolves an alias of an RST file that is not there.
constexpr const char* kApplication = R"(#include <stdio.h>
#include "hlx/ufcb.h"
#include "hlx4wvc9.h"
int main(void) {
    char text[16] = "Hello";
    int rc = WVCR_Convert_String_To_Ccsid(text, sizeof text, 37);
    for (int i = 0; i < 5; ++i) printf("%02X", (unsigned char)text[i]);
    char name[32], location[32];
    printf(" %d %d\n", rc, WVCR_Get_Alias_Info("nosuch", "A", WvcrAliasServer, name, 32, location, 32));
    return rc;
}
)";

class InstalledPackage : public ::testing::Test {
protected:
    void SetUp() override {
        prefix = sandboxPath("prefix");
        const auto install = runProgram({HLX_CMAKE, "--install", HLX_BUILD_DIR, "--prefix", prefix});
        ASSERT_EQ(install.exitCode, 0) << install.output;
        writeFile(sandboxPath("app/app.c"), kApplication);
    }
    // Runs a shell command line in the application's folder.
    static ProgramResult shell(const std::string& command) {
        return runProgram({"/bin/sh", "-c", "cd " + sandboxPath("app") + " && " + command});
    }
    std::string prefix;
};

TEST_F(InstalledPackage, HasItsFilesWhereALinuxUserLooks) {
    for (const char* file : {"bin/hlx", "bin/halixsim", "bin/quilexit", "include/hlx/hlx4wvc9.h",
                             "include/hlx/hlx4cpxl.h", "include/hlx/hlx4hapi.h", "include/hlx/hlx4recl.h", "include/hlx/hlx4impo.h",
                             "include/hlx/ufcb.h", "lib/libHLX4WVC9.so.0",
                             "lib/libHLX4HAPI.so.0", "lib/libHLX4CPXL.so.0", "lib/libHLX4TCP9.so",
                             "lib/pkgconfig/hlx.pc", "lib/cmake/hlx/hlxConfig.cmake", "share/hlx/HLX4WVCC.MSG",
                             "share/hlx/HALTBL/002504e4.TBL", "lib/HALTBL/002504e4.TBL", "lib/HLX4WVCC.MSG",
                             "share/man/man1/hlx.1", "share/man/man1/halixsim.1", "share/man/man1/quilexit.1"})
        EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
    const auto soname = runProgram({"/bin/sh", "-c", "readelf -d " + prefix + "/lib/libHLX4WVC9.so | grep SONAME"});
    EXPECT_NE(soname.output.find("[libHLX4WVC9.so.0]"), std::string::npos) << soname.output;
    // The man page says what --help says.
    const auto help = runProgram({prefix + "/bin/hlx", "call", "--help"});
    EXPECT_NE(readFile(prefix + "/share/man/man1/hlx.1").find("\\-\\-inout\\-hex HEX"), std::string::npos);
    EXPECT_NE(help.output.find("--inout-hex HEX"), std::string::npos);
}

TEST_F(InstalledPackage, AnApplicationBuildsThroughPkgConfig) {
    const auto build = shell("PKG_CONFIG_PATH=" + prefix + "/lib/pkgconfig; export PKG_CONFIG_PATH; " +
                             HLX_C_COMPILER + " app.c -o app $(pkg-config --cflags --libs hlx) -Wl,-rpath," + prefix +
                             "/lib");
    ASSERT_EQ(build.exitCode, 0) << build.output;
    const auto run = shell("./app");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "C885939396 0 16\n");  // "Hello" in CCSID 37; no RST file
    // The message file was found: the error log has the message's text.
    const auto log = shell("cat \"$ProgramFiles/Norvex/Shared Files/FVDCERRS.LOG\"");
    EXPECT_NE(log.output.find("The RST file nosuch.RST was not found;"), std::string::npos) << log.output;
}

TEST_F(InstalledPackage, AnApplicationBuildsThroughFindPackage) {
    writeFile(sandboxPath("app/CMakeLists.txt"),
              "cmake_minimum_required(VERSION 3.16)\nproject(app C)\nfind_package(hlx 0.1 REQUIRED)\n"
              "add_executable(app app.c)\ntarget_link_libraries(app PRIVATE hlx::hlx)\n");
    const auto configure = runProgram({HLX_CMAKE, "-S", sandboxPath("app"), "-B", sandboxPath("app/build"),
                                       "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_C_COMPILER=" HLX_C_COMPILER});
    ASSERT_EQ(configure.exitCode, 0) << configure.output;
    const auto build = runProgram({HLX_CMAKE, "--build", sandboxPath("app/build")});
    ASSERT_EQ(build.exitCode, 0) << build.output;
    const auto run = runProgram({sandboxPath("app/build/app")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "C885939396 0 16\n");
}

// The list and field services of libHLX4RECL with their third name and work
// pointer, the text lists, a field reply made workstation form by the
// caller, the state of a run; libHLX4IMPO's writer state after the customer
// window (keys CF12, CA03, CF05 on y 10 x 20 + 20 = 220 from x 10, the next
// at 190) and each writer method of ImportConvert once.
TEST_F(InstalledPackage, TheToolInterfacesBuildAndRunAgainstTheSimulator) {
    for (const char* source : {"tool_interfaces_app.c", "tool_interfaces_app.cpp"})
        writeFile(sandboxPath(std::string("app/") + source),
                  readFile(std::string(HLX_SOURCE_DIR) + "/tests/install/" + source));
    const std::string flags = "-I" + prefix + "/include/hlx -L" + prefix +
                              "/lib -lHLX4IMPO -lHLX4RECL -lHLX4HAPI -lHLX4WVC9 -Wl,-rpath," + prefix + "/lib";
    const auto c = shell(std::string(HLX_C_COMPILER) + " -std=c99 -Wall -Werror tool_interfaces_app.c -o tools_c " + flags);
    ASSERT_EQ(c.exitCode, 0) << c.output;
    const auto cpp = shell(std::string(HLX_CXX_COMPILER) + " -std=c++17 -Wall -Werror tool_interfaces_app.cpp -o tools_cpp " +
                           flags);
    ASSERT_EQ(cpp.exitCode, 0) << cpp.output;

    SimProcess host;
    writeFile(sandboxPath("hosts"), "HALIX 127.0.0.1 " + std::to_string(host.offset()) + "\n");
    const auto runC = shell("./tools_c HALIX " + sandboxPath("odg"));
    ASSERT_EQ(runC.exitCode, 0) << runC.output;
    EXPECT_EQ(runC.output,
              "DBRecordListI 0 entries 1\n"
              "lclParm 0 2 356 3 356 size 16\n"
              "ServerMsg 512 0\n"
              "GetRecordList: CUSTR\n"
              "DBFieldListI 0 fields 5 ccsid 37\n"
              "GetFieldList: CUSNO CUSNAME CUSCITY CUSBAL CUSEMAIL\n"
              "FilterListType 0 SFL1      XWIN1      CREC       R\n"
              "XLATEFieldList 0\n"
              "XLATEFieldKeyList 0\n"
              "lines: CUSNO CUSNAME CUSCITY CUSBAL CUSEMAIL CUSNO\n"
              "tempOutput 0 CUSNO 6\n"
              "tempOutput after close ''\n"
              "DSPFImport 0\n"
              "buttons x 190 row 220 margin 10 bottom 220 keys 1110\n"
              "last field usage 2 xfdp1 0 wdfkval 0 dft 0 subfile 0\n");
    const auto runCpp = shell("./tools_cpp HALIX");
    ASSERT_EQ(runCpp.exitCode, 0) << runCpp.output;
    EXPECT_EQ(runCpp.output,
              "GetFinf 0\n"
              "GetFinfFieldType 0 5\n"
              "GetFinfFieldXFDP 0\n"
              "GetFinfFieldDec 0\n"
              "GetFinfFieldXFDP1 0\n"
              "BuildPW2 0  D D V 1 V 1 V CUSNO      V 0 \n"
              "SetColor 0 V 0 V 00FF00 V 0 V 000000 \n"
              "BuildPDBWindow 0 D D \n"
              "BuildPFormatTextWindow 0 V 0 V 6 V 0\n"
              "BuildPFormatEntryWindow 0 V 0 \n"
              "BuildPMultiTextWindow 0 D D \n"
              "BuildSSubfileEntryWindow 0 V CUSNO     \n"
              "BuildChoices 0 0\n"
              "BuildButtons 0 0\n"
              "GetValText 0 0\n"
              "GetDFTText 0 Customer:\n"
              "GetDFTVALText 0 0\n"
              "GetEDTCDEText 0 1\n"
              "GetEDTMask 0 1\n"
              "GetAndConvertString 0 Hello\n"
              "getFields 0 1\n"
              "GetPullDown 0    W VODOVSubmenu \n"
              "CreateCFCAOptionedKeys 0 1\n"
              "CreateFmtLevelCFCAKeys 0 1\n"
              "CreateFileLevelCAnnKeys 0 1\n"
              "AddCFCAButton 0 1\n"
              "AddPrintButton 0 1\n"
              "AddHelpButton 0 1\n"
              "GetSFLCRecord 0 CUSTCTL   \n"
              "SetBorderColor 0 V 0 V 00FF00 V 0 V EEEEEE \n"
              "GetChoiceText 0 V &New D D D D \n");
}

TEST_F(InstalledPackage, HlxPingsFromThePrefix) {
    SimProcess host;
    writeFile(sandboxPath("hosts"), "HALIX 127.0.0.1 " + std::to_string(host.offset()) + "\n");
    const auto run = runProgram({prefix + "/bin/hlx", "ping", "HALIX", "--user", "HLXDEMO", "--password-stdin"}, {},
                                "DEMOPASS\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("server version V7R4M0"), std::string::npos) << run.output;
    EXPECT_NE(runProgram({prefix + "/bin/halixsim", "--help"}).output.find("usage: halixsim"), std::string::npos);
}

}  // namespace
}  // namespace hlx::test
