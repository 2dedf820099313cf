/*
 * Exercises the file layer against real files in the sandbox: finding names whatever their letter
 * case, replacing and copying files with the right permissions, following links, reading and
 * appending text lines, and loading shared libraries. Failures are expected as Windows error
 * numbers, with 0 for success, so several tests compare results with kWinFileNotFound instead of
 * an errno value. Each test makes its own files through writeFile, which also creates the parent
 * folders.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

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
    // Only the lower-case file exists at this point, so the upper-case request has to be matched
    // by ignoring case.
    EXPECT_EQ(resolveCaseInsensitive(sandboxPath("cfg/FVDCSEC.TXT")), sandboxPath("cfg/fvdcsec.txt"));
    // The exact name wins when it exists; an unknown name comes back as given.
    writeFile(sandboxPath("cfg/FVDCSEC.TXT"), "y");
    EXPECT_EQ(resolveCaseInsensitive(sandboxPath("cfg/FVDCSEC.TXT")), sandboxPath("cfg/FVDCSEC.TXT"));
    EXPECT_EQ(resolveCaseInsensitive(sandboxPath("cfg/OTHER.TXT")), sandboxPath("cfg/OTHER.TXT"));
    // A missing folder is no error either: the path comes back unchanged, and the caller learns of
    // the absence when it opens the file.
    EXPECT_EQ(resolveCaseInsensitive(sandboxPath("nofolder/X")), sandboxPath("nofolder/X"));
}

TEST(FileSystem, AtomicWriteReplacesTheFileAndCanMakeItOwnerOnly) {
    const std::string path = sandboxPath("secret.txt");
    writeFile(path, "old content");
    ::chmod(path.c_str(), 0644);
    // The file starts as 0644 and the last argument asks for owner-only, so the 0600 checked below
    // shows that the old file's mode is not carried over.
    ASSERT_EQ(writeFileAtomically(path, "new content\n", true), 0);
    EXPECT_EQ(test::readFile(path), "new content\n");
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that stat returns along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A folder that does not exist is reported as a Windows error, nothing is created.
    EXPECT_EQ(writeFileAtomically(sandboxPath("missing/x.txt"), "x", true), kWinFileNotFound);
}

TEST(FileSystem, CopyFileAndCreateDirectories) {
    // The content is large, so a copy made through a smaller buffer has to loop and keep every
    // piece.
    writeFile(sandboxPath("a.txt"), std::string(100000, 'z'));
    ASSERT_TRUE(createDirectories(sandboxPath("d1/d2/d3")));
    EXPECT_EQ(copyFile(sandboxPath("a.txt"), sandboxPath("d1/d2/d3/b.txt")), 0);
    EXPECT_EQ(test::readFile(sandboxPath("d1/d2/d3/b.txt")), std::string(100000, 'z'));
    EXPECT_EQ(copyFile(sandboxPath("none.txt"), sandboxPath("c.txt")), kWinFileNotFound);
}

// Each folder is matched ignoring letter case, missing ones are made, and the
// base is made with its parents.
TEST(FileSystem, EnsureFolderPathMatchesIgnoringCaseAndMakesTheRest) {
    std::filesystem::create_directories(sandboxPath("pf/NORVEX"));
    // "Norvex" is matched to the existing NORVEX and the returned path carries the spelling found
    // on disk, while "Shared Files" has no match and is created as written.
    EXPECT_EQ(ensureFolderPath(sandboxPath("pf"), {"Norvex", "Shared Files"}), sandboxPath("pf/NORVEX/Shared Files"));
    EXPECT_TRUE(directoryExists(sandboxPath("pf/NORVEX/Shared Files")));
    // A second folder differing only in case would split the data between two places on a
    // case-sensitive file system.
    EXPECT_FALSE(std::filesystem::exists(sandboxPath("pf/Norvex")));
    // A file of the folder's name is no match.
    writeFile(sandboxPath("pf2/norvex"), "a file");
    // Nothing of this base exists yet, so new, a, b and pf2x are all created before X.
    EXPECT_EQ(ensureFolderPath(sandboxPath("new/a/b/pf2x"), {"X"}), sandboxPath("new/a/b/pf2x/X"));
    EXPECT_TRUE(directoryExists(sandboxPath("new/a/b/pf2x/X")));
    // The regular file norvex matches apart from its case but cannot serve as a folder, so Norvex
    // is created beside it.
    EXPECT_EQ(ensureFolderPath(sandboxPath("pf2"), {"Norvex"}), sandboxPath("pf2/Norvex"));
    EXPECT_TRUE(directoryExists(sandboxPath("pf2/Norvex")));
}

// Saving keeps the mode of the file it replaces, follows a chain of links to
// its end (also a link to a file not there yet) and refuses a loop.
TEST(FileSystem, SaveFileKeepsTheModeAndFollowsLinks) {
    const std::string path = sandboxPath("keep/mode.txt");
    writeFile(path, "old");
    ::chmod(path.c_str(), 0640);
    // With false as the last argument the mode comes from the file being replaced: 0640 before,
    // 0640 after.
    ASSERT_EQ(saveFile(path, "new", false), 0);
    EXPECT_EQ(test::readFile(path), "new");
    struct stat st{};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    std::filesystem::create_directories(sandboxPath("links/real"));
    // This target is relative and counts from the folder that holds the link, giving
    // links/real/target.txt; the link made next uses an absolute target. The chain therefore
    // covers both kinds.
    std::filesystem::create_symlink("real/target.txt", sandboxPath("links/second"));
    std::filesystem::create_symlink(sandboxPath("links/second"), sandboxPath("links/first"));
    // target.txt does not exist yet, so the save must create it at the end of the chain.
    ASSERT_EQ(saveFile(sandboxPath("links/first"), "through two links", true), 0);
    EXPECT_EQ(test::readFile(sandboxPath("links/real/target.txt")), "through two links");
    // Both links must survive. Replacing the path as given would turn the first link into a plain
    // file and leave the target unwritten.
    EXPECT_TRUE(std::filesystem::is_symlink(sandboxPath("links/first")));
    EXPECT_TRUE(std::filesystem::is_symlink(sandboxPath("links/second")));

    std::filesystem::create_symlink(sandboxPath("links/loopB"), sandboxPath("links/loopA"));
    std::filesystem::create_symlink(sandboxPath("links/loopA"), sandboxPath("links/loopB"));
    // Only failure is required here, not a particular error number. The link must still be there
    // afterwards.
    EXPECT_NE(saveFile(sandboxPath("links/loopA"), "x", false), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(sandboxPath("links/loopA")));
}

TEST(FileSystem, CopyFileGivesTheSourcesModeOrOwnerOnly) {
    writeFile(sandboxPath("src.txt"), "copied");
    ::chmod(sandboxPath("src.txt").c_str(), 0644);
    ASSERT_EQ(copyFile(sandboxPath("src.txt"), sandboxPath("plain.txt")), 0);
    // The same 0644 source gives 0600 once owner-only is asked for; the plain copy above keeps
    // 0644.
    ASSERT_EQ(copyFile(sandboxPath("src.txt"), sandboxPath("secret.txt"), true), 0);
    struct stat plain{}, secret{};
    ::stat(sandboxPath("plain.txt").c_str(), &plain);
    ::stat(sandboxPath("secret.txt").c_str(), &secret);
    EXPECT_EQ(plain.st_mode & 0777, 0644u);
    EXPECT_EQ(secret.st_mode & 0777, 0600u);
    EXPECT_EQ(test::readFile(sandboxPath("secret.txt")), "copied");
}

TEST(FileSystem, PathHelpers) {
    // Exactly one slash ends up between the parts whether the left part, the right part or neither
    // brings it, and an empty left part adds none.
    EXPECT_EQ(joinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(joinPath("/a", "/b"), "/a/b");
    EXPECT_EQ(joinPath("", "b"), "b");
    EXPECT_EQ(directoryOf("/a/b/c.txt"), "/a/b");
    // A name without a slash has an empty folder, which joinPath turns back into the bare name.
    EXPECT_EQ(directoryOf("c.txt"), "");
    EXPECT_EQ(baseName("/usr/bin/APP.EXE"), "APP.EXE");
}

TEST(WinErrors, MapErrnoByMeaning) {
    // ENOENT and ENOTDIR stay apart as 2 and 3, and 0 maps to 0 so that success passes through
    // unchanged.
    const std::pair<int, int> cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {ENOMEM, 8},
                                         {ENOSPC, 112}, {EEXIST, 183}, {0, 0}};
    for (auto [err, win] : cases) EXPECT_EQ(winErrorFromErrno(err), win) << err;
}

TEST(TextFile, ReadsCrLfAndLfLinesAndKeepsLongLinesWhole) {
    const std::string longLine(5000, 'a');
    // One input holds both line endings, an empty line, a line of 5000 characters and a last line
    // with no line feed; none may be lost, split or merged.
    writeFile(sandboxPath("t.txt"), "one\r\ntwo\n\n" + longLine + "\nlast");
    auto lines = readTextLines(sandboxPath("t.txt"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "", longLine, "last"}));
    // An unreadable file gives no value, which differs from a list without lines.
    EXPECT_FALSE(readTextLines(sandboxPath("none.txt")));
}

TEST(TextFile, AppendLineCreatesAndAppends) {
    const std::string path = sandboxPath("log.txt");
    // The line feed is added by appendLine, and the first call creates the file. A missing folder
    // is not created, as the last check shows.
    EXPECT_EQ(appendLine(path, "first"), 0);
    EXPECT_EQ(appendLine(path, "second"), 0);
    EXPECT_EQ(test::readFile(path), "first\nsecond\n");
    EXPECT_EQ(appendLine(sandboxPath("no/such/folder/log.txt"), "x"), kWinFileNotFound);
}

TEST(DynamicLibrary, MapsWindowsNamesToSharedObjects) {
    // The extension is dropped in either letter case while the name's own case is kept. A name
    // without an extension is wrapped too, and one already in shared object form is left alone.
    EXPECT_EQ(DynamicLibrary::fileNameFor("HLX4TCP9.DLL"), "libHLX4TCP9.so");
    EXPECT_EQ(DynamicLibrary::fileNameFor("FVDCVCC9.dll"), "libFVDCVCC9.so");
    EXPECT_EQ(DynamicLibrary::fileNameFor("NODEOP32"), "libNODEOP32.so");
    EXPECT_EQ(DynamicLibrary::fileNameFor("libm.so.6"), "libm.so.6");
}

TEST(DynamicLibrary, MissingLibraryAndEntryPointAreReported) {
    DynamicLibrary lib;
    EXPECT_FALSE(lib.load("NOSUCHLIB.DLL"));
    EXPECT_FALSE(lib.lastError().empty());
    // Asking for a symbol with nothing loaded gives null, and the same object can still load a
    // library after the failure.
    EXPECT_EQ(lib.symbol("anything"), nullptr);
    ASSERT_TRUE(lib.load("libm.so.6"));  // a system library by its file name
    EXPECT_NE(lib.symbol("cos"), nullptr);
    EXPECT_EQ(lib.symbol("no_such_entry_point"), nullptr);
}

}  // namespace
}  // namespace hlx::platform
