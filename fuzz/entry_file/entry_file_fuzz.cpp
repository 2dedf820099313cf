// Feeds random bytes, written as a configuration file, to the entry file
// parser (every keyword and field handed out) and to the RST alias loader.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/exceptions.h"
#include "hlx4wvc9_cpp.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace {

std::string gFolder;

class FuzzReader : public EntryFileServers {
public:
    explicit FuzzReader(std::string path) : path_(std::move(path)) {}
    std::string locateInputFile() const override { return path_; }

private:
    std::string path_;
};

// A plain write: the input is scratch, no need to sync it to disk.
bool writeInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out.flush());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Keep the error log and every file of the run in a folder of its own;
    // the log itself goes nowhere, so long runs do not fill the disk.
    char pattern[] = "/tmp/entry_file_fuzz.XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    gFolder = folder ? folder : "/tmp";
    hlx::platform::setEnv("ProgramFiles", gFolder);
    hlx::platform::setEnv("HLX_PROFILE", gFolder + "/profile.ini");
    hlx::platform::unsetEnv("QUILDIR");
    const std::string shared = gFolder + "/Norvex/Shared Files";
    hlx::platform::createDirectories(shared);
    (void)::symlink("/dev/null", (shared + "/FVDCERRS.LOG").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = gFolder + "/input.txt";
    if (!writeInput(path, data, size)) return 0;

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
