// Feeds random bytes, written as a configuration file, to the entry file
// parser (every keyword and field handed out) and to the RST alias loader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/exceptions.h"
#include "fuzz_sandbox.h"
#include "hlx4wvc9_cpp.h"

namespace {

std::string gFolder;

class FuzzReader : public EntryFileServers {
public:
    explicit FuzzReader(std::string path) : path_(std::move(path)) {}
    std::string locateInputFile() const override { return path_; }

private:
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFolder = fuzzsandbox::prepare("entry_file_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = gFolder + "/input.txt";
    if (!fuzzsandbox::writeInput(path, data, size)) return 0;

    FuzzReader reader(path);
    reader.loadInputFile();
    for (auto keyword = reader.getNextEntryKeyword(); !keyword.empty(); keyword = reader.getNextEntryKeyword())
        for (auto field = reader.getNextValueField(); !field.empty(); field = reader.getNextValueField())
            (void)EntryFileServers::getNextValue(field);

    try {
        DdmRstFile rst(path);
        rst.load();
        std::string name, location, lockLevel;
        rst.requestRfnRloc("F", name, location);
        rst.requestCommitControlInfo(location, lockLevel);
        rst.requestNlssTableInfo(location);
        (void)rst.renderText();
    } catch (const hlx::WvccException&) {
        // No default server, or a value that cannot be written back: both
        // are answers, not faults.
    }
    return 0;
}
