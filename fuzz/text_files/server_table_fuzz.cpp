// Random bytes as the TCP server table FVDCTCP.TBL (FVDCTCP.TXT in the
// sandbox's common directory), read by the run-time's reader, which
// registers every host it names as TCP/IP. The list never holds a comment
// or a line end, nor blanks at its ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/server_table.h"
#include "fuzz_sandbox.h"

namespace {
std::string gTable;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gTable = fuzzsandbox::sharedFolder(fuzzsandbox::prepare("server_table_fuzz")) + "/FVDCTCP.TXT";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzsandbox::writeInput(gTable, data, size)) return 0;
    const std::string list = hlx::readTcpServerList();
    if (list.find_first_of("#\n") != std::string::npos) __builtin_trap();
    if (!list.empty() && std::string(" \t\r").find(list.front()) != std::string::npos) __builtin_trap();
    if (!list.empty() && std::string(" \t\r").find(list.back()) != std::string::npos) __builtin_trap();
    return 0;
}
