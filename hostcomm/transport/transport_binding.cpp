#include "transport/transport_binding.h"

#include <mutex>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "platform/dynamic_library.h"

namespace hlx {

namespace {

// Binds `entry` to `name`; false when the library lacks it.
template <typename Fn>
bool bind(const platform::DynamicLibrary& library, const char* name, Fn& entry) {
    entry = library.entry<Fn>(name);
    return entry != nullptr;
}

// Serves both a library that does not load and one that lacks an entry, so callers see the same
// message for either. It does not return, so callers must release what they hold first.
[[noreturn]] void libraryNotLoaded(const std::string& name) {
    const std::string file = platform::DynamicLibrary::fileNameFor(name);
    diag::errorLog().logMessage(msg::kLibraryNotLoaded, {file});
    HLX_RAISE(WvccCommException(diag::messageText(msg::kLibraryNotLoaded, {file}), msg::kLibraryNotLoaded));
}

// Loads a library for the rest of the process (its handle is kept, never
// released), or raises 188.
platform::DynamicLibrary& loadForever(const std::string& name) {
    auto* library = new platform::DynamicLibrary();
    if (!library->load(name)) {
        delete library;
        libraryNotLoaded(name);
    }
    return *library;
}

// Judges presence by actually loading the library; the probe object lives only for this call and
// is separate from the module kept in the binding.
bool libraryIsInstalled(const std::string& name) {
    platform::DynamicLibrary probe;
    return probe.load(name);
}

// Held while a library is loaded and bound.
std::mutex& loading() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

TransportBinding& transportBinding() {
    static auto* binding = new TransportBinding();
    return *binding;
}

const TcpEntries& tcpLibrary() {
    TransportBinding& b = transportBinding();
    if (b.tcpLoaded.load(std::memory_order_acquire)) return b.tcp;
    std::lock_guard<std::mutex> lock(loading());
    if (b.tcpLoaded.load(std::memory_order_acquire)) return b.tcp;
    auto& library = loadForever(b.names.tcp);
    TcpEntries e{};
    const bool complete =
        bind(library, "CvccInitConvTCP", e.initConv) && bind(library, "CvccReadConvTCP", e.readConv) &&
        bind(library, "CvccWriteConvTCP", e.writeConv) && bind(library, "CvccTermConvTCP", e.termConv) &&
        bind(library, "CvccCloseSocketTCP", e.closeSocket) && bind(library, "CvccGetBufferTCP", e.getBuffer) &&
        bind(library, "CvccFreeBufferTCP", e.freeBuffer) && bind(library, "CvccAcceptConvTCP", e.acceptConv) &&
        bind(library, "CvccReadyToAcceptConvTCP", e.readyToAcceptConv);
    if (!complete) {
        delete &library;
        libraryNotLoaded(b.names.tcp);
    }
    b.tcpModule = &library;
    b.tcp = e;
    ++b.tcpLoads;
    b.tcpLoaded.store(true, std::memory_order_release);
    return b.tcp;
}

const AppcEntries& appcLibrary() {
    TransportBinding& b = transportBinding();
    if (b.appcLoaded.load(std::memory_order_acquire)) return b.appc;
    std::lock_guard<std::mutex> lock(loading());
    if (b.appcLoaded.load(std::memory_order_acquire)) return b.appc;
    b.perlisNodePresent = libraryIsInstalled(b.names.nodeOperations);
    const std::string& name = b.perlisNodePresent ? b.names.appcWithNode : b.names.appcWithoutNode;
    auto& library = loadForever(name);
    AppcEntries e{};
    const bool complete =
        bind(library, "CvccInitConv", e.initConv) && bind(library, "CvccReadConv", e.readConv) &&
        bind(library, "CvccWriteConv", e.writeConv) && bind(library, "CvccTermConv", e.termConv) &&
        bind(library, "CvccGetCpicBuffer", e.getBuffer) && bind(library, "CvccFreeCpicBuffer", e.freeBuffer) &&
        bind(library, "CvccSetMaxWaitTime", e.setMaxWaitTime) &&
        bind(library, "CvccGetSenseData", e.getSenseData) &&
        bind(library, "CvccSetServiceSideInfo", e.setServiceSideInfo) &&
        bind(library, "CvccStartAppc", e.startAppc);
    if (!complete) {
        delete &library;
        libraryNotLoaded(name);
    }
    b.appcModule = &library;
    b.appc = e;
    ++b.appcLoads;
    b.appcLoaded.store(true, std::memory_order_release);
    return b.appc;
}

}  // namespace hlx
