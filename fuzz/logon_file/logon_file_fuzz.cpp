// Random bytes as the logon file FVDCSEC.TXT in the sandbox's common
// directory: the logon security manager reads its entries (decoding each
// stored password of either form), answers for every remote location it
// holds, and writes the file back; the file it wrote is read once more and
// must hold the same remote locations and user IDs as the entries written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_sandbox.h"
#include "hlx4wvc9_cpp.h"

namespace {
std::string gFile;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFile = fuzzsandbox::sharedFolder(fuzzsandbox::prepare("logon_file_fuzz")) + "/FVDCSEC.TXT";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzsandbox::writeInput(gFile, data, size)) return 0;
    std::vector<SMelement> entries;
    {
        SecurityManager manager;
        entries = manager.requestSetofEntries();
        for (const SMelement& entry : entries) {
            (void)manager.getUsrId(entry.remoteLocation);
            (void)manager.getPwd(entry.remoteLocation);
        }
        if (!manager.saveLogonFile()) return 0;
    }
    const SecurityManager again;
    const std::vector<SMelement> read = again.requestSetofEntries();
    if (read.size() != entries.size()) __builtin_trap();
    for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i].remoteLocation != entries[i].remoteLocation || read[i].userId != entries[i].userId)
            __builtin_trap();
    return 0;
}
