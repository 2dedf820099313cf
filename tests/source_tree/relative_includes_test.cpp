// No #include climbs with "..": a layer of hostcomm/ (and of hostsim/) is
// compiled with the include roots of itself and of the layers it links only,
// and a path such as "../transport/x.h" would reach a header the layering
// keeps out of sight. Every source folder is scanned; a finding names the
// file, the line and the include.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace hlx::test {
namespace {

namespace fs = std::filesystem;

bool isSourceFile(const fs::path& path) {
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx", ".inc", ".ipp"};
    return kExtensions.count(path.extension().string()) != 0;
}

// True when a component of the include's path is "..".
bool climbs(const std::string& included) {
    std::size_t start = 0;
    while (start <= included.size()) {
        const std::size_t end = std::min(included.find_first_of("/\\", start), included.size());
        if (included.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// "FILE:LINE: #include ..." for every include under `root`/`folders` whose
// path climbs, relative to `root`.
std::vector<std::string> climbingIncludes(const fs::path& root, const std::vector<std::string>& folders) {
    static const std::regex kInclude(R"(^\s*#\s*include(_next)?\s*[<"]([^>"]*)[>"])");
    std::vector<std::string> findings;
    for (const std::string& folder : folders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || !isSourceFile(entry.path())) continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            for (int number = 1; std::getline(in, line); ++number)
                if (std::regex_search(line, match, kInclude) && climbs(match[2].str()))
                    findings.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) +
                                       ": " + line);
        }
    }
    std::sort(findings.begin(), findings.end());
    return findings;
}

std::string listed(const std::vector<std::string>& findings) {
    std::string text;
    for (const std::string& finding : findings) text += "\n  " + finding;
    return text;
}

TEST(SourceTree, NoIncludeClimbsOutOfItsIncludeRoots) {
    const std::vector<std::string> findings = climbingIncludes(
        HLX_SOURCE_DIR, {"hostcomm", "hostsim", "hostapi", "dbinfo", "dspfimport", "xlate", "logonmig", "tools",
                         "platform", "standins", "include", "tablegen", "examples", "bench", "fuzz", "tests"});
    EXPECT_TRUE(findings.empty()) << "includes with \"..\" in their path:" << listed(findings);
}

// The scanner itself, on a small tree of its own.
TEST(SourceTree, TheScanFindsEveryFormOfAClimbingInclude) {
    const fs::path root = sandboxPath("tree");
    writeFile((root / "lib/a.cpp").string(),
              "#include \"../other/x.h\"\n"              // 1: climbs
              "  #  include <lib/../secret.h>\n"         // 2: climbs, blanks around "#"
              "#include \"a..b.h\"\n"                    // 3: dots in a name
              "// #include \"../commented.h\"\n"         // 4: a comment
              "#include_next \"..\\\\windows.h\"\n"      // 5: climbs, backslash
              "#include \"sub/..\"\n"                    // 6: climbs at the end
              "#include \"base/error_log.h\"\n");        // 7
    writeFile((root / "lib/notes.txt").string(), "#include \"../not-source.h\"\n");
    writeFile((root / "elsewhere/b.h").string(), "#include \"../outside.h\"\n");
    EXPECT_EQ(climbingIncludes(root, {"lib", "missing"}),
              (std::vector<std::string>{"lib/a.cpp:1: #include \"../other/x.h\"",
                                        "lib/a.cpp:2:   #  include <lib/../secret.h>",
                                        "lib/a.cpp:5: #include_next \"..\\\\windows.h\"",
                                        "lib/a.cpp:6: #include \"sub/..\""}));
}

}  // namespace
}  // namespace hlx::test
