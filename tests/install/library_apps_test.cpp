// For each library, a C program and a C++17 program that use it, built as
// an application's developer builds them against the installed package:
// through its pkg-config module alone (hlx-hapi for libHLX4HAPI), and
// through find_package(hlx) with only its CMake target named
// (hlx::HLX4HAPI). Each links what the library's callers need with it and
// runs: offline for the run-time and the engine, against halixsim for the
// tool libraries. The expected values are the published code page 37
// (Python's cp037 encodes "Hello" as C8 85 93 93 96) and the demo fixture
// (hostsim/fixtures/demo.json: HLXDEMO's current library and the user
// library list, the record format and record length of the files).
#include <string>
#include <vector>

#include "installed_prefix.h"
#include "sim_process.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

struct LibraryApp {
    const char* name;      // the program
    const char* extension; // of its source name.c or name.cpp
    const char* library;   // the CMake target hlx::<library>
    const char* module;    // the pkg-config module
    const char* source;
    const char* expected;  // what it prints, given the server HALIX
};

// Signs the tool libraries' programs on to argv[1] as the demo fixture's
// user (test data of the simulator, not a secret).
constexpr const char* kSignOn = R"app(#include "hlx4hapi.h"
#include "hlx4wvc9.h"
static void signOn(const char* server) {
    WVCC_Set_UserID_and_Password(server, "HLXDEMO", "DEMOPASS");
    SetServerType(server, "*TCP");
    SetServer(server);
}
)app";

