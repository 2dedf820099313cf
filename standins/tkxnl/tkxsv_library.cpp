// libTKXSV.so: error handles of the host-access NLS library. A handle keeps
// the text of the last failed call made with it until it is deleted.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "tkxnl.h"

namespace {

// Every call holds the table's lock: the threads of a process make and
// drop handles at once.
struct HandleTable {
    std::mutex mutex;
    TkxErrHandle next = 1;
    std::map<TkxErrHandle, std::string> texts;
};

HandleTable& handles() {
    static HandleTable* table = new HandleTable();  // kept until process end
    return *table;
}

}  // namespace

extern "C" {

TKX_API int32_t tkxSV_CreateErrHandle(TkxErrHandle* handle) {
    if (!handle) return kTkxInvalidArgument;
    try {
        auto& table = handles();
        std::lock_guard<std::mutex> lock(table.mutex);
        if (table.next == 0) table.next = 1;  // 0 means "no handle"
        *handle = table.next++;
        table.texts[*handle];
        return kTkxOk;
    } catch (...) {
        return kTkxInvalidArgument;
    }
}

TKX_API int32_t tkxSV_DeleteErrHandle(TkxErrHandle handle) {
    std::lock_guard<std::mutex> lock(handles().mutex);
    return handles().texts.erase(handle) == 1 ? kTkxOk : kTkxInvalidArgument;
}

TKX_API void tkxSV_SetErrText(TkxErrHandle handle, const char* text) {
    if (handle == 0 || !text) return;
    try {
        std::lock_guard<std::mutex> lock(handles().mutex);
        auto it = handles().texts.find(handle);
        if (it != handles().texts.end()) it->second = text;
    } catch (...) {
    }
}

TKX_API int32_t tkxSV_GetErrText(TkxErrHandle handle, char* buffer, uint32_t bufferSize,
                                 uint32_t* textLength) {
    if (!buffer || !textLength) return kTkxInvalidArgument;
    std::lock_guard<std::mutex> lock(handles().mutex);
    auto it = handles().texts.find(handle);
    if (it == handles().texts.end() || it->second.empty()) return kTkxInvalidArgument;
    const auto length = static_cast<uint32_t>(std::min<std::size_t>(it->second.size(), bufferSize));
    std::memcpy(buffer, it->second.data(), length);
    *textLength = length;
    return kTkxOk;
}

}  // extern "C"
