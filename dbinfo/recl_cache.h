#pragma once
// The local cache of the database information replies, through the cache
// files of libHLX4HAPI.so: one file per server, library, file (and record
// format), holding the reply in host form as the host sent it, so that a
// cache file is checked exactly as a reply is. A file that fails the check
// counts as missing.
#include <cstdint>
#include <string>
#include <vector>

namespace hlx::recl {

class ReplyCache {
public:
    // The cache place of a reply: the names below the server (a blank or
    // empty one means the reply is not cached) and the file name.
    ReplyCache(int flags, std::vector<std::string> components, std::string fileName);

    // 0 and the cached reply when the flags ask for the cache and a good
    // file is there; 45 when it is missing; 1123 for a name the cache folder
    // cannot hold. `valid` checks a reply read back.
    template <typename Check>
    int read(std::vector<unsigned char>& reply, Check&& valid) {
        if (!wanted() || (flags_ & kRefresh)) return kMissing;
        const int code = readRaw(reply);
        if (code != 0) return code;
        if (!valid(reply)) {
            reply.clear();
            return kMissing;
        }
        return 0;
    }
    // With the "exists" flag: 0 when the file is there, else 45.
    bool onlyExists() const { return (flags_ & kExists) != 0; }
    int exists();
    // Writes the reply when the flags ask for the cache (a failure to write
    // is not the request's failure).
    void write(const std::vector<unsigned char>& reply);

    bool wanted() const { return usable_ && (flags_ & (kUse | kExists | kRefresh)) != 0; }
    bool badName() const { return badName_; }

private:
    static constexpr int kUse = 0x10, kExists = 0x40, kRefresh = 0x80, kMissing = 45;
    int readRaw(std::vector<unsigned char>& reply);

    int flags_;
    std::vector<std::string> components_;
    std::string fileName_;
    bool usable_ = true;
    bool badName_ = false;
    std::string path_;
};

}  // namespace hlx::recl
