// The cache file operations as C functions.
#include <cstring>
#include <string>
#include <vector>

#include "api_call.h"
#include "cache_files.h"
#include "hlx4hapi.h"
#include "return_codes.h"

namespace hlx::hapi {
namespace {

// Null components are left out wherever they stand and later ones move up: "SALES", null, "CUSREC"
// gives two components.
std::vector<std::string> givenComponents(std::initializer_list<const char*> components) {
    std::vector<std::string> list;
    for (const char* c : components)
        if (c) list.emplace_back(c);
    return list;
}

}  // namespace
}  // namespace hlx::hapi

extern "C" {

using namespace hlx::hapi;

// Returns the length of the short name without its NUL. A null shortName asks for the length
// alone; otherwise the buffer must hold one byte more than that.
HLX4HAPI_API int ShortenName(const char* name, char* shortName) {
    return guarded(__func__, [&] {
        const std::string result = shortenName(name ? name : "");
        if (shortName) std::memcpy(shortName, result.c_str(), result.size() + 1);
        return static_cast<int>(result.size());
    });
}

HLX4HAPI_API int BuildCacheDirName(char* path, const char* server, const char* component1, const char* component2,
                                   const char* component3, const char* component4, const char* fileName) {
    return guarded(__func__, [&] {
        if (!path) return kBadName;
        // Cleared first, so a refused name leaves an empty path and not an old one.
        path[0] = '\0';
        // A null file name goes on as an empty one and an empty one as a blank, which keeps the
        // two cases apart for cachePath.
        const auto built = cachePath(server ? server : "", givenComponents({component1, component2, component3, component4}),
                                     fileName ? (*fileName ? fileName : " ") : "");
        // A path of exactly HAPI_CACHE_PATH_MAX characters is refused, as its NUL would not fit.
        if (!built || built->size() >= HAPI_CACHE_PATH_MAX) return kBadName;
        std::memcpy(path, built->c_str(), built->size() + 1);
        return kOk;
    });
}

HLX4HAPI_API int CreateCacheDir(const char* server, const char* component1, const char* component2,
                                const char* component3, const char* component4) {
    return guarded(__func__, [&] {
        return createCacheDir(server ? server : "", givenComponents({component1, component2, component3, component4}))
                   ? kOk
                   : kBadName;
    });
}

HLX4HAPI_API int GetCacheFileSize(const char* path, uint32_t* size) {
    return guarded(__func__, [&] {
        std::uint32_t found = 0;
        // A null path counts as a missing file, and size then receives 0.
        const int code = path ? cacheFileSize(path, found) : kCacheMissing;
        if (size) *size = found;
        return code;
    });
}

HLX4HAPI_API int ReadCacheFile(const char* path, void* buffer, uint32_t length, uint32_t* bytesRead) {
    return guarded(__func__, [&] {
        std::uint32_t read = 0;
        // A null buffer is accepted only for a read of 0 bytes.
        const int code = path && (buffer || length == 0) ? readCacheFile(path, buffer, length, read) : kCacheMissing;
        if (bytesRead) *bytesRead = read;
        return code;
    });
}

HLX4HAPI_API int WriteCacheFile(const char* path, const void* data, uint32_t length, int append) {
    return guarded(__func__, [&] {
        // Null data is accepted only with length 0, which writes or appends nothing.
        if (!path || (!data && length != 0)) return kCacheNotWritten;
        return writeCacheFile(path, data, length, append != 0);
    });
}

// The pointer leads into the library's own string: the caller must not free it, and should copy
// the text before a call that may change that string.
HLX4HAPI_API const char* GetCacheFileName(void) { return lastCachePath().c_str(); }

}  // extern "C"
