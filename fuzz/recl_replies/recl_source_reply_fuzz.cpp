// Random bytes as the host's answers to the source member transfer and the
// project lists (tool_fuzz_input.h gives the input's form):
//   0, 1  a text restore (options bit 0: characters may be lost), 2 a binary
//         restore, into a workstation file of the sandbox;
//   3     a text save of a small file (options bit 0: cut long lines),
//         4 a binary save;
//   5     the record length of a member;
//   other a project list: options bits 0-1 the list (projects, projects of
//         use, groups, parts), bit 2 the short part format.
// The replies: QVDESAPI's blocks one after the other; QVDEPAPI's one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_sandbox.h"
#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "tool_fuzz_input.h"

namespace {

std::string gSandbox;

// A source file with CR LF and LF line ends, a line longer than any record
// and a final DOS end-of-file byte.
constexpr char kSourceText[] =
    "     H DATEDIT(*YMD)\r\n     D COUNT           S              5P 0\n     C                   EVAL      "
    "COUNT = COUNT + 1                                                                          * a long line\n"
    "     C                   RETURN\x1A";

void projectList(std::uint8_t options) {
    static const char* const kTypes[] = {"*PRJ", "*PRJ", "*GRP", "*PART"};
    const unsigned which = options & 3;
    std::vector<unsigned char> bytes(sizeof(HapiListBlock) + 600);
    auto* list = reinterpret_cast<HapiListBlock*>(bytes.data());
    list->size = static_cast<std::int32_t>(bytes.size());
    ReclErrorInfo error{};
    error.bytesProvided = sizeof error;
    QVDEPRJL("PAYROLL", "DEVELOPMENT", nullptr, options & 4 ? "PARL0100" : nullptr, kTypes[which],
             which == 3 ? "PAY*" : nullptr, nullptr, which == 1 ? "*USE" : nullptr, &error, list, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gSandbox = fuzzsandbox::prepare("recl_source_reply_fuzz");
    hlx::platform::setEnv("CODECACHEDIR", gSandbox + "/cache");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    toolfuzz::ToolInput input;
    if (!toolfuzz::startInput(data, size, {}, input)) return 0;
    const std::string restored = gSandbox + "/work/restored.txt";
    const std::string source = gSandbox + "/work/source.txt";
    switch (input.request) {
        case 0:
        case 1:
            QVDERestoreAsciiFile("SOURCES", "QRPGSRC", "PAYROLL", restored.c_str(), nullptr, 0, 0, 0, nullptr,
                                 input.options & 1 ? RECL_ACCEPT_LOSS : 0);
            break;
        case 2:
            QVDERestoreBinFile("SOURCES", "QRPGSRC", "PAYROLL", restored.c_str(), nullptr, 0, 0, 0, nullptr, 0);
            break;
        case 3:
        case 4: {
            fuzzsandbox::writeInput(source, reinterpret_cast<const std::uint8_t*>(kSourceText), sizeof kSourceText - 1);
            if (input.request == 3)
                QVDESaveAsciiFile("SOURCES", "QRPGSRC", "PAYROLL", source.c_str(), nullptr, 0, 0, 0, nullptr,
                                  input.options & 1 ? RECL_CUT_LONG_LINES : 0);
            else
                QVDESaveBinFile("SOURCES", "QRPGSRC", "PAYROLL", source.c_str(), nullptr, 0, 0, 0, nullptr, 0);
            break;
        }
        case 5: {
            std::int32_t length = 0;
            GetRecordLength(&length, "SOURCES", "QRPGSRC", "PAYROLL");
            break;
        }
        default: projectList(input.options);
    }
    return 0;
}
