// The package as an application sees it after `cmake --install`: only the
// five libraries in the public library folder, versioned, with their
// private folder beside them; headers, pkg-config and CMake files; the
// programs and their man pages; hlx working from bin/; the tool libraries'
// interfaces from a C and a C++ program against halixsim.
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "installed_prefix.h"
#include "sim_process.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

namespace fs = std::filesystem;

const char* const kLibraries[] = {"HLX4WVC9", "HLX4CPXL", "HLX4HAPI", "HLX4RECL", "HLX4IMPO", "HLX4FLDS"};

// The text of an installed man page (they are compressed).
std::string manPage(const std::string& prefix, const std::string& program) {
    return runProgram({"/bin/sh", "-c", "gzip -dc " + prefix + "/share/man/man1/" + program + ".1.gz"}).output;
}

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST_F(InstalledPackage, PutsNothingButTheLibrariesIntoThePublicLibraryFolder) {
    std::set<std::string> expected = {"hlx", "pkgconfig", "cmake"};
    for (const char* library : kLibraries)
        for (const char* suffix : {".so", ".so.0", ".so.0.1"}) expected.insert(std::string("lib") + library + suffix);
    EXPECT_EQ(entriesOf(libDir), expected);

    // The private folder: what the libraries load by name, under the names
    // they load it by, the message file and the tables.
    const std::set<std::string> privateFolder = {
        "libHLX4STYL.so", "libHLX4LOG9.so", "libHLX4TCP9.so", "libFVDCVCC9.so", "libFVDCVCCP.so", "libNODEOP32.so",
        "libRTRAPPC.so",  "libTKXNL.so",    "libTKXSV.so",    "libHLX4CPXL.so", "HLX4WVCC.MSG",   "HALTBL"};
    EXPECT_EQ(entriesOf(inLibDir("hlx")), privateFolder);
    EXPECT_EQ(fs::read_symlink(inLibDir("hlx/libHLX4CPXL.so")), "../libHLX4CPXL.so.0");
    EXPECT_TRUE(fs::exists(inLibDir("hlx/HALTBL/002504e4.TBL")));  // 37 to 1252
}

TEST_F(InstalledPackage, VersionsTheLibrariesAndTheirSymbols) {
    for (const char* library : kLibraries) {
        const std::string file = inLibDir(std::string("lib") + library + ".so.0");
        const auto dynamic = runProgram({"/bin/sh", "-c", "readelf -d " + file});
        EXPECT_NE(dynamic.output.find("Library soname: [lib" + std::string(library) + ".so.0]"), std::string::npos)
            << dynamic.output;
        EXPECT_NE(dynamic.output.find("Library runpath: [$ORIGIN:$ORIGIN/hlx]"), std::string::npos) << dynamic.output;
        // Every exported function and object carries the library's version.
        const auto symbols = runProgram({"/bin/sh", "-c", "nm -D --defined-only " + file + " | grep -v ' A '"});
        const std::string version = std::string("@@") + library + "_1";
        std::size_t lines = 0, versioned = 0;
        std::istringstream in(symbols.output);
        for (std::string line; std::getline(in, line); ++lines)
            if (line.size() > version.size() && line.compare(line.size() - version.size(), version.size(), version) == 0)
                ++versioned;
        EXPECT_GT(lines, 1u) << library;
        EXPECT_EQ(versioned, lines) << symbols.output;
    }
}

TEST_F(InstalledPackage, HasTheHeadersProgramsAndFullManPages) {
    for (const char* file :
         {"include/hlx/hlx4wvc9.h", "include/hlx/hlx4wvc9_cpp.h", "include/hlx/hlx4cpxl.h", "include/hlx/hlx4hapi.h",
          "include/hlx/hlx4recl.h", "include/hlx/hlx4impo.h", "include/hlx/hlx4impo_cpp.h", "include/hlx/hlx4flds.h", "include/hlx/ufcb.h",
          "bin/hlx", "bin/halixsim", "bin/quilexit", "bin/FVDCREDI", "bin/csstart", "share/halixsim/demo.json"})
        EXPECT_TRUE(fs::exists(installed(file))) << file;
    for (const char* program : {"hlx", "halixsim", "quilexit", "FVDCREDI", "csstart"}) {
        const std::string page = manPage(prefix, program);
        for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION"})
            EXPECT_NE(page.find(section), std::string::npos) << program << " " << section;
    }
    // hlx's page carries each heading of its help texts as a section, and
    // says what --help says.
    const std::string page = manPage(prefix, "hlx");
    for (const char* section : {".SS Commands", ".SS hlx call", ".SH OPTIONS", ".SH EXIT STATUS", ".SH ENVIRONMENT"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
    EXPECT_NE(page.find("\\-\\-inout\\-hex HEX"), std::string::npos);
    EXPECT_NE(runProgram({installed("bin/hlx"), "call", "--help"}).output.find("--inout-hex HEX"), std::string::npos);
    EXPECT_NE(manPage(prefix, "quilexit").find(".SH EXIT STATUS"), std::string::npos);
}

TEST_F(InstalledPackage, HlxFindsTheTablesInThePrivateFolder) {
    const auto run = runProgram({installed("bin/hlx"), "tables", "--format", "csv"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("37,1252,"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(inLibDir("hlx/HALTBL/002504e4.TBL")), std::string::npos) << run.output;
}

TEST_F(InstalledPackage, HlxPingsFromThePrefix) {
    SimProcess host;
    writeFile(sandboxPath("hosts"), "HALIX 127.0.0.1 " + std::to_string(host.offset()) + "\n");
    const auto run = runProgram({installed("bin/hlx"), "ping", "HALIX", "--user", "HLXDEMO", "--password-stdin"}, {},
                                "DEMOPASS\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("server version V7R4M0"), std::string::npos) << run.output;
    EXPECT_NE(runProgram({installed("bin/halixsim"), "--help"}).output.find("usage: halixsim"), std::string::npos);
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
    const std::string flags = "-I" + prefix + "/include/hlx -L" + libDir + " -lHLX4IMPO -lHLX4RECL -lHLX4HAPI -lHLX4WVC9 " +
                              runPathFlag();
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

}  // namespace
}  // namespace hlx::test
