/*
 * Installs the build tree into a prefix in the sandbox before each test, and runs shell commands
 * in the app folder beside it.
 */
#include "installed_prefix.h"

#include "support/sandbox.h"

namespace hlx::test {

void InstalledPackage::SetUp() {
    prefix = sandboxPath("prefix");
    libDir = prefix + "/" + HLX_INSTALL_LIBDIR;
    const auto install = runProgram({HLX_CMAKE, "--install", HLX_BUILD_DIR, "--prefix", prefix});
    // A failed install is fatal, so gtest skips the test body.
    ASSERT_EQ(install.exitCode, 0) << install.output;
}

ProgramResult InstalledPackage::shell(const std::string& command) {
    return runProgram({"/bin/sh", "-c", "mkdir -p " + sandboxPath("app") + " && cd " + sandboxPath("app") + " && " +
                                            command});
}

}  // namespace hlx::test
