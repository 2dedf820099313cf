#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dynamic_library.h"
#include "platform/text_file.h"
#include "platform/win_errors.h"
#include "support/sandbox.h"

namespace hlx::platform {
namespace {

using test::sandboxPath;
using test::writeFile;

TEST(FileSystem, ResolvesANameWrittenInAnotherCase) {
    writeFile(sandboxPath("cfg/fvdcsec.txt"), "x");
    EXPECT_EQ(resolveCaseInsensitive(sandboxPath("cfg/FVDCSEC.TXT")), sandboxPath("cfg/fvdcsec.txt"));
    // The exact name wins when it exists; an unknown name comes back as given.
    writeFile(sandboxPath("cfg/FVDCSEC.TXT"), "y");
    EXPECT_EQ(resolveCaseInsensitive(sandboxPath("cfg/FVDCSEC.TXT")), sandboxPath("cfg/FVDCSEC.TXT"));
    EXPECT_EQ(resolveCaseInsensitive(sandboxPath("cfg/OTHER.TXT")), sandboxPath("cfg/OTHER.TXT"));
    EXPECT_EQ(resolveCaseInsensitive(sandboxPath("nofolder/X")), sandboxPath("nofolder/X"));
}

TEST(FileSystem, AtomicWriteReplacesTheFileAndCanMakeItOwnerOnly) {
    const std::string path = sandboxPath("secret.txt");
    writeFile(path, "old content");
    ::chmod(path.c_str(), 0644);
    ASSERT_EQ(writeFileAtomically(path, "new content\n", true), 0);
    EXPECT_EQ(test::readFile(path), "new content\n");
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A folder that does not exist is reported as a Windows error, nothing is created.
    EXPECT_EQ(writeFileAtomically(sandboxPath("missing/x.txt"), "x", true), kWinFileNotFound);
}

TEST(FileSystem, CopyFileAndCreateDirectories) {
    writeFile(sandboxPath("a.txt"), std::string(100000, 'z'));
    ASSERT_TRUE(createDirectories(sandboxPath("d1/d2/d3")));
    EXPECT_EQ(copyFile(sandboxPath("a.txt"), sandboxPath("d1/d2/d3/b.txt")), 0);
    EXPECT_EQ(test::readFile(sandboxPath("d1/d2/d3/b.txt")), std::string(100000, 'z'));
    EXPECT_EQ(copyFile(sandboxPath("none.txt"), sandboxPath("c.txt")), kWinFileNotFound);
}

TEST(FileSystem, PathHelpers) {
    EXPECT_EQ(joinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(joinPath("/a", "/b"), "/a/b");
    EXPECT_EQ(joinPath("", "b"), "b");
    EXPECT_EQ(directoryOf("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(directoryOf("c.txt"), "");
    EXPECT_EQ(baseName("/usr/bin/APP.EXE"), "APP.EXE");
}

TEST(WinErrors, MapErrnoByMeaning) {
    const std::pair<int, int> cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {ENOMEM, 8},
                                         {ENOSPC, 112}, {EEXIST, 183}, {0, 0}};
    for (auto [err, win] : cases) EXPECT_EQ(winErrorFromErrno(err), win) << err;
}

TEST(TextFile, ReadsCrLfAndLfLinesAndKeepsLongLinesWhole) {
    const std::string longLine(5000, 'a');
    writeFile(sandboxPath("t.txt"), "one\r\ntwo\n\n" + longLine + "\nlast");
    auto lines = readTextLines(sandboxPath("t.txt"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "", longLine, "last"}));
    EXPECT_FALSE(readTextLines(sandboxPath("none.txt")));
}

TEST(TextFile, AppendLineCreatesAndAppends) {
    const std::string path = sandboxPath("log.txt");
    EXPECT_EQ(appendLine(path, "first"), 0);
    EXPECT_EQ(appendLine(path, "second"), 0);
    EXPECT_EQ(test::readFile(path), "first\nsecond\n");
    EXPECT_EQ(appendLine(sandboxPath("no/such/folder/log.txt"), "x"), kWinFileNotFound);
}

TEST(DynamicLibrary, MapsWindowsNamesToSharedObjects) {
    EXPECT_EQ(DynamicLibrary::fileNameFor("HLX4TCP9.DLL"), "libHLX4TCP9.so");
    EXPECT_EQ(DynamicLibrary::fileNameFor("FVDCVCC9.dll"), "libFVDCVCC9.so");
    EXPECT_EQ(DynamicLibrary::fileNameFor("NODEOP32"), "libNODEOP32.so");
    EXPECT_EQ(DynamicLibrary::fileNameFor("libm.so.6"), "libm.so.6");
}

TEST(DynamicLibrary, MissingLibraryAndEntryPointAreReported) {
    DynamicLibrary lib;
    EXPECT_FALSE(lib.load("NOSUCHLIB.DLL"));
    EXPECT_FALSE(lib.lastError().empty());
    EXPECT_EQ(lib.symbol("anything"), nullptr);
    ASSERT_TRUE(lib.load("libm.so.6"));  // a system library by its file name
    EXPECT_NE(lib.symbol("cos"), nullptr);
    EXPECT_EQ(lib.symbol("no_such_entry_point"), nullptr);
}

}  // namespace
}  // namespace hlx::platform
