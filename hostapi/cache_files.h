#pragma once
// The local cache of host lists: one folder per server (and library, file,
// record format) under the cache root, each named by shortenName, holding
// cache files of a 32-byte header (the total length, 4 bytes little-endian,
// then 28 bytes of zeros) and the cached data. Files are replaced through a
// new file put in place when complete, and a file shorter than its header
// says is treated as missing, so a crash never leaves a cache that reads as
// valid.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hlx::hapi {

inline constexpr std::size_t kCacheHeaderLength = 32;
// A cache file of this size or more is not read (the host is asked instead).
inline constexpr std::uint32_t kCacheSizeLimit = 10'000'000;

// $CODECACHEDIR, else the configured CODECACHEDIR, else "" (the current folder).
std::string cacheRoot();

// A folder name of at most 8 characters that depends only on `name`.
std::string shortenName(const std::string& name);

// The path of a cache folder (fileName empty) or file: the root, the server,
// the further components that are given, the file name. Nothing when a name
// would leave the cache root (it holds "/" or "..") or is empty.
std::optional<std::string> cachePath(const std::string& server, const std::vector<std::string>& components,
                                     const std::string& fileName);

// Creates the folders of cachePath(server, components, ""); tune 12 when the
// last one is new. False when a name is refused.
bool createCacheDir(const std::string& server, const std::vector<std::string>& components);

// The path of the most recent cache file operation.
std::string& lastCachePath();

// The header's total length: 0 and kCacheMissing (45) when the file is
// missing, shorter than the header or than the length the header states.
int cacheFileSize(const std::string& path, std::uint32_t& size);
// Reads `length` bytes from the start; 45 when fewer are there.
int readCacheFile(const std::string& path, void* buffer, std::uint32_t length, std::uint32_t& bytesRead);
// Replaces (or appends to) the file; 46 when it cannot be written.
int writeCacheFile(const std::string& path, const void* data, std::uint32_t length, bool append);

// The cached data after the header: 0 and the data, 45 when missing, 44 when
// the file is too large to read.
int readCachedData(const std::string& path, std::string& data);
// Writes header and data as one new file; 0 or 46.
int writeCachedData(const std::string& path, const std::string& data);

}  // namespace hlx::hapi
