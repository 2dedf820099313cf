/*
 * Maps server and component names to short folder names and keeps cached data in files below them.
 * cachePath and createCacheDir both take their levels from folderLevels and start at cacheRoot, so
 * a path built by one matches the folders made by the other. writeCachedData puts a header before
 * the data and hands both to writeCacheFile; readCachedData checks the header through
 * cacheFileSize before readCacheFile fetches the bytes. The file operations first store their path
 * in the static string behind lastCachePath, which has no lock.
 */
#include "cache_files.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "hlx4wvc9_cpp.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "return_codes.h"
#include "signal_tunes.h"

namespace hlx::hapi {

namespace {

// Names are cut to these lengths before they are shortened, so two components with the same first
// 10 characters share one folder.
constexpr std::size_t kServerPart = 17;
constexpr std::size_t kComponentPart = 10;
constexpr std::size_t kFileNamePart = 12;
constexpr int kTuneWritten = 12;
constexpr int kTuneRead = 13;

// At most `length` characters, cut at the first blank.
std::string namePart(const std::string& name, std::size_t length) {
    const std::string part = name.substr(0, length);
    return part.substr(0, part.find(' '));
}

// A component must stay one folder below its parent.
bool safeComponent(const std::string& component) {
    return !component.empty() && component.find('/') == std::string::npos &&
           component.find("..") == std::string::npos;
}

std::string trimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The folder levels of a cache path (root first when there is one).
std::optional<std::vector<std::string>> folderLevels(const std::string& server,
                                                     const std::vector<std::string>& components) {
    std::vector<std::string> levels;
    levels.push_back(shortenName(namePart(server, kServerPart)));
    for (const std::string& c : components) levels.push_back(shortenName(namePart(c, kComponentPart)));
    // The check sees the shortened names, since these become the folders. "A/B" shortens to
    // "A/B165" and is refused for its slash.
    for (const std::string& level : levels)
        if (!safeComponent(level)) return std::nullopt;
    return levels;
}

std::optional<std::string> wholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return content;
}

}  // namespace

std::string cacheRoot() {
    std::string root = platform::getEnvOr("CODECACHEDIR", "");
    if (root.empty()) root = WVCR_getEnv("CODECACHEDIR");
    return root;
}

// Puts as much of the name as fits into 8 characters before a hexadecimal checksum, in which each
// character code is multiplied by its position, so "AB" and "BA" differ. For "QGPL" the sum is 81
// + 142 + 240 + 304 = 767, hex 2ff, and the result is "QGPL2ff". Changing this formula would
// orphan the existing cache folders.
std::string shortenName(const std::string& name) {
    std::uint32_t weight = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        weight += static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])) * static_cast<std::uint32_t>(i + 1);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%x", weight);
    const std::size_t digits = std::strlen(hex);
    // A 32-bit sum has at most 8 hex digits, so the subtraction cannot go below zero.
    const std::size_t keep = std::min(8 - digits, name.size());
    // A name with a quotation mark gets its prefix from the word QUOTE, which keeps the mark out
    // of the folder name: "a" with its quotes sums to 330, hex 14a, and becomes QUO14a.
    std::string prefix = name.find('"') != std::string::npos ? std::string("QUOTE").substr(0, keep) : name.substr(0, keep);
    prefix.resize(keep, ' ');
    std::string result = trimBlanks(prefix + hex);
    // The checksum ends the text, so only leading asterisks are ever stripped here: "*LIBL" gives
    // "*LIBL421" and then "LIBL421".
    if (result.find('*') != std::string::npos) {
        const auto first = result.find_first_not_of('*');
        result = first == std::string::npos ? "" : result.substr(first, result.find_last_not_of('*') - first + 1);
    }
    return result;
}

std::optional<std::string> cachePath(const std::string& server, const std::vector<std::string>& components,
                                     const std::string& fileName) {
    const auto levels = folderLevels(server, components);
    if (!levels) return std::nullopt;
    std::string path = cacheRoot();
    // Without a root the path starts with the server's folder and is relative to the current
    // folder.
    for (const std::string& level : *levels) path = path.empty() ? level : platform::joinPath(path, level);
    if (fileName.empty()) return path;
    // Unlike the folders, the file name is not shortened by checksum, only cut at 12 characters or
    // the first blank.
    const std::string file = namePart(fileName, kFileNamePart);
    if (!safeComponent(file)) return std::nullopt;
    return platform::joinPath(path, file);
}