const LibraryApp kApps[] = {
    {"wvc9_c", ".c", "HLX4WVC9", "hlx-wvc9", R"app(#include <stdio.h>
#include "hlx/ufcb.h"
#include "hlx4wvc9.h"
int main(void) {
    char text[16] = "Hello", name[32], location[32];
    int rc = WVCR_Convert_String_To_Ccsid(text, sizeof text, 37);
    for (int i = 0; i < 5; ++i) printf("%02X", (unsigned char)text[i]);
    printf(" %d %d\n", rc, WVCR_Get_Alias_Info("nosuch", "A", WvcrAliasServer, name, 32, location, 32));
    return rc;
}
)app",
     "C885939396 0 16\n"},
    {"wvc9_cpp", ".cpp", "HLX4WVC9", "hlx-wvc9", R"app(#include <iostream>
#include "hlx4wvc9_cpp.h"
int main() {
    AmServElem server{"*TCP", "MAIN", "HALIX", "the host"};
    AmServElem other = server;
    other.text = "another text";
    std::cout << WVCR_getEnv("HLX_APP_FOLDER") << ' ' << (server == AmServElem(server)) << (server != other) << '\n';
}
)app",
     "/opt/app 11\n"},
    {"cpxl_c", ".c", "HLX4CPXL", "hlx-cpxl", R"app(#include <stdio.h>
#include "hlx4cpxl.h"
int main(void) {
    unsigned char out[8];
    uint32_t length = 0;
    int rc = FVDCXL_Convert(1252, 37, (const unsigned char*)"Hello", out, 5, sizeof out, NULL, NULL, &length);
    for (uint32_t i = 0; i < length; ++i) printf("%02X", out[i]);
    printf(" %d\n", rc);
    return rc;
}
)app",
     "C885939396 0\n"},
    {"cpxl_cpp", ".cpp", "HLX4CPXL", "hlx-cpxl", R"app(#include <cstdio>
#include <string>
#include "hlx4cpxl.h"
int main() {
    const unsigned char host[] = {0xC8, 0x85, 0x93, 0x93, 0x96};
    std::string text(8, '\0');
    uint32_t length = 0, codePage = 0;
    int rc = FVDCXL_Convert(37, 1252, host, reinterpret_cast<unsigned char*>(&text[0]), 5, 8, nullptr, nullptr, &length);
    text.resize(length);
    FVDCXL_Ccsid_To_CodePage(500, &codePage);
    std::printf("%s %d %u\n", text.c_str(), rc, static_cast<unsigned>(codePage));
    return rc;
}
)app",
     "Hello 0 500\n"},
    {"hapi_c", ".c", "HLX4HAPI", "hlx-hapi", R"app(#include <stdio.h>
#include "sign_on.h"
int main(int argc, char** argv) {
    (void)argc;
    signOn(argv[1]);
    error_code error = {.bytesProvided = sizeof(error_code)};
    char* names = NULL;
    int rc = GetJobLIBL("*USRLIBL", &names, &error);
    printf("%d [%s]\n", rc, names ? names : "");
    HapiFreeNameList(&names);
    return rc;
}
)app",
     "0 [HLXDEMO   QGPL      QTEMP     HLXDATA   ]\n"},  // the current library, then the user part
    {"hapi_cpp", ".cpp", "HLX4HAPI", "hlx-hapi", R"app(#include <cstdio>
#include "sign_on.h"
int main(int, char** argv) {
    signOn(argv[1]);
    char library[11] = "";
    int rc = GetCurLib(library);
    std::printf("%d [%s]\n", rc, library);
    return rc;
}
)app",
     "0 [HLXDEMO]\n"},
    {"recl_c", ".c", "HLX4RECL", "hlx-recl", R"app(#include <stdio.h>
#include "hlx4recl.h"
#include "sign_on.h"
int main(int argc, char** argv) {
    (void)argc;
    signOn(argv[1]);
    union { HapiListBlock block; char bytes[sizeof(HapiListBlock) + 1024]; } formats = {.block = {.size = sizeof formats}};
    int rc = DBRecList(argv[1], "CUSTF", "HLXDATA", &formats.block, 0);
    printf("%d %d [%.10s]\n", rc, (int)formats.block.entryCount, HAPI_LIST_TEXT(&formats.block));
    return rc;
}
)app",
     "0 1 [CUSTR     ]\n"},
    {"recl_cpp", ".cpp", "HLX4RECL", "hlx-recl", R"app(#include <cstdio>
#include "hlx4recl.h"
#include "sign_on.h"
int main(int, char** argv) {
    signOn(argv[1]);
    int32_t length = 0;
    int rc = GetRecordLength(&length, "HLXDATA", "QRPGSRC", "HELLO");
    std::printf("%d %d\n", rc, static_cast<int>(length));
    return rc;
}
)app",
     "0 80\n"},
    {"impo_c", ".c", "HLX4IMPO", "hlx-impo", R"app(#include <stdio.h>
#include "hlx4impo.h"
int main(void) {
    char first[IMPO_FILE_NAME_SIZE], second[IMPO_FILE_NAME_SIZE];
    int rc = CreateFileName("CUST-REC", first, "odg");
    FILE* taken = fopen("odg/CUSTREC0.ODG", "w");
    if (taken) fclose(taken);
    int again = CreateFileName("CUST-REC", second, "odg");
    printf("%d %s %d %s\n", rc, first, again, second);
    remove("odg/CUSTREC0.ODG");
    return rc;
}
)app",
     "0 CUSTREC0.ODG 0 CUSTREC1.ODG\n"},
    {"impo_cpp", ".cpp", "HLX4IMPO", "hlx-impo", R"app(#include <fstream>
#include <iostream>
#include "hlx4impo_cpp.h"
#include "sign_on.h"
int main(int, char** argv) {
    signOn(argv[1]);
    ImportConvert import;
    int rc = import.convert(argv[1], "HLXDEMO", "TOOLDSPF", "CUSTWIN   W", "CUSTWIN", "odg", 0);
    std::cout << rc << ' ' << IMRecName << ' ' << std::ifstream("odg/CUSTWIN.ODG").good() << '\n';
    return rc;
}
)app",
     "0 CUSTWIN    1\n"},
};

std::string sourceOf(const LibraryApp& app) { return std::string(app.name) + app.extension; }
bool isC(const LibraryApp& app) { return std::string(app.extension) == ".c"; }

