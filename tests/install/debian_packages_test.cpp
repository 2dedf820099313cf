// The Debian packages of the build (scripts/debian_packages.sh), made into
// the test's sandbox: lintian finds no error and no warning (the overrides
// the packages carry say why each overridden tag stays), and each package
// holds its share of the installed tree and depends on what it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

const char* const kPackages[] = {"libhlx0", "libhlx-dev", "hlx-tools", "halixsim"};

ProgramResult shellRun(const std::string& command) { return runProgram({"/bin/sh", "-c", command}); }

// The paths of the files and links of a package, as "usr/bin/hlx".
std::vector<std::string> contentsOf(const std::string& deb) {
    std::vector<std::string> paths;
    std::istringstream in(shellRun("dpkg-deb --fsys-tarfile " + deb + " | tar -t").output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.back() != '/') paths.push_back(line.substr(line.rfind("./", 0) == 0 ? 2 : 0));
    return paths;
}

class DebianPackages : public ::testing::Test {
protected:
    void SetUp() override {
        const auto made = runProgram({HLX_SOURCE_DIR "/scripts/debian_packages.sh", HLX_BUILD_DIR, sandboxPath("debs")});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        std::istringstream in(made.output);
        for (std::string line; std::getline(in, line);)
            for (const char* package : kPackages)
                if (line.find(std::string("/") + package + "_") != std::string::npos) debs()[package] = line;
    }
    std::map<std::string, std::string>& debs() { return debs_; }
    std::string field(const std::string& package, const std::string& name) {
        std::string value = shellRun("dpkg-deb -f " + debs()[package] + " " + name).output;
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }

private:
    std::map<std::string, std::string> debs_;  // package name -> .deb file
};

// One test, so that the packages are made once.
TEST_F(DebianPackages, AreLintianCleanHoldTheirShareAndDependOnWhatTheyNeed) {
    ASSERT_EQ(debs().size(), 4u);
    std::string files;
    for (const auto& [package, deb] : debs()) files += " " + deb;
    const auto lint = shellRun("lintian --fail-on error,warning" + files + " 2>&1");
    EXPECT_EQ(lint.exitCode, 0) << lint.output;
    EXPECT_FALSE(std::regex_search(lint.output, std::regex("(^|\n)[EW]: "))) << lint.output;

    const std::string libDir = "usr/lib/" HLX_MULTIARCH "/";
    // Pattern of every file a package may hold besides its documents.
    const std::map<std::string, std::regex> shares = {
        {"libhlx0", std::regex(libDir + "(libHLX4(WVC9|CPXL|HAPI|RECL|IMPO|FLDS)\\.so\\.0(\\.1)?|hlx/(lib\\w+\\.so|HLX4WVCC\\.MSG|"
                                        "HALTBL/[0-9a-f]{8}\\.TBL))")},
        {"libhlx-dev", std::regex("usr/include/hlx/\\w+\\.h|" + libDir +
                                  "(libHLX4\\w{4}\\.so|pkgconfig/hlx(-\\w+)?\\.pc|cmake/hlx/hlx[\\w-]+\\.cmake)")},
        {"hlx-tools", std::regex("usr/(bin/(hlx|quilexit|FVDCREDI|csstart)|share/man/man1/(hlx|quilexit|FVDCREDI|csstart)\\.1\\.gz)")},
        {"halixsim", std::regex("usr/(bin/halixsim|share/man/man1/halixsim\\.1\\.gz|share/halixsim/demo\\.json)")}};
    for (const auto& [package, share] : shares) {
        const std::string docs = "usr/share/(doc/" + package + "/(copyright|changelog\\.Debian\\.gz|[\\w-]+\\.md(\\.gz)?)|"
                                 "lintian/overrides/" + package + ")";
        const auto paths = contentsOf(debs()[package]);
        EXPECT_GT(paths.size(), 4u) << package;
        for (const std::string& path : paths)
            EXPECT_TRUE(std::regex_match(path, share) || std::regex_match(path, std::regex(docs))) << package << ": " << path;
        for (const char* doc : {"copyright", "changelog.Debian.gz"})
            EXPECT_NE(std::find(paths.begin(), paths.end(), "usr/share/doc/" + package + "/" + doc), paths.end())
                << package << " " << doc;
    }
    // The stand-ins and the engine's link in the private folder, the six
    // libraries' SONAME links in the public one.
    const auto runtime = contentsOf(debs()["libhlx0"]);
    for (const char* file : {"hlx/libHLX4TCP9.so", "hlx/libHLX4STYL.so", "hlx/libHLX4CPXL.so", "hlx/HLX4WVCC.MSG",
                             "hlx/HALTBL/002504e4.TBL", "libHLX4WVC9.so.0", "libHLX4IMPO.so.0"})
        EXPECT_NE(std::find(runtime.begin(), runtime.end(), libDir + file), runtime.end()) << file;

    const std::string version = std::string(HLX_VERSION) + "-1";
    for (const char* package : kPackages) EXPECT_EQ(field(package, "Version"), version) << package;
    EXPECT_NE(field("libhlx-dev", "Depends").find("libhlx0 (= " + version + ")"), std::string::npos);
    EXPECT_NE(field("hlx-tools", "Depends").find("libhlx0 (>= " HLX_VERSION ")"), std::string::npos);
    EXPECT_EQ(field("halixsim", "Depends").find("libhlx0"), std::string::npos);  // it links none of the libraries
    // dpkg learns which package gives each SONAME, and ldconfig runs.
    const auto control = shellRun("dpkg-deb --ctrl-tarfile " + debs()["libhlx0"] +
                                  " | tar -xO ./shlibs ./triggers");
    for (const char* library : {"HLX4WVC9", "HLX4CPXL", "HLX4HAPI", "HLX4RECL", "HLX4IMPO", "HLX4FLDS"})
        EXPECT_NE(control.output.find(std::string("lib") + library + " 0 libhlx0 (>= " HLX_VERSION ")"),
                  std::string::npos)
            << control.output;
    EXPECT_NE(control.output.find("activate-noawait ldconfig"), std::string::npos) << control.output;
    // In /usr the pkg-config files name their prefix.
    const auto module = shellRun("dpkg-deb --fsys-tarfile " + debs()["libhlx-dev"] + " | tar -xO ./" + libDir +
                                 "pkgconfig/hlx-recl.pc");
    EXPECT_EQ(module.output.rfind("prefix=/usr\n", 0), 0u) << module.output;
}

}  // namespace
}  // namespace hlx::test
