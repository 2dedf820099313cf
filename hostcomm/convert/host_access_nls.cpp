/*
 * Wraps the C functions of the host-access NLS library and its service library as a
 * ConversionLibrary. The loader binds the entry points, hands both libraries to keepLoaded and
 * gives the adapter the bare function pointers. Calls first run without an error handle; a failing
 * one is repeated with a handle, just to get its error text into the log.
 */
#include "convert/host_access_nls.h"

#include <algorithm>
#include <array>

#include "base/error_log.h"
#include "convert/kept_libraries.h"
#include "platform/dynamic_library.h"
#include "platform/system_paths.h"
#include "tkxnl.h"

namespace hlx {
namespace {

struct NlsEntryPoints {
    TkxNlConvertCodePagesFn convertCodePages = nullptr;
    TkxNlGetAnsiCodePageFn getAnsiCodePage = nullptr;
    TkxSvGetErrTextFn getErrText = nullptr;
    TkxSvCreateErrHandleFn createErrHandle = nullptr;
    TkxSvDeleteErrHandleFn deleteErrHandle = nullptr;

    // One missing pointer makes the loader give up, which is why the methods below call through
    // the pointers without testing them.
    bool complete() const {
        return convertCodePages && getAnsiCodePage && getErrText && createErrHandle && deleteErrHandle;
    }
};

class HostAccessNls final : public ConversionLibrary {
public:
    explicit HostAccessNls(const NlsEntryPoints& entries) : entries_(entries) {}

    bool isHostAccessNls() const override { return true; }

    int convert(CodePagePair pair, const char* source, uint32_t length, char* target,
                uint32_t targetSize, ConversionCounts& counts) override {
        const int rc = entries_.convertCodePages(pair.from, pair.to, length, targetSize, source, target,
                                                 &counts.errorCount, &counts.firstErrorPosition,
                                                 &counts.convertedLength, 0);
        if (rc != 0) {
            // The same call again with an error handle, for the error text.
            ConversionCounts repeat;
            // The counts go to `repeat` and the second return code is dropped, so the caller gets
            // the code and counts of the first call.
            withErrorHandle([&](TkxErrHandle handle) {
                entries_.convertCodePages(pair.from, pair.to, length, targetSize, source, target,
                                          &repeat.errorCount, &repeat.firstErrorPosition,
                                          &repeat.convertedLength, handle);
            });
        }
        return rc;
    }

    uint32_t workstationCodePage() override {
        uint32_t codePage = 0;
        if (entries_.getAnsiCodePage(&codePage, 0) == 0) return codePage;
        // Repeated for the error text alone: a code page it may store is not used, and the
        // process's setting is returned.
        withErrorHandle([&](TkxErrHandle handle) { entries_.getAnsiCodePage(&codePage, handle); });
        // The process's own setting when the library cannot tell.
        return static_cast<uint32_t>(platform::ansiCodePage());
    }

private:
    // Runs `call` with a fresh error handle, logs the handle's error text and
    // deletes the handle.
    template <typename Call>
    void withErrorHandle(Call&& call) {
        TkxErrHandle handle = 0;
        // Without a handle the call still runs, with 0 as on the first attempt, but there is no
        // text to log and nothing to delete.
        if (entries_.createErrHandle(&handle) != 0) handle = 0;
        call(handle);
        // Must come before the deletion, since the text is read through the handle.
        reportErrorText(handle);
        if (handle != 0) entries_.deleteErrHandle(handle);
    }

    void reportErrorText(TkxErrHandle handle) {
        if (handle == 0) return;
        std::array<char, 250> text{};
        uint32_t textLength = 0;
        if (entries_.getErrText(handle, text.data(), text.size(), &textLength) != 0) return;
        // Keeps the string inside the buffer: a reported length of 300 is cut to 250.
        textLength = std::min<uint32_t>(textLength, text.size());
        diag::errorLog().writeLine(std::string(text.data(), textLength));
    }

    NlsEntryPoints entries_;
};

}  // namespace

std::unique_ptr<ConversionLibrary> loadHostAccessNls(const std::string& nlsName,
                                                     const std::string& serviceName) {
    platform::DynamicLibrary nls;
    platform::DynamicLibrary service;
    if (!nls.load(nlsName) || !service.load(serviceName)) return nullptr;
    NlsEntryPoints entries;
    entries.convertCodePages = nls.entry<TkxNlConvertCodePagesFn>("tkxNL_ConvertCodePages");
    entries.getAnsiCodePage = nls.entry<TkxNlGetAnsiCodePageFn>("tkxNL_GetANSICodePage");
    entries.getErrText = service.entry<TkxSvGetErrTextFn>("tkxSV_GetErrText");
    entries.createErrHandle = service.entry<TkxSvCreateErrHandleFn>("tkxSV_CreateErrHandle");
    entries.deleteErrHandle = service.entry<TkxSvDeleteErrHandleFn>("tkxSV_DeleteErrHandle");
    if (!entries.complete()) return nullptr;
    // The adapter holds function pointers into both libraries but does not own them, so they have
    // to stay loaded as long as it is used. The early returns above keep neither library.
    keepLoaded(std::move(nls));
    keepLoaded(std::move(service));
    return std::make_unique<HostAccessNls>(entries);
}

}  // namespace hlx
