/*
 * Stores host replies in local files and reads them back. The constructor settles the path once,
 * from the current server, up to four trimmed names and the file name; reading and writing then
 * use that path. A file is a fixed header followed by the reply: write adds the header and readRaw
 * strips it. The server must stay the same from construction to write, which creates the folder
 * for the server current at that moment.
 */
#include "recl_cache.h"

#include <cstring>

#include "hlx4hapi.h"
#include "host_integers.h"
#include "recl_state.h"

namespace hlx::recl {

namespace {
std::string trimmedName(const std::string& name) {
    const auto end = name.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}
const char* componentOrNull(const std::vector<std::string>& components, std::size_t index) {
    return index < components.size() ? components[index].c_str() : nullptr;
}
}  // namespace

ReplyCache::ReplyCache(int flags, std::vector<std::string> components, std::string fileName)
    : flags_(flags), fileName_(std::move(fileName)) {
    for (const std::string& c : components) {
        components_.push_back(trimmedName(c));
        // One blank name switches the cache off for this reply: wanted() turns false and no path
        // is built.
        if (components_.back().empty()) usable_ = false;
    }
    if (!wanted()) return;
    char path[HAPI_CACHE_PATH_MAX];
    const std::string server = currentServer();
    if (components_.size() > 4 ||
        BuildCacheDirName(path, server.c_str(), componentOrNull(components_, 0), componentOrNull(components_, 1),
                          componentOrNull(components_, 2), componentOrNull(components_, 3), fileName_.c_str()) != 0) {
        usable_ = false;
        badName_ = true;
        return;
    }
    path_ = path;
}

int ReplyCache::exists() {
    std::uint32_t size = 0;
    return GetCacheFileSize(path_.c_str(), &size);
}

int ReplyCache::readRaw(std::vector<unsigned char>& reply) {
    std::uint32_t size = 0;
    int code = GetCacheFileSize(path_.c_str(), &size);
    if (code != 0) return code;
    // A file without a full header counts as missing, which also keeps the copy below from
    // starting past its end. A file of just the header gives an empty reply.
    if (size < HAPI_CACHE_HEADER) return kMissing;
    std::vector<unsigned char> file(size);
    std::uint32_t read = 0;
    code = ReadCacheFile(path_.c_str(), file.data(), size, &read);
    if (code != 0 || read != size) return kMissing;
    reply.assign(file.begin() + HAPI_CACHE_HEADER, file.end());
    return 0;
}

void ReplyCache::write(const std::vector<unsigned char>& reply) {
    if (!wanted() || (flags_ & (kUse | kRefresh)) == 0) return;
    std::vector<unsigned char> file(HAPI_CACHE_HEADER, 0);
    // The header's total length, little-endian.
    const auto total = static_cast<std::uint32_t>(HAPI_CACHE_HEADER + reply.size());
    // A total of 300 (0x012C) is stored as 2C 01 00 00; the rest of the header stays zero.
    for (int i = 0; i < 4; ++i) file[static_cast<std::size_t>(i)] = static_cast<unsigned char>(total >> (8 * i));
    file.insert(file.end(), reply.begin(), reply.end());
    const std::string server = currentServer();
    if (CreateCacheDir(server.c_str(), componentOrNull(components_, 0), componentOrNull(components_, 1),
                       componentOrNull(components_, 2), componentOrNull(components_, 3)) != 0)
        return;
    WriteCacheFile(path_.c_str(), file.data(), static_cast<std::uint32_t>(file.size()), 0);
}

}  // namespace hlx::recl
