// Random bytes as the host's answers to the host API library (tool_fuzz_input.h
// gives the input's form):
//   0     an object list (QVDEOBJL, then QUSRTVUS for the entries the
//         receiver did not hold): options bits 0-2 the type and name
//         (libraries, files of a library, generic programs, files with an
//         attribute, with authorities, user libraries, TCP/IP and SNA
//         servers), bits 3-4 the format, bit 5 with authority controls;
//   1     the job's library list (QUSRJOBI, again when it did not fit, and
//         QSYRUSRI for the current library): options bit 0 its user part;
//   2     an object description (QUSROBJD), options bits 0-1 the format;
//   3     job information (QUSRJOBI JOBI0700);
//   4     user information (QSYRUSRI USRI0300);
//   5     system values (QWCRSVAL), and the tools' system values;
//   6     a user space read (QUSRTVUS) and the current library;
//   other a host release before 5.1: the product libraries put on the list
//         (ADDLIBLE, QLICHGLL), then an object list.
// Receivers are as long as options bits 5-7 say, so that short ones are met.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_sandbox.h"
#include "hlx4hapi.h"
#include "tool_fuzz_input.h"

namespace {

struct ListCase {
    const char* name;
    const char* type;
    const char* attribute;
};

constexpr ListCase kLists[] = {
    {"*ALL      QSYS      ", "*LIB", nullptr},     {"*ALL      SALES     ", "*FILE", nullptr},
    {"PAY*      SALES     ", "*PGM", nullptr},     {"*ALL      SALES     ", "*FILE", "PF-DTA"},
    {"C?ST*     SALES     ", "*DTAARA", "*BLANK"}, {"*ALLUSR", "*LIB", nullptr},
    {"SYS*", "*SERVER", "*TCP"},                   {"*ALL", "*SERVER", "*SNA"},
};
constexpr const char* kFormats[] = {"OBJL0100", "OBJL0200", "OBJL0300", "OBJL0400"};

void objectList(std::uint8_t options) {
    const ListCase& list = kLists[options & 7];
    char* names = nullptr;
    error_code error{};
    error.bytesProvided = sizeof error;
    const bool controls = options & 0x20;
    QVDELIBL("QVDEOBJL  QTEMP     ", kFormats[(options >> 3) & 3], list.name, list.type, list.attribute, &error,
             &names, controls ? "*USE      *OBJMGT   " : nullptr, 2, controls ? "*EXECUTE" : nullptr, 1,
             controls ? "AB" : nullptr, 2, controls ? "*SELECT" : nullptr, 0);
    HapiFreeNameList(&names);
}

std::int32_t receiverLength(std::uint8_t options) {
    static constexpr std::int32_t kLengths[] = {8, 30, 90, 180, 460, 1024, 2000, 4096};
    return kLengths[options >> 5];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string sandbox = fuzzsandbox::prepare("hapi_reply_fuzz");
    hlx::platform::setEnv("CODECACHEDIR", sandbox + "/cache");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    toolfuzz::HostSetting setting;
    setting.tcpServers = "SYSA SYSB PRODUCTION";
    setting.partners = "NETA.SYSC NETA.SYSD";
    toolfuzz::ToolInput input;
    if (size >= 1 && (data[0] & 7) == 7) setting.version = 0x00040500;
    if (!toolfuzz::startInput(data, size, setting, input)) return 0;
    std::vector<unsigned char> receiver(static_cast<std::size_t>(receiverLength(input.options)));
    const auto length = static_cast<std::int32_t>(receiver.size());
    error_code error{};
    error.bytesProvided = sizeof error;
    switch (input.request) {
        case 0: objectList(input.options); break;
        case 1: {
            char* names = nullptr;
            GetJobLIBL(input.options & 1 ? "*USRLIBL" : "*LIBL", &names, &error);
            HapiFreeNameList(&names);
            break;
        }
        case 2: {
            static constexpr const char* kDescriptions[] = {"OBJD0100", "OBJD0200", "OBJD0300", "OBJD0400"};
            QUSROBJD(receiver.data(), length, kDescriptions[input.options & 3], "CUSTOMERS SALES     ", "*FILE",
                     &error);
            break;
        }
        case 3:
            QUSRJOBI(receiver.data(), length, "JOBI0700", "*                         ", "                ", &error);
            break;
        case 4: QSYRUSRI(receiver.data(), length, "USRI0300", "*CURRENT", &error); break;
        case 5: {
            QWCRSVAL(receiver.data(), length, 3, "QCURSYM   QDATFMT   QDATSEP   ", &error);
            char currency[2], decimal[2], doubleByte[2], date[9], dateFormat[5], dateSeparator[2], timeSeparator[3];
            RirSystemValues1(currency, decimal, doubleByte, date, dateFormat, dateSeparator, timeSeparator, 0);
            break;
        }
        case 6: {
            QUSRTVUS("QVDEOBJL  QTEMP     ", 1, length, receiver.data(), &error);
            char library[11];
            GetCurLib(library);
            break;
        }
        default:
            AddProdLibraryList("DAZAR", 1, nullptr, nullptr);
            AddLibraryList("ZIZI", nullptr, nullptr);
            objectList(input.options);
    }
    return 0;
}