bool createCacheDir(const std::string& server, const std::vector<std::string>& components) {
    const auto levels = folderLevels(server, components);
    if (!levels) return false;
    std::string path = cacheRoot();
    if (!path.empty()) platform::createDirectories(path);
    bool lastIsNew = false;
    for (const std::string& level : *levels) {
        path = path.empty() ? level : platform::joinPath(path, level);
        // Tested before the folder is created and overwritten on each level, so after the loop it
        // speaks for the last level only.
        lastIsNew = !platform::directoryExists(path);
        platform::createDirectory(path);
    }
    if (lastIsNew && platform::directoryExists(path)) hapiBeep(kTuneWritten);
    // True means that the names were accepted; it does not report whether each folder could be
    // created.
    return true;
}

std::string& lastCachePath() {
    static std::string path;
    return path;
}

int cacheFileSize(const std::string& path, std::uint32_t& size) {
    lastCachePath() = path;
    size = 0;
    // Opened at the end so that tellg gives the file length; the header is then read from the
    // start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return kCacheMissing;
    const auto fileLength = static_cast<std::uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
    in.seekg(0);
    unsigned char header[kCacheHeaderLength];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return kCacheMissing;
    // Low byte first: 08 04 00 00 is 8 + 4 * 256 = 1032, a header and 1000 bytes of data. The last
    // byte is widened to unsigned before the shift, since a set top bit would not fit a signed
    // int.
    const std::uint32_t total = header[0] | (header[1] << 8) | (header[2] << 16) | (std::uint32_t{header[3]} << 24);
    // A file cut short (or a header that does not count itself) is no cache.
    if (total < kCacheHeaderLength || fileLength < total) return kCacheMissing;
    size = total;
    return kOk;
}

int readCacheFile(const std::string& path, void* buffer, std::uint32_t length, std::uint32_t& bytesRead) {
    lastCachePath() = path;
    bytesRead = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return kCacheMissing;
    in.read(static_cast<char*>(buffer), length);
    bytesRead = static_cast<std::uint32_t>(in.gcount());
    // After a short read the buffer and bytesRead still hold what was there, but the code is
    // kCacheMissing.
    if (bytesRead < length) return kCacheMissing;
    hapiBeep(kTuneRead);
    return kOk;
}

int writeCacheFile(const std::string& path, const void* data, std::uint32_t length, bool append) {
    lastCachePath() = path;
    std::string content;
    // Appending reads the old content and rewrites the whole file, so it too is replaced in one
    // step. An existing file that cannot be opened is an error, not a reason to start afresh; a
    // file that does not exist is simply created.
    if (append && platform::fileExists(path)) {
        auto existing = wholeFile(path);
        if (!existing) return kCacheNotWritten;
        content = std::move(*existing);
    }
    content.append(static_cast<const char*>(data), length);
    if (platform::writeFileAtomically(path, content, false) != 0) return kCacheNotWritten;
    hapiBeep(kTuneWritten);
    return kOk;
}

int readCachedData(const std::string& path, std::string& data) {
    std::uint32_t size = 0;
    if (const int code = cacheFileSize(path, size); code != kOk) return code;
    // Checked before the buffer is allocated, so a huge length in the header costs no memory.
    if (size >= kCacheSizeLimit) return kCacheTooLarge;
    std::string bytes(size, '\0');
    std::uint32_t read = 0;
    if (const int code = readCacheFile(path, bytes.data(), size, read); code != kOk) return code;
    // cacheFileSize has ensured a size of at least 32, so the cut is within range; 32 itself gives
    // empty data. On an earlier return the caller's data is unchanged.
    data = bytes.substr(kCacheHeaderLength);
    return kOk;
}

int writeCachedData(const std::string& path, const std::string& data) {
    // The stored total counts the header too, as cacheFileSize expects.
    const auto total = static_cast<std::uint32_t>(kCacheHeaderLength + data.size());
    std::string content(kCacheHeaderLength, '\0');
    for (int i = 0; i < 4; ++i) content[static_cast<std::size_t>(i)] = static_cast<char>((total >> (8 * i)) & 0xFF);
    content += data;
    return writeCacheFile(path, content.data(), static_cast<std::uint32_t>(content.size()), false);
}

}  // namespace hlx::hapi
