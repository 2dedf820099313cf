#pragma once
// The package installed into the test's sandbox with `cmake --install`, as
// an application's developer finds it in a prefix: PREFIX/include/hlx,
// PREFIX/LIBDIR (lib/<multiarch>) with the private folder hlx/, pkg-config
// modules and the CMake package in LIBDIR, the programs in PREFIX/bin.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace hlx::test {

class InstalledPackage : public ::testing::Test {
protected:
    void SetUp() override;

    // A path below the prefix, and below its library folder.
    std::string installed(const std::string& relative) const { return prefix + "/" + relative; }
    std::string inLibDir(const std::string& relative) const { return libDir + "/" + relative; }
    // Runs a shell command line in the application folder app/ of the sandbox.
    static ProgramResult shell(const std::string& command);
    // The flags that let a program built against the prefix find its
    // libraries when it runs: the library folder as its RUNPATH.
    std::string runPathFlag() const { return "-Wl,-rpath," + libDir; }

    std::string prefix;
    std::string libDir;
};

}  // namespace hlx::test
