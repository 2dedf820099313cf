// Where the engine looks for its tables: the HALTBL folder beside the library
// first, then the one of its private folder; the rule of a library kept in a
// SYSTEM folder only for a folder named exactly so.
#include "table_directory.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/sandbox.h"

namespace hlx::xlate {
namespace {

std::string folder(const std::string& relative) {
    const std::string path = test::sandboxPath(relative);
    EXPECT_TRUE(platform::createDirectories(path));
    return path;
}

TEST(TableDirectory, HaltblBesideTheLibraryComesFirst) {
    const std::string library = folder("opt/MySystems/lib");
    EXPECT_EQ(tableDirectoryFor(library), library);  // "system" inside a name is no SYSTEM folder
    const std::string tables = folder("opt/MySystems/lib/HALTBL");
    EXPECT_EQ(tableDirectoryFor(library), tables);

    const std::string windowsLike = folder("win/SYSTEM");
    folder("win/HALTBL");
    const std::string besideTheLibrary = folder("win/SYSTEM/HALTBL");
    EXPECT_EQ(tableDirectoryFor(windowsLike), besideTheLibrary);
}

TEST(TableDirectory, AnInstalledLibraryFindsTheTablesOfItsPrivateFolder) {
    const std::string library = folder("usr/lib/x86_64-linux-gnu");
    const std::string tables = folder("usr/lib/x86_64-linux-gnu/hlx/HALTBL");
    EXPECT_EQ(tableDirectoryFor(library), tables);
    // The HALTBL folder beside the library still comes first.
    const std::string beside = folder("usr/lib/x86_64-linux-gnu/HALTBL");
    EXPECT_EQ(tableDirectoryFor(library), beside);
    // The private folder of a library kept in a SYSTEM folder comes before
    // the folder outside it.
    folder("win/HALTBL");
    const std::string privateTables = folder("win/SYSTEM/hlx/HALTBL");
    EXPECT_EQ(tableDirectoryFor(folder("win/SYSTEM")), privateTables);
}

TEST(TableDirectory, LibraryInASystemFolderLooksBesideIt) {
    const std::string library = folder("win/system");
    EXPECT_EQ(tableDirectoryFor(library), test::sandboxPath("win/"));
    const std::string tables = folder("win/HALTBL");
    EXPECT_EQ(tableDirectoryFor(library), tables);
    // Folders below a SYSTEM folder count too, and only whole names do.
    EXPECT_EQ(tableDirectoryFor(folder("win/System/lib")), tables);
    EXPECT_EQ(tableDirectoryFor(folder("win/system32")), test::sandboxPath("win/system32"));
}

}  // namespace
}  // namespace hlx::xlate
