// Random bytes as one cache file in the sandbox's cache root, read by the
// library that keeps it while the host cannot be reached. The first byte
// picks the file and its reader:
//   0  the library list LIBLIST.SRV, 1 the files of a library FILELIST.SRV,
//   2  the programs of a library PGM.SRV (matched against a generic name),
//   3  the data areas of a library DTAARA.SRV (matched against a name with
//      "?" and an attribute), each through QVDELIBL;
//   4  a field list FLDLIST.SRV, 5 a key field list KFLDLIST.SRV, each
//      through DBFieldListI and read by every field list reader;
//   6  the record formats FMTLIST.SRV through DBRecordListI;
//   7  the cache file operations of the host API library on the file.
// The rest of the input is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "field_list_reading.h"
#include "fuzz_sandbox.h"
#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "scripted_host.h"

namespace {

constexpr char kServer[] = "SYSA";

struct CacheFile {
    const char* components[3];
    const char* name;
};

constexpr CacheFile kFiles[] = {
    {{nullptr, nullptr, nullptr}, "LIBLIST.SRV"},       {{"SALES", nullptr, nullptr}, "FILELIST.SRV"},
    {{"SALES", nullptr, nullptr}, "PGM.SRV"},           {{"SALES", nullptr, nullptr}, "DTAARA.SRV"},
    {{"SALES", "CUSTOMERS", "CUSREC"}, "FLDLIST.SRV"},  {{"SALES", "CUSTOMERS", "CUSREC"}, "KFLDLIST.SRV"},
    {{"SALES", "CUSTOMERS", nullptr}, "FMTLIST.SRV"},   {{"SALES", nullptr, nullptr}, "FILELIST.SRV"},
};

std::string gPaths[8];

void objectList(const char* name, const char* type, const char* attribute) {
    char* names = nullptr;
    error_code error{};
    error.bytesProvided = sizeof error;
    QVDELIBL(nullptr, "OBJL0100", name, type, attribute, &error, &names, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
             HAPI_USE_CACHE);
    HapiFreeNameList(&names);
}

void fieldList(int flags) {
    HapiListBlock* list = nullptr;
    if (DBFieldListI("CUSTOMERS", "SALES", "CUSREC", nullptr, &list, nullptr, nullptr, nullptr,
                     flags | RECL_USE_CACHE, nullptr) == RECL_OK &&
        list)
        toolfuzz::readFieldList(list);
    DBFreeFieldList(&list);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string sandbox = fuzzsandbox::prepare("tool_cache_fuzz");
    hlx::platform::setEnv("CODECACHEDIR", sandbox + "/cache");
    SetServer(kServer);
    for (std::size_t i = 0; i < 8; ++i) {
        const CacheFile& f = kFiles[i];
        char path[HAPI_CACHE_PATH_MAX];
        CreateCacheDir(kServer, f.components[0], f.components[1], f.components[2], nullptr);
        BuildCacheDirName(path, kServer, f.components[0], f.components[1], f.components[2], nullptr, f.name);
        gPaths[i] = path;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const unsigned which = data[0] & 7;
    if (!fuzzsandbox::writeInput(gPaths[which], data + 1, size - 1)) return 0;
    toolfuzz::HostSetting unreachable;
    unreachable.reachable = false;
    toolfuzz::startScript(nullptr, 0, unreachable);
    switch (which) {
        case 0: objectList("*ALL", "*LIB", nullptr); break;
        case 1: objectList("*ALL      SALES     ", "*FILE", nullptr); break;
        case 2: objectList("PAY*      SALES     ", "*PGM", nullptr); break;
        case 3: objectList("C?ST*     SALES     ", "*DTAARA", "*BLANK"); break;
        case 4: fieldList(0); break;
        case 5: fieldList(RECL_KEY_FIELDS); break;
        case 6: {
            toolfuzz::ListBlock records(3 * RECL_RECORD_ENTRY_LENGTH);
            DBRecordListI("CUSTOMERS", "SALES", nullptr, nullptr, nullptr, nullptr, nullptr, records.block(), RECL_USE_CACHE);
            break;
        }
        default: {
            std::uint32_t length = 0, read = 0;
            if (GetCacheFileSize(gPaths[which].c_str(), &length) != 0 || length > 1'000'000) break;
            std::string buffer(length, '\0');
            ReadCacheFile(gPaths[which].c_str(), buffer.data(), length, &read);
            if (read > length) __builtin_trap();
        }
    }
    return 0;
}
