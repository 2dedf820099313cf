// Loading an RST alias file of many entries, and a file that is one
// unbalanced field from end to end (the parser must stay linear there), each
// against reading the same bytes as lines (the reference of the same run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "hlx4wvc9_cpp.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace {

// A scratch folder for the run (also the error log's), removed at exit.
char gFolder[] = "/tmp/alias_bench.XXXXXX";

void removeFolder() { std::filesystem::remove_all(gFolder); }

std::string folder() {
    static const bool made = [] {
        if (!::mkdtemp(gFolder)) return false;
        hlx::platform::setEnv("ProgramFiles", gFolder);
        std::atexit(removeFolder);
        return true;
    }();
    return made ? std::string(gFolder) : std::string("/tmp");
}

std::string writeSample(const std::string& name, const std::string& content) {
    const std::string path = folder() + "/" + name;
    hlx::platform::writeFileAtomically(path, content, false);
    return path;
}

std::string manyEntries(int count) {
    std::string text = "DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(HALIX1)\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "DEFINE_FILE  FILE_ALIAS_NAME(F" + n + ")\n             REMOTE_FILE_NAME(R" + n +
                ")\n             SERVER_ALIAS_NAME(MAIN)\n             TEXT(File number " + n +
                " of the application)\n\n";
    }
    return text;
}

std::string oneUnbalancedField(std::size_t words) {
    std::string text = "DEFINE_FILE TEXT(";
    for (std::size_t i = 0; i < words; ++i) text += "word (\n";
    return text;
}

void readReference(benchmark::State& state, const std::string& path) {
    for (auto _ : state) benchmark::DoNotOptimize(hlx::platform::readTextFile(path));
}

void loadRst(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        DdmRstFile file(path);
        file.load();
        benchmark::DoNotOptimize(file.requestSetofAmFEntries().size());
    }
}

void BM_ReadLines_ManyEntries(benchmark::State& s) { readReference(s, writeSample("MANY.RST", manyEntries(10000))); }
void BM_LoadRst_ManyEntries(benchmark::State& s) { loadRst(s, writeSample("MANY.RST", manyEntries(10000))); }
void BM_ReadLines_Unbalanced(benchmark::State& s) {
    readReference(s, writeSample("UNBAL.RST", oneUnbalancedField(200000)));
}
void BM_LoadRst_Unbalanced(benchmark::State& s) { loadRst(s, writeSample("UNBAL.RST", oneUnbalancedField(200000))); }

BENCHMARK(BM_ReadLines_ManyEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRst_ManyEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines_Unbalanced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRst_Unbalanced)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