class LibraryApps : public InstalledPackage {
protected:
    void SetUp() override {
        InstalledPackage::SetUp();
        writeFile(sandboxPath("app/sign_on.h"), kSignOn);
        for (const LibraryApp& app : kApps) writeFile(sandboxPath("app/" + sourceOf(app)), app.source);
    }

    // Runs every program of `folder` against a halixsim of the test's own;
    // each must print what its entry expects.
    void expectEachRuns(const std::string& folder) {
        SimProcess host;
        writeFile(sandboxPath("hosts"), "HALIX 127.0.0.1 " + std::to_string(host.offset()) + "\n");
        for (const LibraryApp& app : kApps) {
            const auto run = shell("HLX_APP_FOLDER='/opt/app;' " + folder + "/" + app.name + " HALIX");
            EXPECT_EQ(run.exitCode, 0) << app.name << ": " << run.output;
            EXPECT_EQ(run.output, app.expected) << app.name;
        }
    }
};

constexpr const char* kStrict = " -Wall -Wextra -pedantic -Werror ";

TEST_F(LibraryApps, BuildThroughEachLibrarysPkgConfigModule) {
    const std::string pkgConfig = "PKG_CONFIG_PATH=" + inLibDir("pkgconfig") + " pkg-config --cflags --libs ";
    for (const LibraryApp& app : kApps) {
        const std::string compiler = isC(app) ? std::string(HLX_C_COMPILER) + " -std=c99"
                                              : std::string(HLX_CXX_COMPILER) + " -std=c++17";
        const auto build = shell("mkdir -p pc && " + compiler + kStrict + sourceOf(app) + " -o pc/" +
                                 app.name + " $(" + pkgConfig + app.module + ") " + runPathFlag());
        ASSERT_EQ(build.exitCode, 0) << app.name << ": " << build.output;
    }
    expectEachRuns("pc");
    // The run-time's message file was found in its private folder: the
    // error log has the text of the missing RST file's message.
    EXPECT_NE(shell("cat \"$ProgramFiles/Norvex/Shared Files/FVDCERRS.LOG\"").output.find(
                  "The RST file nosuch.RST was not found;"),
              std::string::npos);
    // hlx, the module of every library, as before.
    const auto all = shell(pkgConfig + "hlx");
    for (const char* library : {"-lHLX4WVC9", "-lHLX4CPXL", "-lHLX4HAPI", "-lHLX4RECL", "-lHLX4IMPO", "-lHLX4FLDS"})
        EXPECT_NE(all.output.find(library), std::string::npos) << all.output;
}

TEST_F(LibraryApps, BuildThroughFindPackageWithOnlyTheirLibrarysTarget) {
    std::string project = "cmake_minimum_required(VERSION 3.16)\nproject(apps C CXX)\n"
                          "set(CMAKE_C_STANDARD 99)\nset(CMAKE_CXX_STANDARD 17)\nset(CMAKE_CXX_STANDARD_REQUIRED ON)\n"
                          "add_compile_options(-Wall -Wextra -pedantic -Werror)\nfind_package(hlx 0.1 REQUIRED)\n";
    for (const LibraryApp& app : kApps)
        project += std::string("add_executable(") + app.name + " " + sourceOf(app) + ")\n" +
                   "target_link_libraries(" + app.name + " PRIVATE hlx::" + app.library + ")\n";
    writeFile(sandboxPath("app/CMakeLists.txt"), project);
    const auto configure = runProgram({HLX_CMAKE, "-S", sandboxPath("app"), "-B", sandboxPath("app/cm"),
                                       "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_C_COMPILER=" HLX_C_COMPILER,
                                       "-DCMAKE_CXX_COMPILER=" HLX_CXX_COMPILER});
    ASSERT_EQ(configure.exitCode, 0) << configure.output;
    const auto build = runProgram({HLX_CMAKE, "--build", sandboxPath("app/cm"), "--parallel", "4"});
    ASSERT_EQ(build.exitCode, 0) << build.output;
    expectEachRuns("cm");
}

}  // namespace
}  // namespace hlx::test
