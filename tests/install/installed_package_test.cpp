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
        // The install step copies from the build folder, so the build must be finished before. The
        // ASSERT ends SetUp on failure, and the framework then skips the test body.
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
    // EXPECT lets the loop go on, so one run names each missing file. The table and the message
    // file are expected twice, under lib and under share/hlx.
    for (const char* file : {"bin/hlx", "bin/halixsim", "bin/quilexit", "include/hlx/hlx4wvc9.h",
                             "include/hlx/hlx4cpxl.h", "include/hlx/hlx4hapi.h", "include/hlx/hlx4recl.h", "include/hlx/hlx4impo.h",
                             "include/hlx/ufcb.h", "lib/libHLX4WVC9.so.0",
                             "lib/libHLX4HAPI.so.0", "lib/libHLX4CPXL.so.0", "lib/libHLX4TCP9.so",
                             "lib/pkgconfig/hlx.pc", "lib/cmake/hlx/hlxConfig.cmake", "share/hlx/HLX4WVCC.MSG",
                             "share/hlx/HALTBL/002504e4.TBL", "lib/HALTBL/002504e4.TBL", "lib/HLX4WVCC.MSG",
                             "share/man/man1/hlx.1", "share/man/man1/halixsim.1", "share/man/man1/quilexit.1"})
        EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
    // The linker copies the SONAME into programs it links, so this is the name they look for at
    // run time. The brackets, printed by readelf, make sure that nothing follows .so.0.
    const auto soname = runProgram({"/bin/sh", "-c", "readelf -d " + prefix + "/lib/libHLX4WVC9.so | grep SONAME"});
    EXPECT_NE(soname.output.find("[libHLX4WVC9.so.0]"), std::string::npos) << soname.output;
    // The man page says what --help says.
    const auto help = runProgram({prefix + "/bin/hlx", "call", "--help"});
    // The man page source writes a hyphen as \-, and the C++ literal doubles the backslash; the
    // next check looks for the same option without them.
    EXPECT_NE(readFile(prefix + "/share/man/man1/hlx.1").find("\\-\\-inout\\-hex HEX"), std::string::npos);
    EXPECT_NE(help.output.find("--inout-hex HEX"), std::string::npos);
}

TEST_F(InstalledPackage, AnApplicationBuildsThroughPkgConfig) {
    // The variable is set and exported in commands of its own because the shell runs $(pkg-config
    // ...) before it starts the compiler, so an assignment in front of the compiler would come too
    // late. The rpath lets the program find the libraries in the prefix without further settings.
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
    // find_package searches below CMAKE_PREFIX_PATH for lib/cmake/hlx. The compiler argument is
    // made by joining two literals, so HLX_C_COMPILER has to be a string literal.
    const auto configure = runProgram({HLX_CMAKE, "-S", sandboxPath("app"), "-B", sandboxPath("app/build"),
                                       "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_C_COMPILER=" HLX_C_COMPILER});
    ASSERT_EQ(configure.exitCode, 0) << configure.output;
    const auto build = runProgram({HLX_CMAKE, "--build", sandboxPath("app/build")});
    ASSERT_EQ(build.exitCode, 0) << build.output;
    // CMake puts the folders of the linked libraries into the run path of a program in the build
    // folder, so no library path is set here.
    const auto run = runProgram({sandboxPath("app/build/app")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "C885939396 0 16\n");
}

TEST_F(InstalledPackage, HlxPingsFromThePrefix) {
    SimProcess host;
    // The ping names only HALIX, so this line has to be in place first; it leads the name to the
    // local simulator and carries its offset.
    writeFile(sandboxPath("hosts"), "HALIX 127.0.0.1 " + std::to_string(host.offset()) + "\n");
    // The password goes in through standard input, so it is not on the command line.
    const auto run = runProgram({prefix + "/bin/hlx", "ping", "HALIX", "--user", "HLXDEMO", "--password-stdin"}, {},
                                "DEMOPASS\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("server version V7R4M0"), std::string::npos) << run.output;
    EXPECT_NE(runProgram({prefix + "/bin/halixsim", "--help"}).output.find("usage: halixsim"), std::string::npos);
}

}  // namespace
}  // namespace hlx::test
