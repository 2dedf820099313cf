// The local cache files without a host: folder names, paths that never leave
// the cache root, the header and its length, replacing and appending.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hlx4hapi.h"
#include "platform/environment.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

std::string shortName(const char* name) {
    char result[9];
    ShortenName(name, result);
    return result;
}

// A cache file's header: its total length, then 28 zero bytes.
std::string header(std::uint32_t total) {
    std::string h(32, '\0');
    for (int i = 0; i < 4; ++i) h[static_cast<std::size_t>(i)] = static_cast<char>((total >> (8 * i)) & 0xFF);
    return h;
}

TEST(CacheNames, ShortenedNamesAreStableFolderNames) {
    // Weights by hand: QGPL 81*1 + 71*2 + 80*3 + 76*4 = 767 = 0x2ff.
    EXPECT_EQ(shortName("QGPL"), "QGPL2ff");
    EXPECT_EQ(shortName("*LIBL"), "LIBL421");     // 0x421 = 1057; the leading "*" goes
    EXPECT_EQ(shortName("A\"B"), "QUO14b");       // a quote: letters of QUOTE
    EXPECT_EQ(shortName("HLXDEMO"), "HLXDE848");  // 0x848 = 2120
    EXPECT_EQ(shortName("VERYLONGNAME"), shortName("VERYLONGNAME"));
    EXPECT_LE(shortName("VERYLONGNAME").size(), 8u);
}

TEST(CacheNames, PathsStayBelowTheCacheRoot) {
    char path[HAPI_CACHE_PATH_MAX];
    platform::unsetEnv("CODECACHEDIR");
    ASSERT_EQ(BuildCacheDirName(path, "QGPL extra", nullptr, nullptr, nullptr, nullptr, "LIBL.SRV"), HAPI_OK);
    EXPECT_STREQ(path, "QGPL2ff/LIBL.SRV");  // relative without a root
    platform::setEnv("CODECACHEDIR", "/cache");
    ASSERT_EQ(BuildCacheDirName(path, "QGPL", "HLXDEMO", nullptr, nullptr, nullptr, "FILELIST.SRV"), HAPI_OK);
    EXPECT_STREQ(path, "/cache/QGPL2ff/HLXDE848/FILELIST.SRV");
    ASSERT_EQ(BuildCacheDirName(path, "QGPL", nullptr, nullptr, nullptr, nullptr, nullptr), HAPI_OK);
    EXPECT_STREQ(path, "/cache/QGPL2ff");

    // A host name or file name that would climb out of the root or hold a
    // separator is refused.
    const char* refused[][2] = {{"..", nullptr}, {"A/B", nullptr}, {"QGPL", "../x"}, {"QGPL", "a/b"}, {"..x", nullptr}};
    for (const auto& r : refused) {
        std::snprintf(path, sizeof path, "unchanged");
        EXPECT_EQ(BuildCacheDirName(path, r[0], nullptr, nullptr, nullptr, nullptr, r[1] ? r[1] : "F.SRV"), HAPI_RC_BAD_NAME)
            << r[0] << " " << (r[1] ? r[1] : "");
        EXPECT_STREQ(path, "");
        EXPECT_EQ(CreateCacheDir(r[0], nullptr, nullptr, nullptr, nullptr), r[1] ? HAPI_OK : HAPI_RC_BAD_NAME);
    }
    EXPECT_EQ(BuildCacheDirName(path, "QGPL", "../../etc", nullptr, nullptr, nullptr, "F.SRV"), HAPI_RC_BAD_NAME);
}

TEST(CacheFiles, HeaderLengthsDecideWhatIsACache) {
    const std::string root = sandboxPath("cache");
    platform::setEnv("CODECACHEDIR", root);
    ASSERT_EQ(CreateCacheDir("HALIX", "HLXDEMO", nullptr, nullptr, nullptr), HAPI_OK);
    EXPECT_TRUE(std::filesystem::is_directory(root + "/HALIX48a/HLXDE848"));
    char path[HAPI_CACHE_PATH_MAX];
    ASSERT_EQ(BuildCacheDirName(path, "HALIX", "HLXDEMO", nullptr, nullptr, nullptr, "PGM.SRV"), HAPI_OK);

    std::uint32_t size = 99;
    EXPECT_EQ(GetCacheFileSize(path, &size), HAPI_RC_CACHE_MISSING);
    EXPECT_EQ(size, 0u);
    EXPECT_STREQ(GetCacheFileName(), path);

    // Header (replace) and data (append), as callers write a cache.
    const std::string h = header(52);
    ASSERT_EQ(WriteCacheFile(path, h.data(), 32, 0), HAPI_OK);
    // Only the header so far: shorter than it says, so no cache.
    EXPECT_EQ(GetCacheFileSize(path, &size), HAPI_RC_CACHE_MISSING);
    ASSERT_EQ(WriteCacheFile(path, "CUSTINQ   ORDENTRY  ", 20, 1), HAPI_OK);
    ASSERT_EQ(GetCacheFileSize(path, &size), HAPI_OK);
    EXPECT_EQ(size, 52u);
    char content[64] = {};
    std::uint32_t read = 0;
    ASSERT_EQ(ReadCacheFile(path, content, 52, &read), HAPI_OK);
    EXPECT_EQ(read, 52u);
    EXPECT_EQ(std::string(content + 32, 20), "CUSTINQ   ORDENTRY  ");
    EXPECT_EQ(ReadCacheFile(path, content, 60, &read), HAPI_RC_CACHE_MISSING);
    EXPECT_EQ(read, 52u);

    // Exactly a header: a valid, empty list. Replacing drops the old content.
    ASSERT_EQ(WriteCacheFile(path, header(32).data(), 32, 0), HAPI_OK);
    ASSERT_EQ(GetCacheFileSize(path, &size), HAPI_OK);
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(std::filesystem::file_size(path), 32u);

    // A 10-byte file and a header that does not count itself are no cache.
    ASSERT_EQ(WriteCacheFile(path, "0123456789", 10, 0), HAPI_OK);
    EXPECT_EQ(GetCacheFileSize(path, &size), HAPI_RC_CACHE_MISSING);
    EXPECT_EQ(size, 0u);
    ASSERT_EQ(WriteCacheFile(path, header(8).data(), 32, 0), HAPI_OK);
    EXPECT_EQ(GetCacheFileSize(path, &size), HAPI_RC_CACHE_MISSING);
}

TEST(CacheFiles, AFileThatCannotBeWrittenGives46AndLeavesWhatWasThere) {
    // The cache folder is a file: nothing can be created in it.
    const std::string blocker = sandboxPath("blocker");
    writeFile(blocker, "not a folder");
    const std::string inside = blocker + "/LIBL.SRV";
    EXPECT_EQ(WriteCacheFile(inside.c_str(), "data", 4, 0), HAPI_RC_CACHE_NOT_WRITTEN);
    // A folder where the file should be is not replaced.
    const std::string folder = sandboxPath("cache/LIBL.SRV");
    std::filesystem::create_directories(folder + "/keep");
    EXPECT_EQ(WriteCacheFile(folder.c_str(), "data", 4, 0), HAPI_RC_CACHE_NOT_WRITTEN);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/keep"));
    EXPECT_EQ(readFile(blocker), "not a folder");
}

}  // namespace
}  // namespace hlx::test
