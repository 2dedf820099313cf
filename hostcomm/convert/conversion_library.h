#pragma once
// The library that does the conversions of the conversion service: the
// host-access NLS library (libTKXNL.so with libTKXSV.so) or the system's own
// translation engine (libHLX4CPXL.so). Chosen and loaded once per process.
#include <cstdint>
#include <memory>
#include <string>

#include "convert/code_page_pair.h"

namespace hlx {

// The three outputs of a conversion call.
struct ConversionCounts {
    uint32_t errorCount = 0;
    uint32_t firstErrorPosition = 0;
    uint32_t convertedLength = 0;
};

class ConversionLibrary {
public:
    virtual ~ConversionLibrary() = default;

    virtual bool isHostAccessNls() const = 0;

    // Converts `length` bytes of `source` into `target` (targetSize bytes) and
    // returns the library's return code (0 success). A failing host-access
    // NLS call has written its error text to the error log on return.
    virtual int convert(CodePagePair pair, const char* source, uint32_t length, char* target,
                        uint32_t targetSize, ConversionCounts& counts) = 0;

    // The ANSI code page of the workstation as this library knows it.
    virtual uint32_t workstationCodePage() = 0;
};

// The names the libraries are loaded by.
struct ConversionLibraryNames {
    std::string nls = "TKXNL.DLL";
    std::string nlsService = "TKXSV.DLL";
    std::string engine = "HLX4CPXL.DLL";
};

// The library for a process whose network type table last stored
// `lastNetworkType`: over TCP/IP the translation engine; over SNA the
// host-access NLS library when both of its libraries load with every entry
// point, else the engine. When the engine cannot be loaded either, message
// 188 is logged and DdmTranslationFailure (188) raised. Loaded libraries are
// never unloaded.
std::unique_ptr<ConversionLibrary> loadConversionLibrary(int lastNetworkType,
                                                         const ConversionLibraryNames& names = {});

}  // namespace hlx
