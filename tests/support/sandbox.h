#pragma once
// The test sandbox: a fresh temporary folder per test process that stands in
// for every place the system reads or writes, so that no test touches the real
// user's files.
#include <string>

namespace hlx::test {

// Root of this process's sandbox (created before the first test runs).
const std::string& sandboxDir();

// A path inside the sandbox.
std::string sandboxPath(const std::string& relative);

// Writes a file (creating its folders).
void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

// Creates the sandbox and points HOME, ProgramFiles, XDG_*, HLX_PROFILE,
// windir, SystemDrive, HLX_HOSTS, QUILDIR and friends into it; unsets the
// locale (LC_ALL, LC_CTYPE, LANG) and the run-time's other settings; sets the
// umask to 022.
void setUpSandbox();
void tearDownSandbox();

}  // namespace hlx::test
