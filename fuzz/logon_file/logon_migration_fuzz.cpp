// Random bytes as a logon file for quilexit: the file in the sandbox's
// common directory migrated by name, as the program does. A file it
// rewrote is converted: migrating it once more leaves it untouched.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_sandbox.h"
#include "logon_file_migration.h"

using hlx::quilexit::MigrationOutcome;

namespace {
std::string gFile;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFile = fuzzsandbox::sharedFolder(fuzzsandbox::prepare("logon_migration_fuzz")) + "/fvdcsec.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzsandbox::writeInput(gFile, data, size)) return 0;
    const std::string content(reinterpret_cast<const char*>(data), size);
    std::string migrated;
    const bool converted = hlx::quilexit::migrateLogonText(content, migrated);
    if (hlx::quilexit::runMigration("fvdcsec.txt") != (converted ? MigrationOutcome::Rewritten
                                                                  : MigrationOutcome::AlreadyConverted))
        __builtin_trap();
    std::string twice;
    if (converted && migrated != content && hlx::quilexit::migrateLogonText(migrated, twice)) __builtin_trap();
    return 0;
}
